/*
 * Keeps the installed opener in a file-level pointer and, around each open, hides and disables the
 * window group, restoring it when the opener fails.
 */
#include "editor/app/record_sheet_seam.h"

#include "platform/win/message_box.h"

namespace {

RecordSheetOpener* g_opener = nullptr;

}  // namespace

void InstallRecordSheetOpener(RecordSheetOpener* opener) { g_opener = opener; }

RecordSheetOpener* InstalledRecordSheetOpener() { return g_opener; }

bool OpenRecordSheet(RecordSheet sheet, cStageEditorWindow& owner, cWindowGroup& group) {
    if (!g_opener) {
        MessageBeep(MB_OK);
        return false;
    }
    group.Show(0);
    group.Enable(0);
    if (g_opener->Open(sheet, owner, group)) return true;
    group.Show(1);
    group.Enable(1);
    return false;
}
