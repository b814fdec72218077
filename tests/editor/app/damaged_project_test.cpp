// A project whose files were damaged by hand, each in turn, opened through
// the editor's entry: what the editor can do without the file it does, the
// refused file is named in a box and in the report log, and no file is
// written over when the editor ends. Also the locks: a second editor on the
// same project, and the project's user_data that the game player owns.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "editor/app/app_startup.h"
#include "editor/app/editor_app_window.h"
#include "editor/app/stage_edit_state.h"
#include "editor/app/stage_editor_window.h"
#include "editor/dialogs/editor_project.h"
#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "platform/sys/instance_lock.h"
#include "platform/win/message_box.h"
#include "project_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::ReadText;
using testing_support::TempDir;

// The files under a folder with their bytes; with folders, each folder too.
std::map<std::string, std::vector<unsigned char>> Snapshot(const char* top, bool folders = true) {
    std::map<std::string, std::vector<unsigned char>> files;
    if (!fs::exists(top)) return files;
    for (const auto& e : fs::recursive_directory_iterator(top))
        if (e.is_regular_file())
            files[e.path().generic_string()] = ReadBytes(e.path().string());
        else if (folders)
            files[e.path().generic_string() + "/"] = {};
    return files;
}

class DamagedProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixture::ResetEditorState();
        platform::ClearShownMessageBoxes();
        platform::ScriptMessageBoxAnswers({});
    }
    void TearDown() override {
        Clean();
        fixture::ResetEditorState();
    }
    static void Clean() {
        fixture::DestroyEditorWindows();
        StartupComplete = false;
    }
    // The program's entry with a quit waiting: a start that succeeds runs
    // the loop once and the shut-down, with its saves.
    static int RunEditor() {
        PostQuitMessage(5);
        const int code = WinMain(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWNORMAL);
        Clean();
        return code;
    }
    // A project with a stage that is remembered as the last one, and the
    // whole table of variable names, which the end of a run writes back
    // unchanged.
    static void WriteProject() {
        fixture::Options o;
        o.dataStages = {921};
        o.varNames = 1000;
        fixture::WriteProject(o);
        cEditConfig config;
        config.SetDefaults();

        config.m_strLastStage = "data\\brek\\Default.brek_921";
        ASSERT_EQ(config.Save("e_data/EditConfig.dat"), 1);
    }
};

const char* const kHint =
    " の読み込みに失敗しました！\nこのファイルが存在しない場合は「default」フォルダから「data」フォルダへ同名のファイルを"
    "コピーして下さい。";
const char* const kLoadFailed =
    "プロジェクトのロードに失敗しました！フォルダやファイルの位置や名称が変更された可能性があります！";

TEST_F(DamagedProjectTest, EachTruncatedFileIsNamedAndNeverWrittenOver) {
    struct Case {
        const char* file;   // as the editor names it
        bool required;      // the start ends without it
    } cases[] = {
        {"data\\GValInfo.dat", true},
        {"data\\database\\AnimeSet.dat", true},
        {"data\\database\\Anime.dat", true},
        {"data\\database\\Bmp_CharaExc.dat", true},
        {"data\\database\\SwordType.dat", true},
        {"data\\database\\Effect.dat", true},
        {"data\\database\\CharaEffect.dat", true},
        {"data\\database\\ScrEffect.dat", true},
        {"data\\database\\Picture.dat", true},
        {"data\\database\\Sound.dat", true},
        {"data\\database\\Bgm.dat", true},
        {"data\\System.dat", true},
        {"data\\PrjOption.dat", true},
        {"data\\CommonPalette.vazed", true},
        {"data\\WorldMap.dat", true},
        // Without these the editor opens: defaults, and no stage open.
        {"e_data\\EditConfig.dat", false},
        {"data\\brek\\Default.brek_921", false},
    };
    for (const Case& c : cases) {
        for (int keep : {0, 2}) {  // nothing left, or half
            std::string native = c.file;
            for (char& ch : native)
                if (ch == '\\') ch = '/';
            SCOPED_TRACE(native + (keep ? " cut to half" : " emptied"));
            TempDir dir;
            WriteProject();
            auto bytes = ReadBytes(native);
            ASSERT_GT(bytes.size(), 8u);
            bytes.resize(keep ? bytes.size() / 2 : 0);
            testing_support::WriteBytes(native, bytes);
            const auto data = Snapshot("data", false);
            platform::ClearShownMessageBoxes();
            testing::internal::CaptureStderr();
            const int code = RunEditor();
            testing::internal::GetCapturedStderr();
            const auto boxes = fixture::BoxTexts();
            const std::string report = ReadText("Report_Editor.txt");
            if (c.required) {
                EXPECT_EQ(code, kExitStartupFailed);
                const std::string named = std::string(c.file) + kHint;
                EXPECT_EQ(boxes, (std::vector<std::string>{named, kLoadFailed}));
                EXPECT_NE(report.find(named), std::string::npos);
            } else {
                EXPECT_EQ(code, 5);
                EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
                EXPECT_EQ(StageEditState.m_bStageOpen, 0);
                // Named in the report log only.
                EXPECT_NE(report.find(c.file), std::string::npos) << report;
            }
            // Nothing of the project was written, the refused file least of all.
            EXPECT_EQ(ReadBytes(native), bytes);
            EXPECT_TRUE(Snapshot("data", false) == data);
            fixture::ResetEditorState();
        }
    }
}

