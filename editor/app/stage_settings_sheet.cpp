/*
 * Makes, applies and tears down the three pages of the stage settings sheet. The constructor
 * registers the sheet with its window group through the owner's slot. CreatePages builds the
 * pages, points each back at the sheet, adds them in order and only then makes the window.
 * ApplyAll stores the basic page first. KeepGroupDisabled leaves the group disabled but the pages
 * usable.
 */
#include "editor/app/stage_settings_sheet.h"

#include <new>

#include "editor/app/stage_settings_pages.h"
#include "engine/core/log.h"
#include "platform/sys/text.h"

cStageSettingsSheet::cStageSettingsSheet(cDialog* owner, cWindowGroup* group, cStageSettingsSheet** slot)
    : cSheet(1, owner, group) {
    identity = this;
    if (group) group->AddSheet(this, slot);
}

cStageSettingsSheet::~cStageSettingsSheet() {
    // Going without the user closing it (the editor ends): no after-edit work.
    afterEdit = nullptr;
    // The sheet window goes before the page objects are deleted.
    DestroyWindow();
    delete basicPage;
    delete advancedPage;
    delete advancedPage2;
}

bool cStageSettingsSheet::CreatePages() {
    basicPage = new (std::nothrow) cStageBasicPage(kIdStageBasicPage, parentDialog, windowManager);
    advancedPage = new (std::nothrow) cStageAdvancedPage(kIdStageAdvancedPage, parentDialog, windowManager);
    advancedPage2 = new (std::nothrow) cStageAdvancedPage2(kIdStageAdvancedPage2, parentDialog, windowManager);
    // Any page that could not be made quits through MemoryErrorQuit. Pages already made stay in
    // their members for the destructor to delete.
    if (!basicPage || !advancedPage || !advancedPage2) {
        MemoryErrorQuit();
        return false;
    }
    for (cStageSettingsPage* page : {static_cast<cStageSettingsPage*>(basicPage),
                                     static_cast<cStageSettingsPage*>(advancedPage),
                                     static_cast<cStageSettingsPage*>(advancedPage2)}) {
        page->owner = this;
        AddPage(page);
    }
    if (!Create()) return false;
    // The title is sent as CP932 text; the converted temporary lives until SendMessage returns.
    SendMessage(hSheet, PSM_SETTITLEA, 0, reinterpret_cast<LPARAM>(platform::Utf8ToCp932("ステージの設定").c_str()));
    return true;
}

void cStageSettingsSheet::ApplyAll() {
    basicPage->Apply();
    advancedPage->Apply();
    advancedPage2->Apply();
}

void cStageSettingsSheet::KeepGroupDisabled() {
    if (!windowManager) return;
    windowManager->Enable(0);
    // Pages with no window, or a window already destroyed, are skipped.
    for (cDialog* page : pages)
        if (page->hWnd && IsWindow(page->hWnd)) page->RemoveStyle(WS_DISABLED);
}
