// cCtrlList<T>: a bound control (kind 8) that makes a dialog's list box the
// editor of an ordered list of T. It edits a working copy of the source
// container and keeps the current row's element in the owner's edit buffer;
// only CtrlToData writes the working copy back, so a cancelled dialog leaves
// its sources as they were. Cut, copy and paste use the list's own copy
// buffer, never the clipboard.
#pragma once

#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "editor/dialogs/text_utils.h"
#include "editor/listctrl/ctrl_list_base.h"
#include "engine/core/checked_access.h"
#include "engine/window/dialog.h"
#include "platform/win/message_box.h"

// Writes the row text of one element (index in the working copy).
template <class T>
using ListTextFn = std::function<void(std::string& text, int index, const T& element)>;

// The binding that Attach reads; the owner fills it with Set.
template <class T>
struct cCtrlListDesc {
    // Dialog item id of the list box; Set keeps only its low 16 bits.
    std::uint32_t item = 0;
    // Only kind 1 makes Attach copy source into work; Set always writes 1.
    std::int32_t containerKind = 1;
    std::int32_t multi = 0;
    std::vector<T>* source = nullptr;
    std::vector<T>* work = nullptr;
    T* edit = nullptr;
    std::int32_t numberPrefix = 0;
    // Limits on the data rows, which are the elements after firstIndex. Deletes refuse at
    // minCount, inserts refuse at maxCount, and SetCount accepts only counts in between.
    std::int32_t minCount = 0;
    std::int32_t maxCount = 0;
    // The number of leading vector elements that are not shown as rows; row r maps to element
    // firstIndex + r.
    std::int32_t firstIndex = 0;
    // When non-zero, adds one extra flag to a multi-select list and stops Attach from forcing
    // allowNoSel on.
    std::int32_t separatorRow = 0;
    std::int32_t allowNoSel = 0;
    ListTextFn<T> text;

    void Set(std::uint32_t itemId, std::vector<T>* sourceContainer, std::vector<T>* workingCopy, T* editBuffer,
             int multiSelect, ListTextFn<T> itemText, int prefix, int minimum, int maximum, int first, int separator,
             int allowNoSelection) {
        // The id is masked to 16 bits because Init takes it as a WORD.
        item = itemId & 0xFFFF;
        containerKind = 1;
        multi = multiSelect;
        source = sourceContainer;
        work = workingCopy;
        edit = editBuffer;
        numberPrefix = prefix;
        minCount = minimum;
        maxCount = maximum;
        firstIndex = first;
        separatorRow = separator;
        allowNoSel = allowNoSelection;
        text = std::move(itemText);
    }
};

template <class T>
class cCtrlList : public cCtrlListBase {
public:
    using Element = T;

    cCtrlList() = default;

    void Attach(cDialog* owner, const cCtrlListDesc<T>& d) {
        // Copying is skipped when the argument is the member desc itself, so Attach(owner, desc)
        // works.
        if (&d != &desc) desc = d;
        Init(owner, static_cast<WORD>(desc.item));
        containerKind = desc.containerKind;
        if (containerKind == 1) {
            source = desc.source;
            work = desc.work;
            // The working copy starts as a full copy of source; source changes again only in
            // CtrlToData.
            if (source && work) *work = *source;
            // For example, 5 elements, firstIndex 1 and a separator row give 5 - 1 + 1 = 5
            // selection flags.
            int n = Size() - desc.firstIndex + (desc.separatorRow ? 1 : 0);
            if (desc.multi && n > 0) selFlags.resize(static_cast<std::size_t>(n), 0);
        }
        edit = desc.edit;
        multi = desc.multi;
        Subclass();
        textFn = desc.text;
        numberPrefix = desc.numberPrefix;
        minCount = desc.minCount;
        maxCount = desc.maxCount;
        firstIndex = desc.firstIndex;
        separatorRow = desc.separatorRow;
        allowNoSel = desc.allowNoSel;
        // With no minimum and no separator, the list may be left with no selection, whatever the
        // descriptor said.
        if (minCount <= 0 && !separatorRow) allowNoSel = 1;
        curRow = keptRow = anchorRow = -1;
        topRow = 0;
        // The cursor state was reset just above; row 0 is selected whenever the working copy has
        // any element.
        if (Size() > 0) SetSel(0, 1);
        Refill();
        Redraw();
    }

