// The demo project through the whole editor, as a user walks it: the editor
// starts on the project, every stage is opened, every palette entry's record
// sheet is shown page by page, every command of every flow and every item
// command is opened in its dialog through the flow page's own "編集" button
// (the flows of "フローの変更" through their flow page too), the database
// window, the system, stage and project settings and the world-map editor
// with its settings and every event are each closed with OK, every stage is
// saved with "上書き保存" and the editor is left. Nothing was edited, and the
// demo stores only values its dialogs can show, so every file of "data"
// keeps its bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "editor/app/app_startup.h"
#include "editor/app/database_opener.h"
#include "editor/app/editor_app_window.h"
#include "editor/app/palette_window.h"
#include "editor/app/palette_window_resources.h"
#include "editor/app/project_options_sheet.h"
#include "editor/app/stage_edit_state.h"
#include "editor/app/stage_editor_resources.h"
#include "editor/app/stage_editor_window.h"
#include "editor/app/stage_settings_sheet.h"
#include "editor/app/system_settings.h"
#include "editor/app/world_map_edit_state.h"
#include "editor/app/world_map_editor.h"
#include "editor/app/world_map_resources.h"
#include "editor/database/chara_page4.h"
#include "editor/database/database_window.h"
#include "editor/database/item_page2.h"
#include "editor/database/record_data_sheets.h"
#include "editor/dialogs/ed_dialog.h"
#include "editor/dialogs/editor_project.h"
#include "engine/core/log.h"
#include "engine/window/sheet.h"
#include "game/records/database.h"
#include "game/records/palette_data.h"
#include "platform/sys/text.h"
#include "platform/win/common_dialogs.h"
#include "platform/win/dialog.h"
#include "platform/win/message_box.h"
#include "platform/win/property_sheet.h"
#include "platform/win/user_input.h"
#include "project_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDir;

ino_t Inode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string Caption(HWND h) {
    char text[256] = {};
    GetWindowTextA(h, text, sizeof text);
    return platform::Cp932ToUtf8(text);
}

void Click(HWND dialog, int id) { platform::UserClick(GetDlgItem(dialog, id)); }

// The window manager's pass over what is queued: a closed sheet goes.
void PumpManaged() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        if (!WindowManager.PreTranslate(&m)) DispatchMessage(&m);
}

