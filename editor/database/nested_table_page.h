// Database pages whose nested lists are edited element by element in a
// dialog of their own (sword positions, effect frames, the animations of a
// set): the dialog gets the element itself, and every change that went
// through is stored into the selected entry.
#pragma once

#include <new>
#include <vector>

#include "editor/database/database_page.h"

template <class T>
class cNestedTablePage : public cDatabaseTablePage<T> {
public:
    using cDatabaseTablePage<T>::cDatabaseTablePage;

    // The selected data index of the entry list, -1 for none.
    int SelectedIndex() const {
        const int d = this->entries.GetSelDataIndex();
        return d >= 0 && d < static_cast<int>(this->work.size()) ? d : -1;
    }

protected:
    // The element at a nested list's current row edited in a dialog made by
    // make(request, element); 1 on OK.
    template <class E, class Make>
    int EditNestedWith(cCtrlList<E>& list, WORD dialogId, Make make) {
        const int row = list.GetSelDataIndex();
        if (!list.work || row < 0 || row >= static_cast<int>(list.work->size())) return 0;
        E* record = &(*list.work)[static_cast<std::size_t>(row)];
        ListDialogRequest request{dialogId, this, nullptr, this->Group(), &list, 1};
        return list.EditWithDialog([record, make](const ListDialogRequest& r) { return make(r, record); }, request, 0);
    }
    // The same with a dialog that takes the element after the usual
    // arguments.
    template <class Dlg, class E>
    int EditNested(cCtrlList<E>& list, WORD dialogId) {
        return EditNestedWith(list, dialogId, [](const ListDialogRequest& r, E* record) -> cDialog* {
            return new (std::nothrow) Dlg(r.dialogId, r.parent, 1, r.group, r.anchor, r.center, record);
        });
    }
    // The insert, edit and delete buttons of a nested list and its double
    // click; each change that went through goes into the selected entry.
    template <class Dlg, class E>
    void NestedListButtons(WPARAM wParam, cCtrlList<E>& list, WORD insertId, WORD editId, WORD deleteId,
                           WORD dialogId) {
        const WORD item = LOWORD(wParam), code = HIWORD(wParam);
        int changed = 0;
        if ((item == editId && code == BN_CLICKED) || (item == list.id && code == LBN_DBLCLK))
            changed = EditNested<Dlg>(list, dialogId);
        else if (item == insertId && code == BN_CLICKED)
            changed = list.InsertThenEdit([&] { return EditNested<Dlg>(list, dialogId); });
        else if (item == deleteId && code == BN_CLICKED)
            changed = list.Delete(-1, 0);
        if (changed) this->entries.StoreEditBuffer();
    }
};
