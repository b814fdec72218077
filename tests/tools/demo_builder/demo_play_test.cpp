// The demo played whole by the game player on the headless window system:
// its own start-up, scenes and stage play, with a deterministic autopilot
// at the keyboard.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/app_flags.h"
#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/window/window_system.h"
#include "game/app/game_startup.h"
#include "game/app/main_window.h"
#include "game/records/project_paths.h"
#include "game/records/stage_data.h"
#include "game/scenes/stage_scene.h"
#include "game/scenes/stage_select_scene.h"
#include "game/scenes/title_scene.h"
#include "game/state/game_objects.h"
#include "game/state/ini_data.h"
#include "game/state/request_services.h"
#include "game/state/save_data.h"
#include "game/state/scene_manager.h"
#include "game/state/shell_flags.h"
#include "platform/gfx/display.h"
#include "platform/input/keyboard_state.h"
#include "platform/sys/clock.h"
#include "platform/win/message_box.h"
#include "support/temp_dir.h"
#include "tools/demo_builder/demo_project.h"
#include "tools/demo_builder/demo_stages.h"
#include "tools/demo_play/unattended_boxes.h"
#include "tools/demo_play/walkthrough.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The demo written into a fresh folder, made the current folder, and the
// game player's globals as a fresh process has them.
class DemoPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataVersion = kCurrentDataVersion;
        ASSERT_TRUE(demo::WriteDefaultData("default"));
        ASSERT_TRUE(demo::WriteDemoProject("demo"));
        fs::current_path("demo");
        ResetPlayer();
    }
    void TearDown() override {
        game::SetSceneFactory(nullptr);
        game::SetInputPoll(nullptr);
        game::Services() = RequestServices();
        platform::ReleaseAllKeys();
        StopFlag = 0;
        game::ResetShellFlags();
        engine::ResetRendererForTest();
        fs::current_path(dir.Path());
    }

    // The game player's globals as a fresh process has them.
    void ResetPlayer() { demo::ResetGamePlayer(); }
    void WriteIni(const std::string& freeStage) {
        std::ofstream ini("System.ini", std::ios::binary | std::ios::trunc);
        ini << "Direct3D=1\nWindowMode=1\nBpp=0\nVSync=1\nShowFps=0\n";
        if (!freeStage.empty()) ini << "FreeStage=" << freeStage << "\n";
        ini << "Exit\n";
    }

    // Runs the game player with the walkthrough at the keyboard until `done`
    // says the walk has gone far enough.
    int Play(demo::Walkthrough& walk, std::function<bool()> done, std::function<void()> setup = nullptr) {
        // Frames follow one another without waiting for the wall clock.
        platform::SetManualClock(true, 1000);
        const int code = demo::RunGamePlayer([&] {
            demo::Keys keys;
            const bool goesOn = walk.Frame(keys) && !done();
            demo::PressKeys(keys);
            return goesOn;
        }, setup);
        platform::SetManualClock(false);
        return code;
    }
    // No message box was shown (but the confirmation of closing the window
    // during play, when expected) and the report log has no error.
    void ExpectCleanRun(bool quitConfirmed = false) {
        std::vector<std::string> boxes;
        for (const auto& box : platform::ShownMessageBoxes()) boxes.push_back(box.caption + "|" + box.text);
        EXPECT_EQ(boxes, quitConfirmed ? std::vector<std::string>{"終了確認|終了しますか？\n"} : std::vector<std::string>{});
        const std::string report = ReadFile("Report_Game.txt");
        EXPECT_EQ(report.find("err"), std::string::npos) << report;
        EXPECT_EQ(report.find("失敗"), std::string::npos) << report;
        EXPECT_EQ(StopFlag.load(), 0);
    }

    testing_support::TempDir dir;
};

TEST_F(DemoPlayTest, NewGameFromTheTitleThroughTheWorldMapToTheFirstStagesClear) {
    WriteIni("");
    // The walk ends on the world map: closing the window is confirmed.
    platform::ScriptMessageBoxAnswers({IDYES});
    demo::Walkthrough walk;
    EXPECT_EQ(Play(walk, [] { return false; }), 0);
    EXPECT_EQ(walk.Reached(), demo::Walkthrough::kBackOnMap);
    EXPECT_LT(walk.FrameOf(demo::Walkthrough::kTitle), walk.FrameOf(demo::Walkthrough::kWorldMap));
    EXPECT_LT(walk.FrameOf(demo::Walkthrough::kWorldMap), walk.FrameOf(demo::Walkthrough::kPlaying));
    EXPECT_LT(walk.FrameOf(demo::Walkthrough::kPlaying), walk.FrameOf(demo::Walkthrough::kCleared));
    ASSERT_FALSE(walk.Play().empty());
    EXPECT_EQ(walk.Play().back().hp, 3);
    EXPECT_GT(walk.Play().back().x, (60 + 10 - 2) * 32);
    // World 1 is cleared, world 2 not yet.
    ASSERT_GT(SaveData.m_vSwitches.size(), 2u);
    EXPECT_EQ(SaveData.m_vSwitches[1], 1);
    EXPECT_EQ(SaveData.m_vSwitches[2], 0);
    ExpectCleanRun(true);
}

