/*
 * Implements the common part of the command dialogs that edit generic parameters. At init the
 * dialog registers its control vectors in a fixed order, loads them, lets the subclass adjust
 * them, refreshes once and paints its previews. Item lookups walk the vectors and return the first
 * control with the id, so enabling, checking and combo reads work whatever vector holds a control.
 * Parameter access falls back to a scratch value when the command has fewer parameters than asked
 * for.
 */
#include "editor/flow/command_param_dialog.h"

#include "editor/model/cond_text.h"

namespace {

// Returns the first control whose id matches; null lets the caller try the next vector.
template <class C>
cCtrl* Lookup(CtrlVector<C>& elements, WORD item) {
    for (auto& e : elements)
        if (static_cast<WORD>(e.ctrl.id) == item) return &e.ctrl;
    return nullptr;
}

}  // namespace

const std::vector<std::string>* Names(const char* const* utf8Table) { return &Cp932Table(utf8Table); }

// An index past the end of m_vnParam gives spareParam_, so such reads and writes land in the
// dialog's scratch value, not the command. For example, with 3 parameters, k = 5 gives
// spareParam_.
int* cCmdParamDialog::ParamAt(std::size_t k) {
    std::vector<std::int32_t>& params = Command().m_vnParam;
    return k < params.size() ? &params[k] : &spareParam_;
}

void cCmdParamDialog::NewCommandTiming() {
    Command().m_nTime = 0;
    Command().m_cParallel = 1;
}

void cCmdParamDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cCommandDialog::OnInitDialog(wParam, lParam);
    AddCtrls(edits);
    AddCtrls(edits16);
    AddCtrls(checks);
    AddCtrls(byteChecks);
    AddCtrls(combos);
    AddCtrls(byteCombos);
    AddCtrls(shortCombos);
    AddCtrls(sliders);
    AddCtrls(texts);
    AddCtrls(buttons);
    AddCtrls(statics);
    AddCtrls(pictures);
    // AfterLoad runs between loading and the refresh. Its adjustments therefore see the loaded
    // values, and OnValueChanged sees the adjusted ones.
    LoadControls();
    AfterLoad();
    OnValueChanged();
    ready = 1;
    // The previews show the loaded values from the start.
    OnPaint();
}

// Statics are tried last and through FindCtrl, so an id missing from every vector ends in
// FindCtrl's report.
cCtrl* cCmdParamDialog::Item(WORD item) {
    if (cCtrl* c = Lookup(edits, item)) return c;
    if (cCtrl* c = Lookup(edits16, item)) return c;
    if (cCtrl* c = Lookup(checks, item)) return c;
    if (cCtrl* c = Lookup(byteChecks, item)) return c;
    if (cCtrl* c = Lookup(combos, item)) return c;
    if (cCtrl* c = Lookup(byteCombos, item)) return c;
    if (cCtrl* c = Lookup(shortCombos, item)) return c;
    if (cCtrl* c = Lookup(sliders, item)) return c;
    if (cCtrl* c = Lookup(texts, item)) return c;
    if (cCtrl* c = Lookup(buttons, item)) return c;
    if (cCtrl* c = Lookup(pictures, item)) return c;
    return FindCtrl(statics, item);
}

cCtrlPicture* cCmdParamDialog::PictureItem(WORD item) {
    for (auto& e : pictures)
        if (static_cast<WORD>(e.ctrl.id) == item) return &e.ctrl;
    return nullptr;
}

void cCmdParamDialog::EnableItem(WORD item, int flag) {
    if (cCtrl* c = Item(item)) c->Enable(flag);
}

void cCmdParamDialog::EnableItems(std::initializer_list<WORD> items, int flag) {
    for (WORD item : items) EnableItem(item, flag);
}

// The combo vectors are tried in the order int, char, short. The trailing FindCtrl call only runs
// for an id that no combo holds, so that it is reported, and the result is then 0.
int cCmdParamDialog::ComboValue(WORD item) {
    if (cCtrl* c = Lookup(combos, item)) return static_cast<cCtrlCombo<int>*>(c)->GetValue();
    if (cCtrl* c = Lookup(byteCombos, item)) return static_cast<cCtrlCombo<char>*>(c)->GetValue();
    if (cCtrl* c = Lookup(shortCombos, item)) return static_cast<cCtrlCombo<short>*>(c)->GetValue();
    FindCtrl(combos, item);
    return 0;
}

// A control without a window reads as unchecked.
int cCmdParamDialog::Checked(WORD item) {
    cCtrl* c = Item(item);
    return c && c->hWnd && SendMessage(c->hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

// state goes straight into BM_SETCHECK's wParam, so it is expected to be a BST_ value.
void cCmdParamDialog::SetChecked(WORD item, int state) {
    if (cCtrl* c = Item(item)) SendMessage(c->hWnd, BM_SETCHECK, static_cast<WPARAM>(state), 0);
}
