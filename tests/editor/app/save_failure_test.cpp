// Every save of the editor on a project folder that cannot take the write
// (a full disk, a read-only folder): the file is named, the edits and the
// modified marks stay in memory, and every file of the project stays as it
// was, byte for byte, with no stray file beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editor/app/app_startup.h"
#include "editor/app/backup.h"
#include "editor/app/database_opener.h"
#include "editor/app/editor_app_window.h"
#include "editor/app/project_options_sheet.h"
#include "editor/app/record_sheet_seam.h"
#include "editor/app/stage_edit_state.h"
#include "editor/app/stage_editor_resources.h"
#include "editor/app/stage_editor_window.h"
#include "editor/app/system_page.h"
#include "editor/app/system_settings.h"
#include "editor/app/test_play.h"
#include "editor/app/world_map_editor.h"
#include "editor/app/world_map_resources.h"
#include "editor/database/database_window.h"
#include "editor/database/file_pages.h"
#include "editor/dialogs/editor_project.h"
#include "editor/model/common_var_names.h"
#include "editor/model/stage_files.h"
#include "engine/core/app_flags.h"
#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "platform/sys/files.h"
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

// Sends the command synchronously to the stage window, with the id in the low word and a zero
// notification code; StageWindow must already exist, which StartEditor asserts.
void Command(WORD id) { SendMessage(StageWindow->hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

// Drains the queue without waiting, so it returns once nothing is pending.
// WindowManager.PreTranslate sees each message first, and a message it takes is never translated
// or dispatched.
void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (WindowManager.PreTranslate(&m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

void TypeText(HWND dialog, int id, const std::string& text) {
    // Focus first, then select everything, so the typed text replaces what the edit held instead
    // of being added to it.
    HWND edit = GetDlgItem(dialog, id);
    platform::UserFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, -1);
    platform::UserTypeText(edit, text);
}

cDatabaseWindow* DatabaseWindow() {
    // The static_cast takes the installed opener to be a cDatabaseOpener; with no opener installed
    // the function returns null.
    auto* opener = static_cast<cDatabaseOpener*>(InstalledRecordSheetOpener());
    return opener ? opener->window : nullptr;
}

// How the folder refuses the write.
enum class Refusal { kFullDisk, kReadOnly };

class SaveFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture::ResetEditorState();
        platform::ClearShownMessageBoxes();
        platform::ScriptMessageBoxAnswers({});
        platform::ClearDialogScripts();
    }
    // The write fault is lifted before the editor is stopped and reset, so nothing written while
    // closing is refused by a fault left from the test.
    void TearDown() override {
        platform::SetWriteFault("");
        StopEditor();
        fixture::ResetEditorState();
    }

    // The project with a stage that has a player, open as the last stage.
    void StartEditor() {
        fixture::Options o;
        // Writes the project files, then builds a 20 x 15 stage holding one character with control
        // 0, which GetPlayerPos must then find as the player.
        fixture::WriteProject(o);
        cStageData stage;
        stage.SetDefaults();
        ASSERT_TRUE(stage.SetSize(20, 15, 0, 0));
        cEdChara player;
        player.m_nGraphicNo = 3;
        player.m_cControl = 0;
        stage.PlaceChara(2, player);
        POINT at;
        ASSERT_TRUE(stage.GetPlayerPos(at));
        ASSERT_EQ(stage.Save("data/brek/Default.brek_921"), 1);
        // Other.brek_921 is a copy, so the Save As target already exists and the before snapshot
        // holds its bytes.
        fs::copy_file("data/brek/Default.brek_921", "data/brek/Other.brek_921");
        fs::create_directories("data/zufa");
        ASSERT_TRUE(::SaveStagePalette(stage, "data/zufa/P.zufa"));
        cEditConfig config;
        config.SetDefaults();
        // The stored last stage is what AppStartup opens, which the path check after start-up
        // confirms.
        config.m_strLastStage = "data\\brek\\Default.brek_921";
        ASSERT_EQ(config.Save("e_data/EditConfig.dat"), 1);
        // The ASSERTs here return only from StartEditor, so the test checks HasFatalFailure after
        // calling it.
        ASSERT_TRUE(cEditorAppWindow::RegisterWindowClass(nullptr));
        ASSERT_TRUE(AppStartup());
        ASSERT_NE(StageWindow, nullptr);
        POINT p;
        ASSERT_TRUE(CurrentStage.GetPlayerPos(p));
        ASSERT_EQ(StageEditState.m_strPath, "data\\brek\\Default.brek_921");
        Pump();
        // Boxes shown during start-up are dropped so they cannot satisfy a row's Named check.
        platform::ClearShownMessageBoxes();
    }

    void StopEditor() {
        // Record sheets close first, then the world map window if it is still alive, then the
        // editor windows; clearing StartupComplete lets the next StartEditor start from scratch.
        if (RecordSheetOpener* opener = InstalledRecordSheetOpener()) opener->CloseAll();
        if (cWorldMapEditor* world = WorldMapEditor(); world && IsWindow(world->hWnd)) DestroyWindow(world->hWnd);
        fixture::DestroyEditorWindows();
        StartupComplete = false;
    }

    // Makes the project folder refuse every change.
    void Refuse(Refusal how) {
        if (how == Refusal::kFullDisk || geteuid() == 0) {
            // The superuser writes through a read-only mode: the seam stands in.
            platform::SetWriteFault(fs::current_path().string(), how == Refusal::kFullDisk ? ENOSPC : EROFS);
            return;
        }
        // Mode 0555 keeps read and search access, so the editor can still open files, while no
        // entry can be added, removed or renamed in those directories.
        for (const auto& e : fs::recursive_directory_iterator("."))
            if (e.is_directory()) chmod(e.path().c_str(), 0555);
        // The recursive iterator never yields "." itself, so the root folder is changed on its
        // own.
        chmod(".", 0555);
    }
    void Allow() {
        // Clears the fault, then gives "." and every directory under it mode 0755 back, so
        // StopEditor and the next row can write again.
        platform::SetWriteFault("");
        chmod(".", 0755);
        for (const auto& e : fs::recursive_directory_iterator("."))
            if (e.is_directory()) chmod(e.path().c_str(), 0755);
    }
};

struct Row {
    // Label for the SCOPED_TRACE line, so a failure shows which save and which refusal.
    const char* what;
    std::function<void()> edit;  // a change in memory, marked as the editor marks it
    std::function<void()> save;  // the save, as the user starts it
    const char* named;           // what a box must name
    std::function<bool()> kept;  // the change and its mark are still there
};

bool Named(const char* name) {
    // A substring match, so a short name such as "Other.brek_921" is also found inside a full
    // path.
    for (const auto& box : platform::ShownMessageBoxes())
        if (box.text.find(name) != std::string::npos) return true;
    return false;
}

const std::vector<Row>& Rows() {
    // Built once, on the first call. Each lambda works on the editor's globals, so it acts on
    // whatever editor StartEditor has just opened.
    static const std::vector<Row> rows = {
        {"上書き保存",
         [] {
             CurrentStage.m_nTimeLimit = 123;
             StageEditState.m_bStageModified = 1;
         },
         [] { Command(stage_editor::kCmdSave); }, "data\\brek\\Default.brek_921",
         [] { return CurrentStage.m_nTimeLimit == 123 && StageEditState.m_bStageModified == 1; }},
        {"名前を付けて保存",
         [] {
             CurrentStage.m_nTimeLimit = 124;
             StageEditState.m_bStageModified = 1;
             // The next file dialog answers with the copied stage. The kept check also requires
             // the current path to stay Default, so a refused Save As must not switch the stage's
             // path.
             platform::ScriptFileDialog({"data\\brek\\Other.brek_921"});
         },
         [] { Command(stage_editor::kCmdSaveAs); }, "Other.brek_921",
         [] {
             return CurrentStage.m_nTimeLimit == 124 && StageEditState.m_bStageModified == 1 &&
                    StageEditState.m_strPath == "data\\brek\\Default.brek_921";
         }},
        {"stage palette",
         [] {
             // This row sets no modified flag, so its kept check looks at the value alone.
             CurrentStage.m_vPaletteBlock.at(0).m_nGraphicNo = 77;
             platform::ScriptFileDialog({"data\\zufa\\P.zufa"});
         },
         [] { Command(stage_editor::kCmdSaveStagePalette); }, "P.zufa",
         [] { return CurrentStage.m_vPaletteBlock.at(0).m_nGraphicNo == 77; }},
        {"common palette",
         [] {
             CommonPalette.m_vBlock.at(0).m_nGraphicNo = 55;
             StageEditState.m_bPaletteModified = 1;
         },
         [] { Command(stage_editor::kCmdSaveCommonPalette); }, "data\\CommonPalette.vazed",
         [] { return CommonPalette.m_vBlock.at(0).m_nGraphicNo == 55 && StageEditState.m_bPaletteModified == 1; }},
        {"test play writes the common palette",
         [] {
             CommonPalette.m_vBlock.at(0).m_nGraphicNo = 56;
             StageEditState.m_bPaletteModified = 1;
             // The player is found (and never started: the write comes first).
             PrjOption.m_nAutoGamePath = 1;
             TestPlayLink.programFolder = TESSALY_GAME_FOLDER;
         },
         [] { Command(stage_editor::kCmdTestPlay); }, "data\\CommonPalette.vazed",
         [] {
             return CommonPalette.m_vBlock.at(0).m_nGraphicNo == 56 && StageEditState.m_bPaletteModified == 1 &&
                    TestPlayFlag == 0;
         }},
        {"database OK",
         [] {
             // Three picture entries, so entry 1, which the kept check reads, exists.
             Database.m_vPicture.resize(3);
             Command(stage_editor::kCmdDatabase);
             cDatabaseWindow* window = DatabaseWindow();
             ASSERT_NE(window, nullptr);
             // A linear search for the picture page's index. PSM_SETCURSEL then brings that page
             // forward so its name edit can be typed into.
             int tab = 0;
             while (tab < static_cast<int>(window->pages.size()) && window->pages[static_cast<std::size_t>(tab)] != window->picturePage)
                 ++tab;
             SendMessage(window->hSheet, PSM_SETCURSEL, static_cast<WPARAM>(tab), 0);
             TypeText(window->picturePage->hWnd, cPicturePage::kName, "cloud");
         },
         [] { platform::UserClick(GetDlgItem(DatabaseWindow()->hSheet, IDOK)); }, "data\\database\\Picture.dat",
         [] {
             // Runs the posted messages first. A sheet that still reports a current page shows
             // that the refused OK left it open, with the typed name kept.
             Pump();
             return Database.m_vPicture.at(1).m_strName == "cloud" && DatabaseWindow() &&
                    SendMessage(DatabaseWindow()->hSheet, PSM_GETCURRENTPAGEHWND, 0, 0) != 0;
         }},
        {"system settings OK",
         [] {
             Command(stage_editor::kCmdSystemSettings);
             ASSERT_NE(SystemSettingsSheet(), nullptr);
             TypeText(SystemSettingsSheet()->Page(0)->hWnd, 1317, "Quest");
         },
         [] { platform::UserClick(GetDlgItem(SystemSettingsSheet()->hSheet, IDOK)); }, "data\\System.dat",
         [] {
             Pump();
             return SystemData.m_strTitle == "Quest" && SystemSettingsSheet() &&
                    SendMessage(SystemSettingsSheet()->hSheet, PSM_GETCURRENTPAGEHWND, 0, 0) != 0;
         }},
        {"project options OK",
         [] {
             Command(stage_editor::kCmdProjectOptions);
             ASSERT_NE(StageWindow->projectOptions, nullptr);
             // Picks choice 1 of the old-stage control, which the kept check reads back as
             // m_nOldStage.
             platform::UserSelect(
                 GetDlgItem(StageWindow->projectOptions->generalPage->hWnd, cProjectOptionGeneralPage::kOldStage), 1);
         },
         [] { platform::UserClick(GetDlgItem(StageWindow->projectOptions->hSheet, IDOK)); }, "data\\PrjOption.dat",
         [] {
             Pump();
             return PrjOption.m_nOldStage == 1 && StageWindow->projectOptions &&
                    SendMessage(StageWindow->projectOptions->hSheet, PSM_GETCURRENTPAGEHWND, 0, 0) != 0;
         }},
        {"world map",
         [] {
             // The world map editor must be open before its own save command can be sent to its
             // window.
             Command(stage_editor::kCmdWorldMap);
             ASSERT_NE(WorldMapEditor(), nullptr);
             WorldMap.m_strName = "Renamed";
             StageEditState.m_bWorldMapModified = 1;
         },
         [] { SendMessage(WorldMapEditor()->hWnd, WM_COMMAND, MAKEWPARAM(world_map::kCmdSave, 0), 0); },
         "data\\WorldMap.dat",
         [] { return WorldMap.m_strName == "Renamed" && StageEditState.m_bWorldMapModified == 1; }},
        {"variable names at exit", [] { GValInfo.at(0).m_strName = "renamed"; }, [] { AppShutdown(); },
         "data\\GValInfo.dat", [] { return GValInfo.at(0).m_strName == "renamed"; }},
    };
    return rows;
}

TEST_F(SaveFailureTest, EverySaveNamesTheFileKeepsTheEditsAndLeavesTheProjectAsItWas) {
    // 2 refusals x 10 rows gives 20 runs, each with a freshly started editor.
    for (Refusal how : {Refusal::kFullDisk, Refusal::kReadOnly}) {
        for (const Row& row : Rows()) {
            SCOPED_TRACE(std::string(row.what) + (how == Refusal::kFullDisk ? " / full disk" : " / read-only"));
            // Refuse and the relative project paths all act on the current folder; a new TempDir,
            // held for the whole iteration, keeps the runs apart.
            TempDir dir;
            StartEditor();
            // Needed because an ASSERT in StartEditor or in a row's lambda returns only from that
            // function, not from the test.
            if (HasFatalFailure()) return;
            row.edit();
            if (HasFatalFailure()) return;
            // Taken after the edit, so files written while the edit opened its windows are part of
            // the baseline and only the refused save is measured.
            const auto before = fixture::FilesUnder({"data", "e_data", "user_data"});
            // Makes sure the snapshot saw the project, so an empty listing cannot make the final
            // comparison pass without checking anything.
            ASSERT_NE(before.count("data/WorldMap.dat"), 0u);
            Refuse(how);
            platform::ClearShownMessageBoxes();
            row.save();
            // Both are read while the folder still refuses writes; several kept checks pump
            // messages, so any follow-up work also meets the refusal.
            const bool named = Named(row.named);
            const bool kept = row.kept();
            Allow();
            EXPECT_TRUE(named) << testing::PrintToString(fixture::BoxTexts());
            EXPECT_TRUE(kept);
            // Equal maps mean the same files with the same bytes: nothing changed, nothing
            // removed, and no stray file beside them.
            EXPECT_EQ(fixture::FilesUnder({"data", "e_data", "user_data"}), before);
            StopEditor();
            fixture::ResetEditorState();
        }
    }
}

// The backup copies only replace the last backup once they are whole: a
// copy that fails leaves the previous backup as it was.
TEST_F(SaveFailureTest, AFailedBackupKeepsThePreviousBackup) {
    TempDir dir;
    fixture::WriteProject();
    fs::create_directories("data_backup");
    testing_support::WriteBytes("data_backup/System.dat", {1, 2, 3});
    platform::SetWriteFault(fs::current_path().string(), ENOSPC);
    EXPECT_FALSE(BackupProjectData(nullptr));
    platform::SetWriteFault("");
    std::vector<std::string> names;
    // generic_string gives forward slashes, so the listing compares equal on any platform.
    for (const auto& e : fs::recursive_directory_iterator("data_backup")) names.push_back(e.path().generic_string());
    EXPECT_EQ(names, std::vector<std::string>{"data_backup/System.dat"});
    EXPECT_EQ(ReadBytes("data_backup/System.dat"), (std::vector<unsigned char>{1, 2, 3}));
    // No half-made copy folder is left behind after the refusal.
    EXPECT_FALSE(fs::exists("data_backup.copying"));
    // With the fault lifted, the same call succeeds and the backup becomes a real copy of the
    // project file.
    EXPECT_TRUE(BackupProjectData(nullptr));
    EXPECT_EQ(ReadBytes("data_backup/System.dat"), ReadBytes("data/System.dat"));
}

}  // namespace