class DemoEveryWindow : public ::testing::Test {
protected:
    void SetUp() override {
        fixture::ResetEditorState();
        platform::ClearShownMessageBoxes();
        platform::ScriptMessageBoxAnswers({});
        platform::ClearDialogScripts();
        fs::copy(TESSALY_DEMO_DIR, ".", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    void TearDown() override {
        platform::ClearDialogScripts();
        DeleteWorldMapEditor();
        fixture::DestroyEditorWindows();
        platform::ScriptMessageBoxAnswers({});
        fixture::ResetEditorState();
    }

    static HWND StageWnd() { return StageWindow->hWnd; }
    static void StageCommand(WORD id) {
        SendMessage(StageWnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
        PumpManaged();
    }
    static cDatabaseOpener& Opener() { return *static_cast<cDatabaseOpener*>(InstalledRecordSheetOpener()); }

    // Every page of a sheet shown, last to first, then OK.
    static void ShowPagesThenOk(cSheet* sheet) {
        ASSERT_NE(sheet, nullptr);
        const HWND h = sheet->hSheet;
        for (int page = static_cast<int>(sheet->pages.size()) - 1; page >= 0; --page) {
            SendMessage(h, PSM_SETCURSEL, static_cast<WPARAM>(page), 0);
            EXPECT_EQ(sheet->GetCurPage(), page);
        }
        Click(h, IDOK);
        PumpManaged();
    }

    // The dialog of one command opened through the list's "編集" and closed
    // with OK; the flows of "フローの変更" are walked on their flow page.
    void OpenCommand(HWND page, int listId, int editId, int row, const cEdCmd& command) {
        platform::UserClickRow(GetDlgItem(page, listId), row);
        ++stored_;
        const int before = opened_;
        if (command.m_cItemCmd == 1 && command.m_cCmdKind == 1) {
            const std::vector<cEdFlow> flows = command.m_vFlow;
            platform::AddDialogScript([this, flows](HWND change) {
                ++opened_;
                kinds_.insert(Caption(change));
                platform::AddDialogScript([this, flows](HWND flowPage) {
                    EXPECT_EQ(Caption(flowPage), "フローデータ");
                    WalkFlows(flowPage, flows);
                    Click(flowPage, kIdEdOk);
                });
                Click(change, 1179);
                Click(change, kIdEdOk);
            });
        } else {
            platform::AddDialogScript([this](HWND dialog) {
                ++opened_;
                kinds_.insert(Caption(dialog));
                Click(dialog, kIdEdOk);
            });
        }
        Click(page, editId);
        EXPECT_EQ(opened_, before + 1) << "command row " << row << " opened no dialog";
        platform::ClearDialogScripts();
    }

    // Every flow of a flow page chosen in its list, every command opened.
    void WalkFlows(HWND page, const std::vector<cEdFlow>& flows) {
        const HWND edit = GetDlgItem(page, cCharaPage4::kCmdEdit);
        for (std::size_t f = 0; f < flows.size(); ++f) {
            platform::UserClickRow(GetDlgItem(page, cCharaPage4::kFlows), static_cast<int>(f));
            // An inherited flow is edited where it comes from.
            if (!IsWindowEnabled(edit)) {
                ++inheritedFlows_;
                continue;
            }
            ++flows_;
            const std::vector<cEdCmd>& cmds = flows[f].m_vCmd;
            for (std::size_t c = 0; c < cmds.size(); ++c)
                OpenCommand(page, cCharaPage4::kCmds, cCharaPage4::kCmdEdit, static_cast<int>(c), cmds[c]);
        }
    }

    // A palette entry's record sheet through the palette's "編集".
    void EditEntry(int slot, int entry) {
        auto* palette = static_cast<cPaletteWindow*>(StageWindow->Palette(slot));
        ASSERT_NE(palette, nullptr) << slot;
        StageEditState.m_nSelectedEntry = entry;
        SendMessage(palette->hWnd, WM_COMMAND, MAKEWPARAM(palette_window::kCmdEntryEdit, 0), 0);
        cDatabaseOpener& o = Opener();
        cSheet* sheet = nullptr;
        if (o.charaSheet) {
            sheet = o.charaSheet;
            SendMessage(o.charaSheet->hSheet, PSM_SETCURSEL, cCharaPage4::kIndex, 0);
            auto* flowPage = static_cast<cCharaPage4*>(o.charaSheet->pages[cCharaPage4::kIndex]);
            WalkFlows(flowPage->hWnd, flowPage->work.m_vFlow);
        } else if (o.itemSheet) {
            sheet = o.itemSheet;
            SendMessage(o.itemSheet->hSheet, PSM_SETCURSEL, cItemPage2::kIndex, 0);
            auto* page = static_cast<cItemPage2*>(o.itemSheet->pages[cItemPage2::kIndex]);
            if (IsWindowEnabled(GetDlgItem(page->hWnd, cItemPage2::kEdit))) {
                const std::vector<cEdCmd> cmds = page->work.m_vCmd;
                for (std::size_t c = 0; c < cmds.size(); ++c)
                    OpenCommand(page->hWnd, cItemPage2::kCommands, cItemPage2::kEdit, static_cast<int>(c), cmds[c]);
            }
        } else {
            sheet = o.blockSheet;
        }
        ASSERT_NE(sheet, nullptr) << "slot " << slot << " entry " << entry;
        ++sheets_;
        ShowPagesThenOk(sheet);
        EXPECT_EQ(o.charaSheet, nullptr);
        EXPECT_EQ(o.itemSheet, nullptr);
        EXPECT_EQ(o.blockSheet, nullptr);
    }

    void EveryEntry(std::initializer_list<int> slots) {
        for (int slot : slots) {
            auto* palette = static_cast<cPaletteWindow*>(StageWindow->Palette(slot));
            ASSERT_NE(palette, nullptr) << slot;
            for (int entry = 1; entry < palette->Count(); ++entry) {
                SCOPED_TRACE(testing::Message() << "palette slot " << slot << " entry " << entry);
                ASSERT_NO_FATAL_FAILURE(EditEntry(slot, entry));
            }
        }
    }

    TempDir dir_;
    int opened_ = 0;
    int flows_ = 0;
    int inheritedFlows_ = 0;
    int sheets_ = 0;
    int stored_ = 0;
    std::set<std::string> kinds_;
};

// The demo as built starts the editor on world 1-1: its stage window names
// the stage and the block palettes of both sides are shown beside it.
TEST_F(DemoEveryWindow, TheFirstStartOpensWorldOneOneWithItsPalettes) {
    ASSERT_TRUE(cEditorAppWindow::RegisterWindowClass(GetModuleHandleA(nullptr)));
    ASSERT_TRUE(AppStartup());
    ASSERT_NE(StageWindow, nullptr);
    EXPECT_EQ(StageEditState.m_bStageOpen, 1);
    EXPECT_EQ(StageEditState.m_strPath, "data\\brek\\world1-1.brek_921");
    EXPECT_EQ(CurrentStage.m_strName, "World 1");
    EXPECT_EQ(Caption(StageWindow->hWnd), "Tessaly  data\\brek\\world1-1.brek_921");
    using SW = cStageEditorWindow;
    for (int slot : {SW::kCommonBlockPalette, SW::kStageBlockPalette}) {
        cDialog* palette = StageWindow->Palette(slot);
        ASSERT_NE(palette, nullptr) << slot;
        EXPECT_TRUE(IsWindowVisible(palette->hWnd)) << slot;
    }
    for (const auto& box : platform::ShownMessageBoxes()) ADD_FAILURE() << "at start: " << box.text;
    AppShutdown();
}

TEST_F(DemoEveryWindow, EveryWindowClosedWithOkThenSavedKeepsEveryDataFile) {
    const std::map<std::string, std::vector<unsigned char>> before = fixture::FilesUnder({"data"});
    const std::vector<std::string> stages = {"Default.brek_921",  "c01-1.brek_921",    "c02-1.brek_921",
                                             "c03-1.brek_921",    "world1-1.brek_921", "world2-1.brek_921",
                                             "world3-1.brek_921"};
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator("data/brek"))
        if (e.is_regular_file()) found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    ASSERT_EQ(found, stages);

    ASSERT_TRUE(cEditorAppWindow::RegisterWindowClass(GetModuleHandleA(nullptr)));
    ASSERT_TRUE(AppStartup());
    ASSERT_NE(StageWindow, nullptr);
    for (const auto& box : platform::ShownMessageBoxes()) ADD_FAILURE() << "at start: " << box.text;
    platform::ClearShownMessageBoxes();

    using SW = cStageEditorWindow;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const std::string path = "data\\brek\\" + stages[i];
        SCOPED_TRACE(stages[i]);
        platform::ScriptFileDialog({path});
        StageCommand(stage_editor::kCmdOpen);
        ASSERT_EQ(StageEditState.m_bStageOpen, 1);
        ASSERT_EQ(StageEditState.m_strPath, path);

        EveryEntry({SW::kStageBlockPalette, SW::kStageCharaPalette, SW::kStageItemPalette});
        if (i == 0) EveryEntry({SW::kCommonBlockPalette, SW::kCommonCharaPalette, SW::kCommonItemPalette});

        StageCommand(stage_editor::kCmdStageSettings);
        ShowPagesThenOk(StageWindow->stageSettings);
        EXPECT_EQ(StageWindow->stageSettings, nullptr);

        // "上書き保存" skips a stage nothing marked modified; marked as any
        // edit marks it, the stage is written beside the old file and
        // renamed over it (a new inode).
        const std::string file = "data/brek/" + stages[i];
        const ino_t inode = Inode(file);
        StageEditState.m_bStageModified = 1;
        platform::ClearShownMessageBoxes();
        StageCommand(stage_editor::kCmdSave);
        // The default stage places no player, and saving says so.
        const std::vector<std::string> expectedBoxes =
            i == 0 ? std::vector<std::string>{"まだプレイヤーが配置されていないので遊ぶことはできません！"}
                   : std::vector<std::string>{};
        std::vector<std::string> boxes;
        for (const auto& box : platform::ShownMessageBoxes()) boxes.push_back(box.text);
        EXPECT_EQ(boxes, expectedBoxes);
        platform::ClearShownMessageBoxes();
        EXPECT_EQ(StageEditState.m_bStageModified, 0);
        EXPECT_NE(Inode(file), inode) << "the stage was written";
        EXPECT_EQ(ReadBytes(file), before.at(file));
    }

    // The database window, every tab.
    StageCommand(stage_editor::kCmdDatabase);
    cDatabaseWindow* db = Opener().window;
    ASSERT_NE(db, nullptr);
    for (int tab = 0; tab < cDatabaseWindow::kPageCount; ++tab) {
        SendMessage(db->hSheet, PSM_SETCURSEL, static_cast<WPARAM>(tab), 0);
        EXPECT_EQ(db->GetCurPage(), tab);
        db->Tick(1);
    }
    Click(db->hSheet, IDOK);
    PumpManaged();
    EXPECT_EQ(Opener().window, nullptr);

    StageCommand(stage_editor::kCmdSystemSettings);
    ShowPagesThenOk(SystemSettingsSheet());
    EXPECT_EQ(SystemSettingsSheet(), nullptr);

    StageCommand(stage_editor::kCmdProjectOptions);
    ShowPagesThenOk(StageWindow->projectOptions);
    EXPECT_EQ(StageWindow->projectOptions, nullptr);

    // The world-map editor: its settings and every event with OK, then its
    // "上書き保存" and "終了".
    StageCommand(stage_editor::kCmdWorldMap);
    ASSERT_NE(WorldMapEditor(), nullptr);
    const HWND map = WorldMapEditor()->hWnd;
    int dialogs = 0;
    platform::AddDialogScript([&dialogs](HWND h) {
        ++dialogs;
        Click(h, kIdEdOk);
    });
    SendMessage(map, WM_COMMAND, MAKEWPARAM(world_map::kCmdSettings, 0), 0);
    EXPECT_EQ(dialogs, 1);
    ASSERT_FALSE(WorldMap.m_vEvents.empty());
    for (std::size_t e = 0; e < WorldMap.m_vEvents.size(); ++e) {
        WorldMapEditState.m_pEventUnderCursor = &WorldMap.m_vEvents[e];
        platform::AddDialogScript([&dialogs](HWND h) {
            ++dialogs;
            Click(h, kIdEdOk);
        });
        SendMessage(map, WM_COMMAND, MAKEWPARAM(world_map::kCmdEdit, 0), 0);
    }
    EXPECT_EQ(dialogs, 1 + static_cast<int>(WorldMap.m_vEvents.size()));
    platform::ClearDialogScripts();
    const ino_t mapInode = Inode("data/WorldMap.dat");
    SendMessage(map, WM_COMMAND, MAKEWPARAM(world_map::kCmdSave, 0), 0);
    EXPECT_NE(Inode("data/WorldMap.dat"), mapInode) << "the map was written";
    SendMessage(map, WM_COMMAND, MAKEWPARAM(world_map::kCmdExit, 0), 0);
    PumpManaged();
    EXPECT_FALSE(IsWindow(map));

    AppShutdown();
    for (const auto& box : platform::ShownMessageBoxes()) ADD_FAILURE() << box.caption << ": " << box.text;

    const std::map<std::string, std::vector<unsigned char>> after = fixture::FilesUnder({"data"});
    std::vector<std::string> names, namesAfter;
    for (const auto& [name, bytes] : before) names.push_back(name);
    for (const auto& [name, bytes] : after) namesAfter.push_back(name);
    EXPECT_EQ(namesAfter, names);
    for (const auto& [name, bytes] : before) {
        auto it = after.find(name);
        if (it != after.end()) {
            EXPECT_TRUE(it->second == bytes) << name << " changed";
        }
    }
    // Every stored command reached its dialog; the demo's command kinds.
    EXPECT_EQ(opened_, stored_);
    EXPECT_EQ(sheets_, 34);
    EXPECT_EQ(flows_, 15);
    EXPECT_EQ(opened_, 12);
    const std::set<std::string> kinds = {"ウエイト",       "キャラエフェクトの実行", "ショット",
                                         "ジャンプ",       "ステージクリア",         "メッセージ",
                                         "地上折り返し移動", "画面エフェクトの実行",   "直線移動"};
    EXPECT_EQ(kinds_, kinds);
}

}  // namespace