    // Reloads the working copy from source, dropping changes not yet written back. If the selected
    // data index no longer exists, the selection moves to the last data row, and the edit buffer
    // is loaded again.
    void DataToCtrl() override {
        if (source && work) {
            *work = *source;
            if (edit) {
                int d = GetSelDataIndex();
                // For example, with firstIndex 0, a selected index of 5 and a source now holding 3
                // elements, row 2 becomes selected.
                if (d == -1 || d >= Size()) {
                    // The last data row; with none left, no element at all.
                    int row = DataRows() - 1;
                    if (multi)
                        ResetSel(row, 1);
                    else
                        SetSel(row, 1);
                    // When no data rows are left, the edit buffer gets the default element.
                    if (DataRows() <= 0) *edit = defaultElement;
                }
                LoadEditBuffer();
            }
        }
        Refill();
    }

    void CtrlToData() override {
        // Nothing is written while the dialog is loading or refreshing; otherwise the working copy
        // replaces source as a whole.
        if (dialog && (dialog->loading || dialog->refreshing)) return;
        if (source && work) *source = *work;
    }

    int ElementCount() const override { return Size(); }

    int LoadEditBuffer() override {
        // Returns 0 and leaves the buffer alone when there is no current data row or no edit
        // buffer.
        if (curRow < 0 || !edit || IsDataRow(curRow) == 0) return 0;
        *edit = VectorAt(*work, firstIndex + curRow);
        return 1;
    }

    // Writes the edit buffer into the current element and redraws, so the row text shows the edit;
    // returns 0 when the current row holds no data.
    int StoreEditBuffer() override {
        if (!IsDataRow(curRow)) return 0;
        if (edit) VectorAt(*work, firstIndex + curRow) = *edit;
        Refill();
        Redraw();
        return 1;
    }

    // Editing operations: 1 when the list was (or may have been) changed, 0
    // after a beep.
    int Copy() {
        // A single-select list copies only the selected element, replacing the whole buffer.
        if (!multi) {
            curRow = GetSelIndex();
            if (!IsDataRow(curRow)) return Refuse();
            copyBuffer.assign(1, VectorAt(*work, firstIndex + curRow));
            return 1;
        }
        // A multi-select list rebuilds the buffer from every flagged data row, in row order; it
        // returns 1 even when nothing is flagged, which leaves the buffer empty.
        copyBuffer.clear();
        for (int r = 0; r < FlagCount(); ++r)
            if (selFlags[static_cast<std::size_t>(r)] && IsDataRow(r))
                copyBuffer.push_back(VectorAt(*work, firstIndex + r));
        return 1;
    }

    int Cut() {
        // Copying comes first, so a refused copy leaves the list untouched; the delete then takes
        // the selected row or all flagged rows.
        if (!Copy()) return 0;
        if (!Delete(-1, 0)) return 0;
        return 1;
    }

    int Paste() {
        curRow = GetSelIndex();
        // The target may be one past the last data row, which appends. With 3 data rows, row 3 is
        // accepted and row 4 is refused.
        if (curRow == -1 || curRow > DataRows()) return Refuse();
        if (Full()) return Refuse();
        if (!copyBuffer.empty()) {
            // The elements go in at consecutive positions from the selected row, in buffer order.
            for (std::size_t i = 0; i < copyBuffer.size(); ++i) {
                VectorInsert(*work, firstIndex + curRow + static_cast<long long>(i), copyBuffer[i]);
                // Full: what is left of the buffer stays out.
                if (Full()) {
                    // Beeps only when buffer elements remain. With 3 buffered elements and room
                    // for 1, the first goes in, the list is full, and two stay out.
                    if (i + 1 < copyBuffer.size()) MessageBeep(MB_OK);
                    break;
                }
            }
            // The edit buffer then shows the first pasted element.
            LoadElement(firstIndex + curRow);
        }
        Refresh();
        return 1;
    }

    int AppendNew() {
        if (Full()) return Refuse();
        // A value-initialised element goes at the end, becomes the current row and is loaded into
        // the edit buffer; in multi-select, both flag vectors grow by one to match.
        work->emplace_back();
        curRow = DataRows() - 1;
        LoadElement(Size() - 1);
        if (multi) {
            selFlags.push_back(0);
            keptFlags.push_back(0);
        }
        ResetSel(curRow, 0);
        Refresh();
        return 1;
    }

    int InsertNew() {
        curRow = GetSelIndex();
        // With no selection, the new element goes before row 0; the full check follows, so a
        // refusal still leaves curRow set.
        if (curRow == -1) curRow = 0;
        if (Full()) return Refuse();
        // The new element goes at the current row, pushing that row and the rows after it down by
        // one.
        VectorInsert(*work, firstIndex + curRow, T());
        LoadElement(firstIndex + curRow);
        if (multi) {
            selFlags.push_back(0);
            keptFlags.push_back(0);
        }
        Refresh();
        return 1;
    }