// The title menu panel lies at (192, 240), 226 x 226 dots for the demo's 7
// entries of at most 6 characters: a black frame one dot wide and the window
// picture's dark blue inside it to the frame on every side. The dots miss
// the texts and the cursor on whatever row it stands (its arrow leaves the
// first four columns of its 32-dot cell clear).
TEST_F(DemoPlayTest, TheTitleMenuPanelIsWindowToItsFrameOnEverySide) {
    WriteIni("");
    demo::Walkthrough walk;
    // Looked at after the fade, closed before the walk chooses.
    auto shown = [&] {
        const int title = walk.FrameOf(demo::Walkthrough::kTitle);
        return title >= 0 && walk.FrameCount() >= title + 90;
    };
    EXPECT_EQ(Play(walk, shown), 0);
    EXPECT_EQ(walk.Reached(), demo::Walkthrough::kTitle);
    const platform::gfx::Frame& frame = platform::gfx::LastFrame();
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    constexpr std::uint32_t kWindow = 0x102080, kFrame = 0x000000;
    struct Dot {
        int x, y;
        std::uint32_t colour;
    };
    const Dot dots[] = {
        {192, 240, kFrame}, {417, 240, kFrame}, {192, 465, kFrame}, {417, 465, kFrame},  // frame corners
        {300, 240, kFrame}, {300, 465, kFrame}, {192, 352, kFrame}, {417, 352, kFrame},  // frame edges
        {416, 241, kWindow}, {193, 464, kWindow}, {416, 464, kWindow},                  // inner corners
        {300, 464, kWindow}, {416, 352, kWindow}, {193, 352, kWindow},                  // inner edges
        {392, 352, kWindow}, {372, 384, kWindow},                                       // middle
    };
    for (const Dot& d : dots) EXPECT_EQ(frame.At(d.x, d.y), d.colour) << d.x << "," << d.y;
    // Outside the frame the title picture: sky above the hills.
    EXPECT_EQ(frame.At(191, 300), 0x78B8F8u);
    EXPECT_EQ(frame.At(418, 300), 0x78B8F8u);
    ExpectCleanRun();
}

// The window system's boxes wait for a person; unattended, none reaches it:
// the walk that ends during play closes the game, its question answered.
TEST_F(DemoPlayTest, AnUnattendedWalkEndingDuringPlayClosesWithoutAskingThePlayer) {
    struct Restore {
        ~Restore() { platform::SetMessageBoxBackend({}); }
    } restore;
    std::atomic<int> asked{0};
    // Stands in for the real boxes; it answers so that a fault ends the run.
    platform::SetMessageBoxBackend([&](HWND, const std::string&, const std::string&, UINT) {
        ++asked;
        return IDYES;
    });
    demo::AnswerBoxesUnattended();
    WriteIni("");
    demo::Walkthrough walk;
    auto played = [&] { return walk.Play().size() >= 30; };
    EXPECT_EQ(Play(walk, played), 0);
    EXPECT_EQ(walk.Reached(), demo::Walkthrough::kPlaying);
    EXPECT_EQ(asked.load(), 0);
    EXPECT_TRUE(demo::UnexpectedBoxes().empty());
    ExpectCleanRun(true);
}

TEST_F(DemoPlayTest, UnexpectedBoxesAreAllButTheQuestionOnClosing) {
    demo::AnswerBoxesUnattended();
    MessageBoxA(nullptr, "終了しますか？\n", "終了確認", MB_YESNO);
    MessageBoxA(nullptr, "ファイルがありません", "エラー", MB_OK);
    MessageBoxA(nullptr, "Would you like to quit?\n", "End confirmation", MB_YESNO);
    MessageBoxA(nullptr, "保存しますか？\n", "終了確認", MB_YESNO);
    EXPECT_EQ(demo::UnexpectedBoxes(),
              (std::vector<std::string>{"エラー|ファイルがありません", "終了確認|保存しますか？\n"}));
    demo::AnswerBoxesUnattended();
    EXPECT_TRUE(demo::UnexpectedBoxes().empty());
}

