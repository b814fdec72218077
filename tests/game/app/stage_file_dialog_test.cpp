// The file selection dialog in its three modes, answered by the headless
// common dialog.
#include "game/app/stage_file_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/state/ini_data.h"
#include "platform/win/common_dialogs.h"
#include "platform/win/dialog.h"
#include "support/temp_dir.h"

namespace {

using Filters = std::vector<std::pair<std::string, std::string>>;

// Fixture that saves IniData.English before each test and puts it back afterwards, because the
// mode cases switch it. It also clears the dialog script queue, so answers left by an earlier test
// cannot be used here.
class FileSelectTest : public ::testing::Test {
protected:
    void SetUp() override {
        english_ = IniData.English;
        platform::ClearDialogScripts();
    }
    void TearDown() override { IniData.English = english_; }
    int english_ = 0;
    // Temporary folder for the file that the open-mode cases answer with.
    testing_support::TempDir dir;
};

}  // namespace

// Each case pairs a mode (0 stage, 1 replay, 2 save) and a language setting with the exact request
// the headless dialog must receive: title, starting folder, default extension, filters and the
// save flag.
TEST_F(FileSelectTest, EachModeAsksForItsFilesInItsFolder) {
    struct Case {
        const char* name;
        int mode, english;
        std::string title, folder, ext;
        Filters filters;
        bool save;
    };
    // Each filter is a pair of shown label and pattern. Loading a stage accepts both extension
    // families, loading a replay accepts only replays, and saving offers only the one versioned
    // extension.
    const Filters stage = {{"StageFile ( *.brek_*;*.yolm_* )", "*.brek_*;*.yolm_*"}};
    const Filters replay = {{"ReplayFile ( *.yolm_* )", "*.yolm_*"}};
    const Filters saved = {{"ReplayFile ( *.yolm_921 )", "*.yolm_921"}};
    const Case cases[] = {
        // The common dialogs take code page 932: "ステージファイルの読み込み",
        // "リプレイファイルの読み込み", "リプレイファイルの保存".
        {"stage", 0, 0,
         "\x83\x58\x83\x65\x81\x5b\x83\x57\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd",
         "data\\brek\\", "", stage, false},
        {"stage, English", 0, 1, "load stage file", "data\\brek\\", "", stage, false},
        {"replay", 1, 0,
         "\x83\x8a\x83\x76\x83\x8c\x83\x43\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd",
         "user_data\\yolm", "", replay, false},
        {"replay, English", 1, 1, "load replay file", "user_data\\yolm", "", replay, false},
        {"save", 2, 0, "\x83\x8a\x83\x76\x83\x8c\x83\x43\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x95\xdb\x91\xb6",
         "user_data\\yolm\\", "yolm_921", saved, true},
        {"save, English", 2, 1, "save replay file", "user_data\\yolm\\", "yolm_921", saved, true},
    };
    for (const Case& c : cases) {
        IniData.English = c.english;
        // The open dialogs want an existing file.
        const std::string existing = dir.Path() + "/chosen.brek_921";
        testing_support::WriteBytes(existing, {1});
        // The save case answers with a path that is never created, because only the open dialogs
        // check that the file exists.
        const std::string answer = c.save ? "/tmp/chosen.yolm_921" : existing;
        platform::ScriptFileDialog({answer});
        // path works both ways: it carries the proposed name into the dialog and receives the
        // chosen path back.
        std::string path = "proposed.yolm_921";
        EXPECT_TRUE(RunFileSelect(c.mode, path)) << c.name;
        EXPECT_EQ(path, answer) << c.name;
        // The headless dialog keeps the last request, so its fields can be checked after the call
        // returns.
        const platform::OpenFileRequest r = platform::LastFileDialogRequest();
        EXPECT_EQ(r.title, c.title) << c.name;
        EXPECT_EQ(r.initialDir, c.folder) << c.name;
        EXPECT_EQ(r.defaultExt, c.ext) << c.name;
        EXPECT_EQ(r.filters, c.filters) << c.name;
        EXPECT_EQ(r.save, c.save) << c.name;
        // Only the save dialog starts with the proposed name.
        EXPECT_EQ(r.initialName, c.save ? "proposed.yolm_921" : "") << c.name;
    }
}

// An empty script is a cancel. For every mode, RunFileSelect returns false and clears path instead
// of leaving the proposed name in it.
TEST_F(FileSelectTest, CancellingLeavesAnEmptyPath) {
    for (int mode : {0, 1, 2}) {
        platform::ScriptFileDialog({});
        std::string path = "proposed.yolm_921";
        EXPECT_FALSE(RunFileSelect(mode, path)) << mode;
        EXPECT_EQ(path, "") << mode;
    }
    // An open dialog refuses a file that does not exist.
    platform::ScriptFileDialog({"/nonexistent/stage.brek_921"});
    std::string path;
    EXPECT_FALSE(RunFileSelect(kSelectStage, path));
    EXPECT_EQ(path, "");
}

// A 300-character proposal does not fit the name buffer, so the request carries no initial name at
// all rather than a cut one. The answer still replaces path.
TEST_F(FileSelectTest, AProposedNameTooLongForTheBufferIsNotCut) {
    platform::ScriptFileDialog({"/tmp/short.yolm_921"});
    std::string path(300, 'p');
    EXPECT_TRUE(RunFileSelect(kSaveReplay, path));
    EXPECT_EQ(platform::LastFileDialogRequest().initialName, "");
    EXPECT_EQ(path, "/tmp/short.yolm_921");
}