    int Clear() {
        // Clear resets elements to defaultElement instead of removing them, so the count never
        // changes. It clears the selected row alone, or every flagged data row.
        if (!multi) {
            curRow = GetSelIndex();
            if (IsDataRow(curRow)) {
                VectorAt(*work, firstIndex + curRow) = defaultElement;
                LoadElement(firstIndex + curRow);
            }
        } else {
            for (int r = 0; r < FlagCount(); ++r)
                if (selFlags[static_cast<std::size_t>(r)] && IsDataRow(r))
                    VectorAt(*work, firstIndex + r) = defaultElement;
            if (IsDataRow(curRow)) LoadElement(firstIndex + curRow);
        }
        Refresh();
        return 1;
    }

    int Delete(int row, int onlyCurrent) {
        if (!multi) {
            // Row -1 means the selected row.
            curRow = row == -1 ? GetSelIndex() : row;
            // A row without data is not an error: the list is only refreshed and 1 is returned.
            if (!IsDataRow(curRow)) {
                Refresh();
                return 1;
            }
            if (AtMinimum()) return Refuse();
            VectorErase(*work, firstIndex + curRow);
            // After the erase, the same index holds the next element. If the last row was erased,
            // the cursor moves up one: deleting row 4 of 5 leaves row 3.
            if (IsDataRow(curRow)) {
                LoadElement(firstIndex + curRow);
            } else {
                --curRow;
                SendMessage(hWnd, LB_SETCURSEL, static_cast<WPARAM>(static_cast<LONG_PTR>(curRow)), 0);
                if (edit) {
                    // With no data rows left, the edit buffer is emptied and the list has no
                    // current row.
                    if (DataRows() <= 0) {
                        *edit = defaultElement;
                        curRow = -1;
                    } else {
                        LoadElement(Size() - 1);
                    }
                }
            }
            Refresh();
            return 1;
        }
        if (AtMinimum()) return Refuse();
        int removed = 0;
        // r advances only past skipped rows, because an erase shifts the next row into r. curRow
        // drops with every removal above it, so it keeps pointing at the same element.
        for (int r = 0; r < FlagCount();) {
            bool consider = !onlyCurrent || r == curRow;
            if (!consider || !IsDataRow(r) || !selFlags[static_cast<std::size_t>(r)]) {
                ++r;
                continue;
            }
            // Stops once the minimum is reached, so a large selection may be only partly removed.
            if (AtMinimum()) break;
            if (r < curRow) --curRow;
            VectorErase(*work, firstIndex + r);
            VectorErase(selFlags, r);
            ++removed;
            // With onlyCurrent, only curRow is considered, and at most one row goes.
            if (onlyCurrent) break;
        }
        // Returns 0 with a beep when no flagged data row was removed.
        if (!removed) return Refuse();
        // Afterwards only the current row stays flagged.
        for (int r = 0; r < FlagCount(); ++r) selFlags[static_cast<std::size_t>(r)] = r == curRow ? 1 : 0;
        AfterRowsRemoved();
        Refresh();
        return 1;
    }

    int SetCount(int k) {
        if (k < minCount || k > maxCount) return Refuse();
        // Sets exactly k data rows, adding default elements or dropping the tail. For example,
        // firstIndex 1 and k 3 give 4 elements.
        work->resize(static_cast<std::size_t>(firstIndex + k));
        if (IsDataRow(curRow)) {
            LoadElement(firstIndex + curRow);
        } else {
            // If the current row was cut off, the selection goes to row 0.
            curRow = 0;
            SendMessage(hWnd, LB_SETCURSEL, 0, 0);
            if (edit) {
                if (DataRows() <= 0) {
                    *edit = defaultElement;
                    curRow = -1;
                } else {
                    LoadElement(firstIndex);
                }
            }
        }
        Refresh();
        return 1;
    }