TEST_F(DemoPlayTest, FirstStageStartedFromFreeStageIsPlayedToItsGoal) {
    WriteIni("data\\brek\\world1-1.brek_921");
    demo::Walkthrough walk;
    walk.frameLimit = 60 * 60;
    EXPECT_EQ(Play(walk, [&] { return walk.Reached() == demo::Walkthrough::kCleared; }), 0);
    EXPECT_EQ(walk.Reached(), demo::Walkthrough::kCleared);
    ASSERT_FALSE(walk.Play().empty());
    // Never hit, and at the goal four cells from the right end.
    EXPECT_EQ(walk.Play().back().hp, 3);
    EXPECT_GT(walk.Play().back().x, (60 + 10 - 2) * 32);
    ExpectCleanRun();
}

TEST_F(DemoPlayTest, AReplaySavedWithF1PlaysBackFrameForFrame) {
    constexpr int kFrames = 300;
    WriteIni("data\\brek\\world1-1.brek_921");
    std::string saved;
    // The save dialog takes the proposed name.
    auto acceptName = [&] {
        game::Services().chooseFile = [&](int mode, std::string& path) {
            if (mode != 2) return false;
            saved = path;
            return true;
        };
    };
    demo::Walkthrough played;
    played.saveReplayAt = kFrames;
    EXPECT_EQ(Play(played, [&] { return static_cast<int>(played.Play().size()) > kFrames + 30; }, acceptName), 0);
    ASSERT_FALSE(saved.empty());
    EXPECT_NE(saved.find("yolm"), std::string::npos) << saved;
    ASSERT_GT(static_cast<int>(played.Play().size()), kFrames);
    ExpectCleanRun();

    // From the title's replay entry, the file chosen in the dialog.
    ResetPlayer();
    WriteIni("");
    // The walk ends during play: closing the window is confirmed.
    platform::ScriptMessageBoxAnswers({IDYES});
    auto chooseSaved = [&] {
        game::Services().chooseFile = [&](int mode, std::string& path) {
            if (mode != 1) return false;
            path = saved;
            return true;
        };
    };
    demo::Walkthrough replayed;
    replayed.titleChoice = 4;
    replayed.replayFrames = kFrames;
    replayed.frameLimit = 60 * 60;
    EXPECT_EQ(Play(replayed, [] { return false; }, chooseSaved), 0);
    ASSERT_EQ(static_cast<int>(replayed.Play().size()), kFrames);
    const std::vector<demo::PlayRecord> first(played.Play().begin(), played.Play().begin() + kFrames);
    EXPECT_EQ(replayed.Play(), first);
    EXPECT_GT(first.back().x, first.front().x + 400);
    ExpectCleanRun(true);
}

// "チャレンジ" lists the demo's three worlds; world 1 starts its own stage
// file and is played to its goal, back to the list.
TEST_F(DemoPlayTest, ChallengeListsTheDemosWorldsAndPlaysTheFirstToItsGoal) {
    WriteIni("");
    int frame = 0, titleSince = -1, listed = -1, cleared = -1;
    bool playing = false, backOnList = false;
    std::string stageName, stagePath;
    demo::Autopilot pilot;
    auto perFrame = [&] {
        demo::Keys keys;
        const int f = frame++;
        switch (SceneManager.current) {
            case kSceneTitle: {
                if (titleSince < 0) titleSince = f;
                const auto* title = dynamic_cast<const cTitleScene*>(SceneManager.Scene(kSceneTitle));
                const CursorState* cursor = MenuCursor.Current();
                if (f < titleSince + 120 || !title || !cursor) break;
                const auto& items = title->ShownItems();
                const int row = static_cast<int>(std::find(items.begin(), items.end(), 2) - items.begin());
                if (cursor->row < row) keys.down = f % 8 == 0;
                else if (cursor->row > row) keys.up = f % 8 == 0;
                else keys.z = f % 16 == 0;
                break;
            }
            case kSceneStageSelect: {
                const auto* list = dynamic_cast<const cStageSelectScene*>(SceneManager.Scene(kSceneStageSelect));
                if (list && listed < 0) listed = list->m_nWorldCount;
                if (cleared >= 0) backOnList = true;
                else keys.z = f % 30 == 0;
                break;
            }
            case kSceneStage: {
                const cStageScene* scene = CurrentStageScene;
                if (!scene) break;
                if (scene->m_nState == cStageScene::kStateClear || cleared >= 0) {
                    if (cleared < 0) cleared = f;
                    keys.z = f % 30 == 0;
                } else if (scene->m_nState == cStageScene::kStatePlay) {
                    playing = true;
                    stageName = CurrentStage.m_strName;
                    stagePath = CurrentStage.m_strPath;
                    keys = pilot.Next(*scene, CurrentStage);
                }
                break;
            }
            default: break;
        }
        demo::PressKeys(keys);
        return !backOnList && frame < 60 * 60 * 3;
    };
    platform::SetManualClock(true, 1000);
    platform::ScriptMessageBoxAnswers({IDYES});
    EXPECT_EQ(demo::RunGamePlayer(perFrame), 0);
    platform::SetManualClock(false);
    EXPECT_EQ(listed, 3);
    EXPECT_TRUE(playing);
    EXPECT_EQ(stageName, "World 1");
    EXPECT_GE(cleared, 0);
    EXPECT_TRUE(backOnList);
    EXPECT_NE(stagePath.find("c01-1.brek_921"), std::string::npos) << stagePath;
    // The one box: the question on closing.
    std::vector<std::string> boxes;
    for (const auto& box : platform::ShownMessageBoxes()) boxes.push_back(box.caption);
    EXPECT_EQ(boxes, std::vector<std::string>{"終了確認"});
    const std::string report = ReadFile("Report_Game.txt");
    EXPECT_EQ(report.find("読み込めません"), std::string::npos) << report;
    EXPECT_EQ(report.find("失敗"), std::string::npos) << report;
}

