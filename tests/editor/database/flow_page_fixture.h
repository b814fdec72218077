// The flow page on its own: a character data sheet over a small common
// palette, opened on page 4, and the item context's modal page; helpers
// that drive them the way a user does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "page_fixture.h"
#include "editor/app/graphic_sheets_fixture.h"
#include "editor/database/chara_page4.h"
#include "editor/database/record_data_sheets.h"
#include "editor/flow/command_picker.h"
#include "editor/flow/cond_install.h"
#include "editor/flow/flow_page_seam.h"
#include "editor/flow/key_cond_dialog.h"
#include "engine/core/data_file.h"
#include "engine/window/hook.h"
#include "game/records/command_refs.h"
#include "platform/win/keyboard_hook.h"
#include "platform/win/property_sheet.h"
#include "support/record_bytes.h"

namespace fpt {

using dbt::Click;
using dbt::Enabled;
using dbt::Rows;
using dbt::Sjis;
using dbt::Text;
using dbt::Type;
using P = cCharaPage4;

// A flow with the given number of default commands, ID and group.
inline cEdFlow Flow(int commands, int id, int group) {
    cEdFlow f;
    f.m_vCmd.resize(static_cast<std::size_t>(commands));
    f.m_cFlowId = static_cast<std::int8_t>(id);
    f.m_cGroup = static_cast<std::int8_t>(group);
    return f;
}

using testing_support::RecordBytes;

class FlowPageTest : public GraphicSheetsTest {
protected:
    void SetUp() override {
        GraphicSheetsTest::SetUp();
        SetDataVersion(kCurrentDataVersion, 1);
        platform::ClearDialogScripts();
        platform::ClearShownMessageBoxes();
        beeps_ = platform::MessageBeepCount();
        InstallCondEditors();
        InstallCommandEditor();
        InstallItemFlowPage();
        FlowCopyBuffer().clear();
        FlowCondCopyBuffer().clear();
        KeyCondCopyBuffer().clear();
        FlowCommandCopyBuffer().clear();
        owner_.CreateModeless(0, 1);
        palette.assign(4, cEdChara());
    }
    void TearDown() override {
        SafeDelete(sheet_);
        owner_.End(0);
        platform::ClearDialogScripts();
        UnhookKeyboard();
        InstallFlowPageOpener(nullptr);
        SetCommandRefSource({});
        Pump();
        GraphicSheetsTest::TearDown();
    }

    // The sheet of a common palette entry (mode 2), on page 4.
    P& OpenEntry(int entry, int mode = 2, int* stageModifiedFlag = nullptr) {
        RecordSheetTarget<cEdChara> target;
        target.mode = mode;
        target.stageModifiedFlag = stageModifiedFlag;
        target.palette = mode == 1 || mode == 2 ? &palette : nullptr;
        target.entry = entry;
        target.record = &palette[static_cast<std::size_t>(entry)];
        RecordSheetLinks links;
        links.afterEdit = [this] { ++afterEdits_; };
        SafeDelete(sheet_);
        sheet_ = new cCharaDataSheet(&owner_, &group_, target, std::move(links), &sheet_);
        EXPECT_TRUE(sheet_->CreatePages());
        sheet_->SetCurPage(P::kIndex);
        SetActiveWindow(sheet_->hSheet);
        return Page();
    }
    P& Page() { return *static_cast<P*>(sheet_->Page(P::kIndex)); }
    HWND Wnd() { return Page().hWnd; }
    // OK or ｷｬﾝｾﾙ of the sheet; the sheet goes.
    void CloseSheet(bool ok) {
        platform::UserClick(GetDlgItem(sheet_->hSheet, ok ? IDOK : IDCANCEL));
        Pump();
        EXPECT_EQ(sheet_, nullptr);
    }
    void Pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!group_.PreTranslate(&m)) DispatchMessage(&m);
    }
    static void PumpModal() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }
    // Keys down and up one by one, each handled before the next.
    template <class PumpFn>
    static void Press(int vk, bool ctrl, PumpFn pump) {
        auto step = [&](void (*event)(int), int key) {
            event(key);
            pump();
        };
        if (ctrl) step(platform::UserKeyDown, VK_CONTROL);
        step(platform::UserKeyDown, vk);
        step(platform::UserKeyUp, vk);
        if (ctrl) step(platform::UserKeyUp, VK_CONTROL);
    }
    static void Pick(HWND dlg, int id, int index) { platform::UserSelect(GetDlgItem(dlg, id), index); }
    static int Sel(HWND dlg, int id) { return static_cast<int>(SendDlgItemMessageA(dlg, id, CB_GETCURSEL, 0, 0)); }
    static bool Shown(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }
    static bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
    static std::string Caption(HWND dlg) {
        char t[256] = {};
        GetWindowTextA(dlg, t, sizeof t);
        return t;
    }
    int Beeps() const { return platform::MessageBeepCount() - beeps_; }

    // The item context's page over the flows; the script plays the user.
    int RunItemPage(std::vector<cEdFlow>& flows, int operation, std::function<void(HWND)> script,
                    int targetId = 0) {
        platform::AddDialogScript(std::move(script));
        FlowPageRequest request;
        request.flows = &flows;
        request.operation = operation;
        request.targetId = targetId;
        request.parent = &owner_;
        request.group = &group_;
        return OpenFlowPage(request);
    }

    std::vector<cEdChara> palette;
    // The window that opens the sheet.
    dbt::PageHost owner_;
    cWindowGroup group_;
    cCharaDataSheet* sheet_ = nullptr;
    int afterEdits_ = 0;
    int beeps_ = 0;
};

}  // namespace fpt