    // Inserts a new element, then edits it: a confirmed edit selects the
    // row after it; a refused insert or a cancelled edit leaves the list as
    // it was (the new element, and it alone, is taken out again) and gives 0.
    int InsertThenEdit(const std::function<int()>& editNew) {
        // The snapshot is taken before the insert, so a cancel can restore the flags, the cursor,
        // the anchor and the edit buffer.
        Snapshot before = TakeSnapshot();
        if (!InsertNew()) return 0;
        int row = curRow;
        // In multi-select, the new row alone is selected while the edit runs.
        if (multi) ResetSel(row, 1);
        if (editNew()) {
            SelectNext(1);
            return 1;
        }
        // Exactly the inserted element leaves; the selection comes back.
        VectorErase(*work, firstIndex + row);
        selFlags = before.flags;
        keptFlags = before.kept;
        curRow = before.cur;
        anchorRow = before.anchor;
        // The edit buffer is reloaded from the restored current row; the saved buffer comes back
        // only if that row has no data.
        if (!LoadEditBuffer() && edit) *edit = before.edit;
        Refresh();
        return 0;
    }

    // Form 1: a dialog that finds the element itself.
    template <class Dlg>
    int EditByDialog(Dlg** holder, WORD dialogId, cWindowGroup* group, int groupMode, int center) {
        // Form 1 passes no context and no anchor control. The dialog is allocated with nothrow, so
        // a failed allocation hands EditWithDialog a null dialog. HolderSlot stores the created
        // dialog in holder when one is given.
        ListDialogRequest request{dialogId, dialog, nullptr, group, DialogAnchor(nullptr, center), center};
        return EditWithDialog(
            [](const ListDialogRequest& r) -> cDialog* {
                return new (std::nothrow) Dlg(r.dialogId, r.parent, 1, r.group, r.anchor, r.center);
            },
            request, groupMode, HolderSlot(holder));
    }
    // Form 2: a dialog that gets an edit context from the owner.
    template <class Dlg, class Context>
    int EditByDialog(Dlg** holder, WORD dialogId, Context* context, cWindowGroup* group, int groupMode, int center,
                     cCtrl* anchor) {
        // Form 2 also passes the caller's context and anchor control; the lambda casts the context
        // back to Context* for the constructor.
        ListDialogRequest request{dialogId, dialog, context, group, DialogAnchor(anchor, center), center};
        return EditWithDialog(
            [](const ListDialogRequest& r) -> cDialog* {
                return new (std::nothrow)
                    Dlg(r.dialogId, r.parent, 1, static_cast<Context*>(r.context), r.group, r.anchor, r.center);
            },
            request, groupMode, HolderSlot(holder));
    }
    // Edit only forwards to the form 1 EditByDialog.
    template <class Dlg>
    int Edit(Dlg** holder, WORD dialogId, cWindowGroup* group, int groupMode, int center) {
        return EditByDialog(holder, dialogId, group, groupMode, center);
    }
    // Edit only forwards to the form 2 EditByDialog.
    template <class Dlg, class Context>
    int Edit(Dlg** holder, WORD dialogId, Context* context, cWindowGroup* group, int groupMode, int center,
             cCtrl* anchor) {
        return EditByDialog(holder, dialogId, context, group, groupMode, center, anchor);
    }
    // Inserts a new element and opens a form 1 dialog on it: 1 when
    // confirmed; 0 when cancelled (the element is taken out again) or when
    // the list is full (after the beep).
    template <class Dlg>
    int InsertByDialog(int, Dlg** holder, WORD dialogId, cWindowGroup* group, int groupMode, int center) {
        // The leading int argument is ignored. The lambda captures by reference, which holds
        // because InsertThenEdit calls it before returning.
        return InsertThenEdit([&] { return EditByDialog(holder, dialogId, group, groupMode, center); });
    }

    // The copy buffer holds exactly a copy of the element.
    void SetCopyBuffer(const T& element) {
        // Resizing to 1 and then assigning leaves exactly one element, whatever the buffer held
        // before.
        copyBuffer.resize(1);
        copyBuffer[0] = element;
    }

    // Plain-string lists: texts added at the end (with unique, only texts
    // not listed yet; letter case counts), up to the maximum count (a beep
    // when a text is left out); every row removed.
    int AddString(const std::string& text, int unique)
        requires std::is_same_v<T, std::string>
    {
        if (!work) return 0;
        int added = AddText(text, unique);
        AfterTexts();
        return added;
    }
    // Stops at the first text that would overflow; texts already listed count 0 and do not stop
    // the batch. AfterTexts runs once for the whole batch.
    int AddItem(const std::vector<std::string>& texts, int unique)
        requires std::is_same_v<T, std::string>
    {
        if (!work) return 0;
        int added = 0;
        for (const std::string& t : texts) {
            // r is -1 only when the list is full, so the loop ends there.
            int r = AddText(t, unique);
            if (r < 0) break;
            added += r;
        }
        AfterTexts();
        return added;
    }
    void RemoveAll() {
        // Only the leading firstIndex elements are kept, so every data row goes; std::max keeps a
        // negative firstIndex from producing a huge size.
        if (work) work->resize(static_cast<std::size_t>(std::max(firstIndex, 0)));
        AfterTexts();
    }