// The editor's settings file written by a newer editor is refused and kept;
// a missing one is made at the end of the run.
TEST_F(DamagedProjectTest, ARefusedSettingsFileIsKeptAndAMissingOneIsMade) {
    TempDir dir;
    WriteProject();
    std::vector<unsigned char> newer = ReadBytes("e_data/EditConfig.dat");
    newer[0] = 0xFF;  // data version 1023
    newer[1] = 0x03;
    testing_support::WriteBytes("e_data/EditConfig.dat", newer);
    EXPECT_EQ(RunEditor(), 5);
    EXPECT_EQ(StageEditState.m_bStageOpen, 0);
    EXPECT_EQ(ReadBytes("e_data/EditConfig.dat"), newer);
    EXPECT_NE(ReadText("Report_Editor.txt").find("e_data\\EditConfig.dat"), std::string::npos);

    fs::remove("e_data/EditConfig.dat");
    fixture::ResetEditorState();
    EXPECT_EQ(RunEditor(), 5);
    cEditConfig written;
    EXPECT_EQ(written.Load("e_data/EditConfig.dat"), 1);
}

// A second editor on the same project is told and ends before it reads or
// writes anything; on another project it runs. The first editor's lock is
// held here by a lock object of the same kind.
TEST_F(DamagedProjectTest, ASecondEditorOnTheSameProjectIsRefused) {
    TempDir other;
    const std::string otherProject = other.Path();
    WriteProject();
    TempDir dir;
    WriteProject();
    platform::InstanceLock firstEditor(platform::UserLockPath(kEditorMutexName));
    platform::InstanceLock firstProject(platform::UserFolderLockPath(kEditorMutexName, "."));
    ASSERT_TRUE(firstEditor.TryAcquire());
    ASSERT_TRUE(firstProject.TryAcquire());
    const auto data = Snapshot("data");
    const auto editorData = Snapshot("e_data");

    platform::ScriptMessageBoxAnswers({IDYES});
    EXPECT_EQ(RunEditor(), kExitNormal);
    const auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "二重起動");
    EXPECT_EQ(boxes[1].caption, "二重起動");
    EXPECT_EQ(boxes[1].text, kProjectInUseText);
    EXPECT_EQ(Snapshot("data"), data);
    EXPECT_EQ(Snapshot("e_data"), editorData);
    EXPECT_TRUE(firstProject.Held());

    // The same folder by another name is the same project.
    fs::create_directory_symlink(dir.Path(), otherProject + "/link");
    EXPECT_EQ(platform::UserFolderLockPath(kEditorMutexName, otherProject + "/link"), firstProject.Path());
    EXPECT_NE(platform::UserFolderLockPath(kEditorMutexName, otherProject), firstProject.Path());

    // Another project: the double-start question only, and the editor runs.
    fs::current_path(otherProject);
    platform::ClearShownMessageBoxes();
    platform::ScriptMessageBoxAnswers({IDYES});
    EXPECT_EQ(RunEditor(), 5);
    EXPECT_EQ(platform::ShownMessageBoxes().size(), 1u);
    fs::current_path(dir.Path());
    // Its lock went with it: the first project's stays held.
    platform::InstanceLock again(platform::UserFolderLockPath(kEditorMutexName, otherProject));
    EXPECT_TRUE(again.TryAcquire());
    EXPECT_TRUE(firstProject.Held());
}

// The game player owns the project's user_data (its lock, saves, options);
// the editor writes no file there, whether or not a player runs (it only
// makes the empty folders of the project's layout, as the player does).
TEST_F(DamagedProjectTest, TheEditorLeavesThePlayersUserDataAlone) {
    TempDir dir;
    WriteProject();
    fs::create_directories("user_data/story");
    testing_support::WriteBytes("user_data/Option.dat", {0x99, 0x03, 0, 0, 1});
    testing_support::WriteBytes("user_data/story/Story1.dat", {0x99, 0x03, 0, 0, 2});
    platform::InstanceLock player("user_data/ゲーム.lock");
    ASSERT_TRUE(player.TryAcquire());
    const auto before = Snapshot("user_data", false);
    ASSERT_EQ(before.size(), 3u);  // the lock and two files
    EXPECT_EQ(RunEditor(), 5);
    EXPECT_EQ(Snapshot("user_data", false), before);
    EXPECT_TRUE(player.Held());
}

}  // namespace
