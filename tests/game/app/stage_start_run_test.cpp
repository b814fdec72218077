// Stage starts from files in the running game player: a stage named on the
// command line or by FreeStage, and stages and replays chosen in the file
// dialog through the window thread, with the real stage start and dialog.
#include <atomic>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/app_flags.h"
#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/window/window_system.h"
#include "game/app/empty_scene.h"
#include "game/app/game_startup.h"
#include "game/app/main_window.h"
#include "game/records/stage_data.h"
#include "game/scenes/replay_file.h"
#include "game/scenes/replay_log.h"
#include "game/scenes/stage_scene.h"
#include "game/scenes/title_scene.h"
#include "game/state/input.h"
#include "game/state/game_objects.h"
#include "game/state/ini_data.h"
#include "game/state/request_services.h"
#include "game/state/requests.h"
#include "game/state/save_data.h"
#include "game/state/scene_manager.h"
#include "game/state/shell_flags.h"
#include "platform/gfx/display.h"
#include "platform/win/common_dialogs.h"
#include "platform/win/message_box.h"
#include "support/temp_dir.h"
#include "game_player_run_fixture.h"
#include "tools/game_screenshot/minimal_project.h"

namespace {

using game_test::ScriptScene;

// A 20 x 15 stage with a player, named name.
void WriteStage(const std::string& path, const char* name) {
    // Parent folders are created first, so Save can write into a fresh project folder.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    cStageData s;
    s.SetDefaults();
    // After the resize, the block, character and item layers are reset to one entry per cell so
    // they match the new 20 x 15 size.
    s.SetSize(20, 15, 0, 0);
    s.ResetBlocks(s.CellCount());
    s.ResetCharas(s.CellCount());
    s.ResetItems(s.CellCount());
    cEdChara player;
    player.SetDefaults();
    player.m_nGraphicNo = 1;
    player.m_cControl = 0;
    // The cell index is the row shifted by m_nPitchShift plus the column, which puts the player at
    // column 2 of row 12.
    s.m_vChara.Set(static_cast<std::size_t>((12 << s.m_nPitchShift) + 2), player);
    s.m_strName = name;
    // Save returns 1 on success. ASSERT_EQ returns only from this helper, so the calling test goes
    // on with the failure recorded.
    ASSERT_EQ(s.Save(path.c_str()), 1);
}

// The title as the player meets it, with the input word of each frame
// taken from a script (after the frame's own input poll).
class DrivenTitle : public cTitleScene {
public:
    // One frame of scripted input: the button word and the direction word written into the first
    // input slot.
    struct Input {
        int buttons, directions;
    };
    explicit DrivenTitle(std::vector<Input> inputs) : inputs_(std::move(inputs)) {}
    void Frame() override {
        // Frames past the end of the script get zero input, so the title idles. frame_ counts
        // calls to this Frame only.
        const Input in = frame_ < inputs_.size() ? inputs_[frame_] : Input{0, 0};
        ++frame_;
        VectorAt(InputVec, 0).m_nButtons = static_cast<std::int16_t>(in.buttons);
        VectorAt(InputVec, 0).m_nDirections = static_cast<std::int16_t>(in.directions);
        cTitleScene::Frame();
    }

private:
    std::vector<Input> inputs_;
    std::size_t frame_ = 0;
};

// The title's pictures.
void WriteTitlePictures() {
    game_test::WriteBitmap("bmp/Title.bmp", 640, 480, 4);
    game_test::WriteBitmap("bmp/GameMode.bmp", 64, 224, 5);
    game_test::WriteBitmap("bmp/Accessory.bmp", 128, 64, 6);
    game_test::WriteBitmap("bmp/Window.bmp", 64, 64, 7);
}

// Gathers the text of every message box shown during the run, in order, so a test can compare the
// whole sequence at once.
std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : platform::ShownMessageBoxes()) texts.push_back(box.text);
    return texts;
}

class StageStartRunTest : public game_test::GamePlayerRunTest {
protected:
    // The global LoadedStage and SaveData are captured after the base set-up and restored in
    // TearDown, because every run overwrites them.
    void SetUp() override {
        GamePlayerRunTest::SetUp();
        savedStage = LoadedStage;
        savedSave = SaveData;
        // The real stage start and dialog; every scene is the script.
        InstallGameScenes();
        ScriptEveryScene();
    }
    void TearDown() override {
        GamePlayerRunTest::TearDown();
        LoadedStage = savedStage;
        SaveData = savedSave;
    }

    cStageData savedStage;
    cSaveData savedSave;
};

}  // namespace