    cCtrlListDesc<T> desc;
    std::vector<T>* source = nullptr;
    std::vector<T>* work = nullptr;
    T* edit = nullptr;
    // The copy buffer belongs to this list object, so cut and paste move elements only within it.
    std::vector<T> copyBuffer;
    // A value-initialised T, used whenever a row or the edit buffer must be emptied.
    const T defaultElement{};
    ListTextFn<T> textFn;

protected:
    void ElementText(std::string& text, int index) override {
        // index is an element index in the working copy, leading firstIndex part included; with no
        // textFn the text is left as it was.
        if (textFn) textFn(text, index, VectorAt(*work, index));
    }
    void LoadDefault() override {
        if (edit) *edit = defaultElement;
    }
    void LoadElement(int index) override {
        if (edit) *edit = VectorAt(*work, index);
    }
    int HasEditBuffer() const override { return edit ? 1 : 0; }
    // Maps the base's operation codes to the editing functions; an unknown code gives 0 without a
    // beep.
    int RunOperation(int op) override {
        switch (op) {
            case kListCut: return Cut();
            case kListCopy: return Copy();
            case kListPaste: return Paste();
            case kListAppend: return AppendNew();
            case kListInsert: return InsertNew();
            case kListClear: return Clear();
            case kListDelete: return Delete(-1, 0);
            default: return 0;
        }
    }

private:
    struct Snapshot {
        // The state that InsertThenEdit restores after a cancelled edit.
        std::vector<std::int32_t> flags, kept;
        std::int32_t cur = -1, anchor = -1;
        T edit{};
    };
    Snapshot TakeSnapshot() const {
        Snapshot s{selFlags, keptFlags, curRow, anchorRow, T{}};
        if (edit) s.edit = *edit;
        return s;
    }

    int Size() const { return work ? static_cast<int>(work->size()) : 0; }
    int DataRows() const { return Size() - firstIndex; }
    bool IsDataRow(int row) const { return row >= 0 && row < DataRows(); }
    // Full and AtMinimum count only data rows: with firstIndex 1 and maxCount 4, the list is full
    // at 5 elements.
    bool Full() const { return Size() >= firstIndex + maxCount; }
    bool AtMinimum() const { return Size() <= firstIndex + minCount; }
    int Refuse() {
        MessageBeep(MB_OK);
        return 0;
    }
    void Refresh() {
        Refill();
        SyncSel();
    }
    template <class Dlg>
    static std::function<void(cDialog*)> HolderSlot(Dlg** holder) {
        static_assert(std::is_base_of_v<cDialog, Dlg>, "editing dialogs are dialogs");
        // holder is captured by value, and a null holder just skips the store.
        return [holder](cDialog* d) {
            if (holder) *holder = static_cast<Dlg*>(d);
        };
    }

    // The current row after rows of a multi-select list were removed.
    void AfterRowsRemoved() {
        // Reloads the current row if it still holds data. A separator cursor gets an empty buffer,
        // and a cursor past the end moves to the last data row.
        if (IsDataRow(curRow)) {
            LoadElement(firstIndex + curRow);
            return;
        }
        if (!edit) return;
        if (DataRows() <= 0) {
            *edit = defaultElement;
            curRow = -1;
        } else if (IsSeparatorRow(curRow)) {
            *edit = defaultElement;
        } else if (curRow >= DataRows()) {
            curRow = DataRows() - 1;
            LoadElement(firstIndex + curRow);
        }
    }

    // 1 added, 0 already listed, -1 the list is full (after a beep).
    int AddText(const std::string& text, int unique)
        requires std::is_same_v<T, std::string>
    {
        if (unique)
            for (const std::string& e : *work)
                if (std::strcmp(e.c_str(), text.c_str()) == 0) return 0;
        if (Full()) {
            // A duplicate has already returned 0 above, so only a new text that does not fit
            // beeps.
            MessageBeep(MB_OK);
            return -1;
        }
        work->push_back(text);
        return 1;
    }
    void AfterTexts() {
        // Runs after every text change, so the selection, the rows and the selection marks match
        // the new contents.
        OnSelChange();
        Refill();
        SyncSel();
    }
};
