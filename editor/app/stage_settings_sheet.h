// The stage settings sheet "ステージの設定": three pages whose controls are
// bound to the open stage ("基本設定", "高度な設定", "高度な設定2"). Nothing
// reaches the stage until the sheet applies; the first page then stores
// every page and resizes the stage.
#pragma once

#include <functional>

#include "engine/window/sheet.h"

class cStageBasicPage;
class cStageAdvancedPage;
class cStageAdvancedPage2;

constexpr WORD kIdStageBasicPage = 144;
constexpr WORD kIdStageAdvancedPage = 241;
constexpr WORD kIdStageAdvancedPage2 = 242;
constexpr WORD kIdBackgroundEntryDialog = 136;

// The templates of the three pages and of the background dialog.
void RegisterStageSettingsTemplates();

class cStageSettingsSheet : public cSheet {
public:
    // Modeless over the owner; registered with the window manager together
    // with the owner's slot, through which the manager deletes it once the
    // user closed it.
    cStageSettingsSheet(cDialog* owner, cWindowGroup* group, cStageSettingsSheet** slot);
    ~cStageSettingsSheet() override;

    // Makes the pages and the sheet window; false when it could not be made.
    bool CreatePages();
    // Stores the three pages in order (the first also resizes the stage).
    void ApplyAll();
    // After the wait window: the window group is disabled again, the
    // sheet's pages stay usable.
    void KeepGroupDisabled();

    // Run when the first page's window goes (the sheet closed).
    std::function<void()> afterEdit;

    cStageBasicPage* basicPage = nullptr;
    cStageAdvancedPage* advancedPage = nullptr;
    cStageAdvancedPage2* advancedPage2 = nullptr;
};