// Two versions of s.brek exist. The command line names the stage without a version suffix, and the
// run must load the _921 file ("newest"), enter the stage scene in mode 3 and give 999999 lives.
TEST_F(StageStartRunTest, TheNewestVersionOfACommandLineStageIsPlayedWithInfiniteLives) {
    game_test::WriteGameProject();
    WriteStage("data/brek/s.brek_100", "older");
    WriteStage("data/brek/s.brek_921", "newest");
    // The script runs on every frame of the script scene. Posting WM_CLOSE on frame 2 ends the run
    // after the stage has started.
    script = [](int frame) {
        if (frame == 2) PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
    };
    // The argument is quoted the way a shell passes a path. Run returns 0 on a normal close.
    EXPECT_EQ(Run(SW_SHOW, "\"data\\brek\\s.brek\""), 0);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(LoadedStage.m_strName, "newest");
    EXPECT_EQ(SceneManager.current, kSceneStage);
    EXPECT_EQ(SceneManager.gameMode, 3);
    EXPECT_EQ(StageFromFileFlag.load(), 1);
    EXPECT_EQ(SaveData.m_nStartLives, 999999);
    EXPECT_EQ(SaveData.m_nLives, 999999);
    EXPECT_EQ(SaveData.m_nStage, 1);
    EXPECT_EQ(SaveData.m_nArea, 1);
    // The stage base is the named path with its extension word removed but the dot kept:
    // "data\\brek\\s.brek" becomes "data\\brek\\s.".
    EXPECT_EQ(SaveData.m_sStageBase, "data\\brek\\s.");
}

TEST_F(StageStartRunTest, AFreeStageFromSystemIniIsPlayedAtStart) {
    // FreeStage names the stage without a version suffix, and the _921 file is found from that
    // name, just as for a command-line stage.
    game_test::WriteGameProject("Direct3D=1\nWindowMode=1\nFreeStage=data\\brek\\open.brek\nExit\n");
    WriteStage("data/brek/open.brek_921", "opening");
    script = [](int frame) {
        if (frame == 2) PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(Run(SW_SHOWNORMAL, ""), 0);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(LoadedStage.m_strName, "opening");
    EXPECT_EQ(SceneManager.current, kSceneStage);
    EXPECT_EQ(SaveData.m_nLives, 999999);
}

// Six requests go through the window thread, one per frame: stage loads on frames 2 to 5 and
// replay loads on frames 6 and 7. Each request uses the next queued dialog answer.
TEST_F(StageStartRunTest, StagesAndReplaysChosenInTheDialogAreLoadedOrReportedAndTheGameGoesOn) {
    game_test::WriteGameProject();
    WriteStage("data/brek/a.brek_921", "chosen");
    WriteStage("data/brek/b.brek_921", "newer of b");
    WriteStage("data/brek/b.brek_100", "exact b");
    testing_support::WriteBytes("data/brek/bad.brek_921", {1, 2, 3});
    {
        // Builds a replay of a 22 x 15 stage named "replayed". The working stage and the settings
        // are passed as separate copies of the same stage.
        cStageData working;
        working.SetDefaults();
        working.SetSize(22, 15, 0, 0);
        working.ResetBlocks(working.CellCount());
        working.ResetCharas(working.CellCount());
        working.ResetItems(working.CellCount());
        working.m_strName = "replayed";
        cStageData settings = working;
        cReplayLog log;
        // Seed 31 with one recorded entry. The seed is checked after the run to show that loading
        // replaced the global ReplayLog.
        log.m_nSeed = 31;
        log.Record(2, 0);
        cSaveData snapshot;
        snapshot.Reset(0);
        snapshot.m_nScore = 55;
        std::filesystem::create_directories("user_data/yolm");
        ASSERT_EQ(SaveReplayFile(log, "user_data/yolm/r.yolm_921", working, settings, snapshot), 1);
    }
    const std::string root = dir.Path() + "/";
    // Answers are queued in the order the requests use them. The empty list is a cancel.
    platform::ScriptFileDialog({root + "data/brek/a.brek_921"});
    platform::ScriptFileDialog({});
    platform::ScriptFileDialog({root + "data/brek/b.brek_100"});
    platform::ScriptFileDialog({root + "data/brek/bad.brek_921"});
    platform::ScriptFileDialog({root + "user_data/yolm/r.yolm_921"});
    platform::ScriptFileDialog({root + "data/brek/a.brek_921"});  // not a replay
    std::vector<int> results;
    std::vector<std::string> names;
    script = [&](int frame) {
        if (frame >= 2 && frame <= 5) {
            results.push_back(RequestLoadStageFile());
            // The name is recorded after every request, so a failed load shows the previous stage
            // still loaded.
            names.push_back(LoadedStage.m_strName);
        }
        if (frame >= 6 && frame <= 7) {
            results.push_back(RequestLoadReplay());
            names.push_back(CurrentStage.m_strName);
        }
        if (frame == 9) PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(Run(SW_SHOWNORMAL, ""), 0);
    // Chosen, cancelled, chosen exactly as named, damaged; a replay, a stage
    // file offered as a replay.
    EXPECT_EQ(results, (std::vector<int>{1, 0, 1, 0, 1, 0}));
    // Each failure repeats the name before it ("chosen" after the cancel, "exact b" after the
    // damaged file, "replayed" after the stage offered as a replay), so a failed load leaves the
    // loaded data unchanged.
    EXPECT_EQ(names, (std::vector<std::string>{"chosen", "chosen", "exact b", "exact b", "replayed", "replayed"}));
    // StopFlag stays 0 and at least 9 frames ran, so neither a failure nor a cancel stops the
    // game.
    EXPECT_EQ(StopFlag.load(), 0);
    EXPECT_GE(ScriptScene::frames.load(), 9);
    EXPECT_EQ(ReplayLog.m_nSeed, 31);
    EXPECT_EQ(CurrentStage.m_strPath, root + "user_data/yolm/r.yolm_921");
    // The damaged stage is reported with a relative, backslashed path, while the bad replay is
    // reported with the absolute path the dialog returned.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "ステージファイル .\\data\\brek\\bad.brek_921 の読み込みに失敗しました！",
                              "リプレイファイル " + root + "data/brek/a.brek_921 の読み込みに失敗しました！"}));
}

