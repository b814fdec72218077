/*
 * Wraps a condition list so a page can attach it, edit a row through the registered condition
 * chooser, and insert or delete rows. The list's copy buffer is loaded from the shared buffer in
 * Attach and written back by StoreCopyBuffer, so the two calls bracket the page's life.
 * RefusesPaste has to run before the list sees a paste command. OnCommand handles the buttons, the
 * double click and the insert ids.
 */
#include "editor/database/appearance_cond_list.h"

#include <algorithm>

#include "editor/database/record_sheet.h"
#include "editor/listctrl/list_instances.h"
#include "engine/core/log.h"

namespace {

constexpr WORD kMenuInsert = 40042;
constexpr WORD kAccelInsert = 40033;
// RefusesPaste refuses the paste when any condition in the copy buffer has an m_cKind equal to
// this.
constexpr int kDistanceKind = 7;

}  // namespace

cAppearanceCondList::cAppearanceCondList(std::vector<cCond>* conds, int instance, int sheet, int objectKind)
    : instance_(instance) {
    SetInstanceDesc(list, instance, nullptr, conds, nullptr);
    context_.sheet = sheet;
    context_.objectKind = objectKind;
    context_.allowDistance = 0;
}

void cAppearanceCondList::Attach(cListDialog& page) {
    page.AddList(list);
    SetupInstanceCommands(list, instance_);
    list.copyBuffer = SharedCondCopyBuffer();
    context_.ownerList = &list;
    ResetSelection();
}

void cAppearanceCondList::StoreCopyBuffer() { SharedCondCopyBuffer() = list.copyBuffer; }

void cAppearanceCondList::ResetSelection() {
    // Before the list has a window there is nothing to select, so the call does nothing.
    if (!list.hWnd) return;
    list.ResetSel(0, 1);
    list.Refill();
    list.SyncSel();
}

bool cAppearanceCondList::RefusesPaste(WPARAM wParam) const {
    const WORD id = LOWORD(wParam);
    // Only the list's own paste accelerator or menu id is checked; any other command goes on to
    // the normal handling.
    if (id != list.accelIds[kListPaste] && id != list.menuIds[kListPaste]) return false;
    // The list answers only while it has the focus.
    if (!list.hWnd || GetFocus() != list.hWnd) return false;
    const auto& buffer = list.copyBuffer;
    if (std::none_of(buffer.begin(), buffer.end(), [](const cCond& c) { return c.m_cKind == kDistanceKind; }))
        return false;
    ErrorBox(list.dialog ? list.dialog->hWnd : nullptr, "%s", "「距離条件」の貼り付けはできません！");
    return true;
}

int cAppearanceCondList::Edit(int isNew) {
    const int index = list.GetSelDataIndex();
    if (index < 0 || !list.work) return 0;
    // The context points into the working vector, so the chooser edits the selected row in place.
    context_.condition = &VectorAt(*list.work, index);
    context_.isNew = isNew;
    cDialog* page = list.dialog;
    return list.EditByRegisteredDialog(kIdCondChooser, &context_, page ? page->Group() : nullptr, 0, 1, nullptr);
}

bool cAppearanceCondList::OnCommand(WPARAM wParam) {
    const WORD id = LOWORD(wParam), code = HIWORD(wParam);
    if ((id == kList && code == LBN_DBLCLK) || (id == kEdit && code == BN_CLICKED)) {
        Edit(0);
        return true;
    }
    if ((id == kInsert && code == BN_CLICKED) || id == kMenuInsert || id == kAccelInsert) {
        // InsertThenEdit receives the edit as a callback with isNew 1, so the chooser is told that
        // the row is new.
        list.InsertThenEdit([this] { return Edit(1); });
        return true;
    }
    if (id == kDelete && code == BN_CLICKED) {
        list.Delete(-1, 0);
        return true;
    }
    return false;
}
