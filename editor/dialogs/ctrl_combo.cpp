/*
 * Fills the drop-down from a string table or vector and maps between list positions and field
 * values, by adding an offset or through a value table. Fill reads the selected value before
 * clearing the list and selects it again, then Adjust holds it within the item range. CtrlToData
 * does nothing while the dialog is loading and leaves the field untouched when no item is
 * selected.
 */
#include "editor/dialogs/ctrl_combo.h"

#include "engine/core/log.h"
#include "engine/window/dialog.h"

template <class T>
void cCtrlCombo<T>::SetParam(Param& p, WORD item, T* v, const char* const* t, int off) {
    // Resetting the Param clears values too, so both overloads leave values null; a value table
    // must be put on the Param after SetParam.
    p = Param{};
    p.id = item;
    p.value = v;
    p.table = t;
    p.offset = off;
}

template <class T>
void cCtrlCombo<T>::SetParam(Param& p, WORD item, T* v, const std::vector<std::string>* s, int off) {
    p = Param{};
    p.id = item;
    p.value = v;
    p.strings = s;
    p.offset = off;
}

template <class T>
void cCtrlCombo<T>::Attach(cDialog* owner, const Param& p) {
    Init(owner, p.id);
    value = p.value;
    table = p.table;
    strings = p.strings;
    offset = p.offset;
    values = p.values;
    // When both sources are given, the table wins.
    if (table)
        SetItems(table);
    else if (strings)
        SetItems(strings);
}

template <class T>
int cCtrlCombo<T>::DataToPos(T v) const {
    // With a value table the position is the first index holding v; a value not in the table gives
    // -1, which CB_SETCURSEL takes as no selection.
    if (values) {
        for (std::size_t i = 0; i < values->size(); ++i)
            if ((*values)[i] == v) return static_cast<int>(i);
        return -1;
    }
    // Without a table, position = value minus offset: offset 1 and field 3 select position 2.
    return static_cast<int>(static_cast<T>(v - static_cast<T>(offset)));
}

template <class T>
T cCtrlCombo<T>::PosToData(int pos) const {
    // No selection reads as one below the first item's value, e.g. -1 for offset 0, which Adjust
    // then raises to offset.
    if (pos < 0) return static_cast<T>(offset - 1);
    if (values) {
        // A position past the value table shows an error box and yields -1.
        if (static_cast<std::size_t>(pos) >= values->size()) {
            DebugErrBoxF("コンボボックスのPosToDataに失敗！");
            return static_cast<T>(-1);
        }
        return (*values)[pos];
    }
    return static_cast<T>(pos + offset);
}

template <class T>
void cCtrlCombo<T>::DataToCtrl() {
    SendMessage(hWnd, CB_SETCURSEL, static_cast<WPARAM>(DataToPos(value ? *value : T{})), 0);
}

template <class T>
void cCtrlCombo<T>::CtrlToData() {
    if (!value || (dialog && dialog->loading)) return;
    int pos = static_cast<int>(SendMessage(hWnd, CB_GETCURSEL, 0, 0));
    // No selection: the field holds a value that no item stands for, and
    // keeps it.
    if (pos < 0) return;
    *value = PosToData(pos);
}

template <class T>
T cCtrlCombo<T>::GetValue() const {
    return PosToData(static_cast<int>(SendMessage(hWnd, CB_GETCURSEL, 0, 0)));
}

template <class T>
void cCtrlCombo<T>::SelectData(T v) {
    SendMessage(hWnd, CB_SETCURSEL, static_cast<WPARAM>(DataToPos(v)), 0);
}

template <class T>
int cCtrlCombo<T>::ItemCount() const {
    if (table) {
        // The table ends at a null pointer or an empty string: {"a", "b", ""} has 2 items.
        int n = 0;
        while (table[n] && table[n][0] != '\0') ++n;
        return n;
    }
    return strings ? static_cast<int>(strings->size()) : 0;
}

template <class T>
void cCtrlCombo<T>::Fill() {
    // The selection is read before CB_RESETCONTENT wipes it, and SelectData puts back the same
    // value against the new items.
    T before = GetValue();
    SendMessage(hWnd, CB_RESETCONTENT, 0, 0);
    if (table) {
        for (int i = 0; table[i] && table[i][0] != '\0'; ++i)
            SendMessage(hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(table[i]));
    } else if (strings) {
        for (const auto& s : *strings) SendMessage(hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    }
    SelectData(before);
    Adjust();
}

template <class T>
void cCtrlCombo<T>::SetItems(const char* const* t) {
    // Clearing the other source keeps Fill and ItemCount reading from one list only.
    table = t;
    strings = nullptr;
    Fill();
}

template <class T>
void cCtrlCombo<T>::SetItems(const std::vector<std::string>* s) {
    strings = s;
    table = nullptr;
    Fill();
}

template <class T>
void cCtrlCombo<T>::Refill() {
    // A combo with no source keeps its items untouched.
    if (table || strings) Fill();
}

template <class T>
void cCtrlCombo<T>::Adjust() {
    if (values) {
        DebugErrBoxF("Adjust Err 変換テーブルポインタには未対応です");
        return;
    }
    int n = ItemCount();
    // Compared as long long so offset + n - 1 cannot wrap in a narrow T; with offset 1 and 3
    // items, a value of 7 selects 3 and 0 selects 1.
    long long selected = static_cast<long long>(GetValue());
    if (selected < offset)
        SelectData(static_cast<T>(offset));
    else if (selected > static_cast<long long>(offset) + n - 1)
        SelectData(static_cast<T>(offset + n - 1));
}

template <class T>
void cCtrlCombo<T>::SetMin(T minimum) {
    if (values) {
        DebugErrBoxF("SetMin Err 変換テーブルポインタには未対応です");
        return;
    }
    // The offset changes before Refill, so Refill reads the current position under the new offset
    // and keeps that position; a bound field below the minimum is raised to it.
    offset = minimum;
    if (value && *value < minimum) *value = minimum;
    Refill();
}

// The only types compiled for cCtrlCombo; others need a line here.
template class cCtrlCombo<char>;
template class cCtrlCombo<unsigned char>;
template class cCtrlCombo<short>;
template class cCtrlCombo<int>;