// A walker set beside the hero, who stands still: each hit takes one HP and
// leaves the hero invincible for a second; the last one leaves the hero
// bursting apart for a while before the stage ends.
TEST_F(DemoPlayTest, HeroIsInvincibleForASecondAfterEachHitAndBurstsWhenBeaten) {
    cPaletteData palette = demo::DemoCommonPalette();
    cStageData stage = demo::DemoStage(0, palette);
    cEdChara walker = palette.m_vChara[demo::kCharaWalker];
    walker.m_nCellX = 3;
    walker.m_nCellY = 12;
    stage.PlaceChara((12LL << stage.m_nPitchShift) + 3, walker);
    ASSERT_EQ(stage.Save("data/brek/hit-1.brek_921"), 1);
    WriteIni("data\\brek\\hit-1.brek_921");

    struct Sample {
        int frame, hp, dying, effect;
    };
    std::vector<Sample> samples;
    int frame = 0;
    auto perFrame = [&] {
        const int f = frame++;
        const cStageScene* scene = CurrentStageScene;
        if (SceneManager.current == kSceneStage && scene && scene->m_nState == cStageScene::kStatePlay)
            if (const cPlayer* p = scene->PlayerObj()) samples.push_back({f, p->m_nHp, p->m_bDying, p->m_CharaEffect.m_nNumber});
        const bool over = !samples.empty() && samples.back().hp == 0 &&
                          (SceneManager.current != kSceneStage || !scene || scene->m_nState != cStageScene::kStatePlay);
        return !over && f < 60 * 40;
    };
    platform::SetManualClock(true, 1000);
    platform::ScriptMessageBoxAnswers({IDYES, IDYES});
    EXPECT_EQ(demo::RunGamePlayer(perFrame), 0);
    platform::SetManualClock(false);

    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.front().hp, 3);
    std::vector<int> hitFrames, hpAfter;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (samples[i].hp < samples[i - 1].hp) {
            hitFrames.push_back(samples[i].frame);
            hpAfter.push_back(samples[i].hp);
        }
    // One HP a hit, three hits, each at least a second after the one before.
    EXPECT_EQ(hpAfter, (std::vector<int>{2, 1, 0}));
    for (std::size_t i = 1; i < hitFrames.size(); ++i) EXPECT_GE(hitFrames[i] - hitFrames[i - 1], 60) << i;
    // Beaten: the burst runs for frames while the stage goes on drawing.
    int bursting = 0;
    for (const Sample& s : samples) bursting += s.dying && s.effect == demo::kCharaEffectHeroDown;
    EXPECT_GE(bursting, 10);
}

// Space pauses play, and X goes back to it.
TEST_F(DemoPlayTest, SpacePausesPlayAndXResumesIt) {
    constexpr int kVkSpace = 0x20;
    WriteIni("data\\brek\\world1-1.brek_921");
    int played = 0, pausedAt = -1, resumedAt = -1, frame = 0;
    auto perFrame = [&] {
        const int f = frame++;
        const cStageScene* scene = CurrentStageScene;
        const int state = SceneManager.current == kSceneStage && scene ? scene->m_nState : -1;
        if (state == cStageScene::kStatePlay) {
            ++played;
            if (pausedAt >= 0 && resumedAt < 0) resumedAt = f;
        }
        if (state == cStageScene::kStatePause && pausedAt < 0) pausedAt = f;
        platform::SetKeyDown(kVkSpace, played == 30 && pausedAt < 0);
        // Cancel once the pause menu has been up a while.
        platform::SetKeyDown('X', pausedAt >= 0 && f >= pausedAt + 20 && f < pausedAt + 24);
        return resumedAt < 0 && f < 60 * 20;
    };
    platform::SetManualClock(true, 1000);
    EXPECT_EQ(demo::RunGamePlayer(perFrame), 0);
    platform::SetManualClock(false);
    EXPECT_GE(pausedAt, 0);
    EXPECT_GE(resumedAt, pausedAt + 20);
    ExpectCleanRun();
}

}  // namespace