// The title is driven by DrivenTitle. The broken file is queued first, so the first confirmation
// fails and the second one plays.
TEST_F(StageStartRunTest, TheTitlesFreeModePlaysTheStageChosenInTheDialog) {
    game_test::WriteGameProject();
    WriteTitlePictures();
    WriteStage("data/brek/free.brek_921", "free stage");
    testing_support::WriteBytes("data/brek/broken.brek_921", {1, 2, 3});
    const std::string root = dir.Path() + "/";
    platform::ScriptFileDialog({root + "data/brek/broken.brek_921"});
    platform::ScriptFileDialog({root + "data/brek/free.brek_921"});

    // After the 11 frames of the fade-in: three steps down to "フリー", a
    // confirmation that meets the damaged file, and one that plays.
    std::vector<DrivenTitle::Input> inputs(11, {0, 0});
    for (int i = 0; i < 3; ++i) {
        // Every direction press is followed by an empty frame, so the next press counts as a new
        // one.
        inputs.push_back({0, 8});
        inputs.push_back({0, 0});
    }
    // Button word 1 confirms. The empty frame between the two confirmations makes the second one a
    // fresh press after the failure box.
    inputs.push_back({1, 0});
    inputs.push_back({0, 0});
    inputs.push_back({1, 0});
    std::atomic<int> titleMode{-1};
    std::atomic<int> nextScene{-1};
    // Only frame 1 of the scene after the title acts: it records which scene and mode the title
    // chose, then asks to close.
    script = [&](int frame) {
        if (frame != 1) return;
        nextScene = SceneManager.current;
        titleMode = SceneManager.gameMode;
        PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
    };
    // The factory gives the title its scripted input and turns every other scene into the script
    // scene.
    game::SetSceneFactory([&](int type) -> cScene* {
        if (type == kSceneTitle) return new (std::nothrow) DrivenTitle(inputs);
        return new (std::nothrow) ScriptScene(&script);
    });
    // Closing from stage play asks first.
    platform::ScriptMessageBoxAnswers({IDYES});
    EXPECT_EQ(Run(SW_SHOWNORMAL, ""), 0);
    platform::ScriptMessageBoxAnswers({});
    EXPECT_EQ(nextScene.load(), kSceneStage);
    EXPECT_EQ(titleMode.load(), 3);
    EXPECT_EQ(SceneManager.saveMode, 2);
    EXPECT_EQ(SceneManager.previous, kSceneTitle);
    EXPECT_EQ(LoadedStage.m_strName, "free stage");
    EXPECT_EQ(SaveData.m_nStage, 1);
    EXPECT_EQ(SaveData.m_nLives, 999999);  // the free mode's infinite lives
    EXPECT_EQ(StopFlag.load(), 0);
    // The boxes show the broken file's failure first, then the close question, so the failed
    // confirmation left the title running for the second.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "ステージファイル .\\data\\brek\\broken.brek_921 の読み込みに失敗しました！",
                              "終了しますか？\n"}));
}
