// Stages made in code, played headless frame by frame through the play
// state with scripted input.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/frame_clock.h"
#include "game/records/command.h"
#include "game/scenes/attack_resolution.h"
#include "game/scenes/replay_file.h"
#include "game/world/command_executors.h"
#include "game/world/flow_triggers.h"
#include "game/state/requests.h"
#include "game/world/world_math.h"
#include "platform/win/window_core.h"
#include "stage_fixture.h"
#include "support/temp_dir.h"

using namespace stage_test;

namespace {

std::vector<WPARAM> g_sounds;

LRESULT RecordSounds(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_GAME_PLAYSE) g_sounds.push_back(wParam);
    return 0;
}

// Key index of "right" in a key condition.
constexpr std::size_t kKeyRight = 2;

// A straight move to the right at 2 dots a frame for a tenth of a second.
cEdCmd WalkRight() {
    cEdCmd cmd;
    cmd.m_cCmdKind = 2;
    cmd.m_nTime = 1;
    cmd.SizeParams();
    cmd.NewMove();
    cmd.m_pMove->m_cDir = 3;
    cmd.m_pMove->m_nSpeed = 20;
    return cmd;
}

// A flow that runs its commands while the right key is held.
cEdFlow WalkWhileRightHeld() {
    cEdFlow flow;
    flow.m_cTrigger = kTrigAlways;
    cEdKeyCond key;
    key.m_vcKey[kKeyRight] = 1;
    key.m_nTimeMin = 1;
    key.m_nTimeMax = 1;
    key.m_cTimeOpen = 1;
    flow.m_vKeyCond = {key};
    flow.m_cKeyRepeat = 1;
    flow.m_vCmd = {WalkRight()};
    return flow;
}

// A flow of the trigger that clears the stage.
cEdFlow ClearOn(int trigger) {
    cEdFlow flow;
    flow.m_cTrigger = static_cast<std::int8_t>(trigger);
    cEdCmd cmd;
    cmd.m_cCmdKind = 17;
    cmd.SizeParams();
    flow.m_vCmd = {cmd};
    return flow;
}

class PlayFrameTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 20;
    static constexpr int kHeight = 15;
    // The top of the ground (stage row 13) in world dots.
    static constexpr int kGroundTop = (13 + 10) * 32;

    void SetUp() override {
        std::copy(std::begin(CommandExecutorTable), std::end(CommandExecutorTable), savedTable);
        InitCommandExecutors();
        g_sounds.clear();
        window = platform::CreateBareWindow(&RecordSounds);
        MainWindow = window;
        SceneManager.gameMode = 2;
        SceneManager.saveMode = 2;
        SaveData.m_nLives = 3;
        MakeStage(CurrentStage, kWidth, kHeight);
        // The player starts in the air, five rows above the ground.
        CurrentStage.m_vChara.Set(Cell(CurrentStage, 2, kHeight - 3), cEdChara());
        cEdChara player = Chara(0, 0);
        player.m_vFlow = {WalkWhileRightHeld()};
        CurrentStage.m_vChara.Set(Cell(CurrentStage, 2, 8), player);
    }
    void TearDown() override {
        scene.reset();
        MainWindow = nullptr;
        DestroyWindow(window);
        std::copy(std::begin(savedTable), std::end(savedTable), CommandExecutorTable);
        FlowContext = cFlowContext();
        CountFrameSkip(0, 0);  // the time limit's second counter
    }

    void Start() {
        LoadedStage = CurrentStage;
        scene = std::make_unique<cStageScene>();
        scene->SetupStage(1, 1);
        ASSERT_EQ(StopFlag.load(), 0);
        scene->m_nState = cStageScene::kStatePlay;
    }
    // Stage play of the loaded replay, which it reads again at each start.
    void StartReplay() {
        SceneManager.gameMode = 4;
        game::Services().loadReplay = [](const std::string& path) {
            return LoadReplayFile(ReplayLog, path.c_str(), CurrentStage, LoadedStage, SaveData) == 1;
        };
        scene = std::make_unique<cStageScene>();
        scene->SetupStage(1, 1);
        ASSERT_EQ(StopFlag.load(), 0);
        scene->m_nState = cStageScene::kStatePlay;
    }
    // One frame of play with the input held.
    void Frame(int directions = 0, int buttons = 0) {
        InputVec[0].m_nDirections = static_cast<std::int16_t>(directions);
        InputVec[0].m_nButtons = static_cast<std::int16_t>(buttons);
        scene->StatePlay();
    }
    cPlayer& Player() { return *scene->PlayerObj(); }
    // The positions of the player and of every character.
    std::vector<double> Trace() {
        std::vector<double> t = {Player().m_dX, Player().m_dY};
        for (const cChara& chara : scene->m_lCharas) {
            t.push_back(chara.m_dX);
            t.push_back(chara.m_dY);
        }
        return t;
    }
    cChara* CharaOfForce(int force) {
        for (cChara& c : scene->m_lCharas)
            if (c.Force() == force) return &c;
        return nullptr;
    }
    // A shot of the force with the power, centred on the object.
    cShot* ShootAt(const cCharaBase& target, int force, int power) {
        cEdShot record;
        record.m_cForce = static_cast<std::int8_t>(force);
        record.m_nPower = power;
        ShotSpawnParams spawn;
        spawn.nX = TruncInt(target.m_dX);
        spawn.nY = TruncInt(target.m_dY);
        cShot shot;
        shot.Setup(++scene->m_Shots.m_nNextKey, nullptr, kShotObjectKind, record, spawn);
        return AddShot(scene->m_Shots, shot);
    }
    int Count(WPARAM sound) const { return static_cast<int>(std::count(g_sounds.begin(), g_sounds.end(), sound)); }

    SavedGlobals saved;
    std::unique_ptr<cStageScene> scene;
    HWND window = nullptr;
    CommandExecutor savedTable[kCommandKinds] = {};
};

TEST_F(PlayFrameTest, PlayerFallsLandsOnTheGroundAndWalksIntoAWall) {
    // A wall two blocks high at stage column 8, standing on the ground.
    CurrentStage.m_vBlock.Set(Cell(CurrentStage, 8, 11), Block(3, 1));
    CurrentStage.m_vBlock.Set(Cell(CurrentStage, 8, 12), Block(3, 1));
    Start();
    const double startY = Player().m_dY;
    for (int f = 0; f < 60; ++f) Frame();
    EXPECT_GT(Player().m_dY, startY);
    // Its feet on the last dot row above the ground; gravity and landing
    // keep the fraction of Y.
    EXPECT_EQ(TruncInt(Player().m_dBottom), kGroundTop - 1);
    EXPECT_EQ(Player().m_bAirborne, 0);
    EXPECT_EQ(Player().m_pLandedBlock, &scene->m_vBlocks[static_cast<std::size_t>(
                                           ((13 + 10) << scene->m_ScrollX.m_nRowShift) + 2 + 10)]);
    const double standX = Player().m_dX;
    EXPECT_EQ(scene->m_nFrameCount, 60);
    EXPECT_EQ(scene->m_nPlayFrames, 60);
    EXPECT_EQ(scene->m_nPlayTime, 100);  // one second in hundredths

    // Holding right walks it to the wall (its left side at dot 576).
    for (int f = 0; f < 10; ++f) Frame(kDirRight);
    EXPECT_GT(Player().m_dX, standX + 10);
    for (int f = 0; f < 150; ++f) Frame(kDirRight);
    EXPECT_EQ(TruncInt(Player().m_dRight), (8 + 10) * 32 - 1);
    EXPECT_EQ(Player().m_nLastSideHit, 1);
    EXPECT_EQ(TruncInt(Player().m_dBottom), kGroundTop - 1);
    EXPECT_EQ(scene->m_nState, cStageScene::kStatePlay);
}

TEST_F(PlayFrameTest, EnemyShotHurtsThenKillsThePlayerWhoLosesALife) {
    Start();
    scene->m_nPlayerInvincibleFrames = 30;
    for (int f = 0; f < 40; ++f) Frame();
    ASSERT_EQ(Player().m_bAirborne, 0);
    ASSERT_EQ(Player().m_nHp, 5);

    // A weak shot: damage, the damage sound and invincibility; it ends on the hit.
    ShootAt(Player(), 1, 2);
    Frame();
    EXPECT_EQ(Player().m_nHp, 3);
    EXPECT_EQ(Count(7), 1);
    EXPECT_TRUE(Player().IsInvincible());
    EXPECT_TRUE(scene->m_Shots.m_lShots.empty());
    EXPECT_TRUE(scene->m_Shots.m_aForce[1].empty());

    // A shot of the player's own force never hits it.
    Player().m_nInvincible = 0;
    ShootAt(Player(), 0, 10);
    Frame();
    EXPECT_EQ(Player().m_nHp, 3);
    EXPECT_EQ(scene->m_Shots.m_lShots.size(), 1u);
    scene->m_Shots.m_lShots.clear();
    scene->m_Shots.m_aForce[0].clear();

    // A strong one: a miss, which ends the frame with the player dying.
    ShootAt(Player(), 1, 10);
    const int frames = scene->m_nFrameCount;
    Frame();
    EXPECT_EQ(scene->m_nFrameCount, frames + 1);
    EXPECT_EQ(Player().m_nHp, 0);
    EXPECT_EQ(Player().m_bDying, 1);
    EXPECT_EQ(Count(8), 1);
    EXPECT_EQ(scene->m_bAttackPass, 0);
    EXPECT_EQ(scene->m_bEnding, 0);
    // Frames go on while it dies; the end of the death animation takes a life.
    const double y = Player().m_dY;
    for (int f = 0; f < 5; ++f) Frame();
    EXPECT_EQ(Player().m_dY, y);
    scene->FinishPlayerDeath();
    EXPECT_EQ(SaveData.m_nLives, 2);
    EXPECT_EQ(scene->m_nState, cStageScene::kStateStartBanner);
    EXPECT_EQ(Player().m_bDying, 0);
}

TEST_F(PlayFrameTest, ReachingTheGoalClearsTheStage) {
    // The goal: a character of force 2 to the right that clears the stage
    // when a character touches it.
    cEdChara goal = Chara(1, 2);
    const auto play = [&](bool clears) {
        goal.m_vFlow = {ClearOn(clears ? kTrigTouchChara : kTrigNone)};
        CurrentStage.m_vChara.Set(Cell(CurrentStage, 6, 12), goal);
        Start();
        int frames = 0;
        while (scene->m_nState == cStageScene::kStatePlay && frames < 400) {
            Frame(frames < 40 ? 0 : kDirRight);
            ++frames;
        }
        return frames;
    };
    // Without the flow the walk only ends at the goal.
    EXPECT_EQ(play(false), 400);
    EXPECT_EQ(scene->m_nState, cStageScene::kStatePlay);
    const int frames = play(true);
    EXPECT_EQ(scene->m_nState, cStageScene::kStateClear);
    EXPECT_GT(frames, 60);
    EXPECT_EQ(Player().m_bDying, 0);
    const cChara* g = CharaOfForce(2);
    ASSERT_NE(g, nullptr);
    EXPECT_GE(Player().m_dRight + 1, g->m_HitArea1.m_dLeft - 32);
}

TEST_F(PlayFrameTest, SameInputAndSeedGiveTheSameFrames) {
    CurrentStage.m_vBlock.Set(Cell(CurrentStage, 8, 12), Block(3, 1));
    cEdChara walker = Chara(1, 1);
    walker.m_vFlow = {WalkWhileRightHeld()};
    CurrentStage.m_vChara.Set(Cell(CurrentStage, 12, 5), walker);
    const std::string script = std::string(30, '.') + std::string(50, 'r') + std::string(20, '.') +
                               std::string(60, 'r');
    const auto run = [&] {
        Start();
        std::vector<double> trace;
        for (char c : script) {
            Frame(c == 'r' ? kDirRight : 0);
            trace.push_back(Player().m_dX);
            trace.push_back(Player().m_dY);
            for (const cChara& chara : scene->m_lCharas) {
                trace.push_back(chara.m_dX);
                trace.push_back(chara.m_dY);
            }
        }
        return trace;
    };
    const std::vector<double> first = run();
    const std::vector<double> second = run();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(first, second);
    // The input did move the player.
    EXPECT_NE(first[0], first[first.size() - 4]);
}

TEST_F(PlayFrameTest, TimeLimitCountsSecondsAndEndsInAMiss) {
    CurrentStage.m_bTimeLimit = 1;
    CurrentStage.m_nTimeLimit = 2;
    Start();
    ASSERT_EQ(scene->m_nTime, 2);
    for (int f = 0; f < 59; ++f) Frame();
    EXPECT_EQ(scene->m_nTime, 2);
    Frame();
    EXPECT_EQ(scene->m_nTime, 1);
    for (int f = 0; f < 59; ++f) Frame();
    EXPECT_EQ(Player().m_bDying, 0);
    Frame();
    EXPECT_EQ(scene->m_nTime, 0);
    EXPECT_EQ(Player().m_bDying, 1);
    EXPECT_EQ(Count(8), 1);
    // A dying player is not killed again when the next second runs out.
    for (int f = 0; f < 60; ++f) Frame();
    EXPECT_EQ(Count(8), 1);
    EXPECT_EQ(scene->m_nTime, 0);
}

// Every attempt gets its whole first second: set-up restarts the
// once-per-second counter however far an earlier attempt had counted it.
TEST_F(PlayFrameTest, EachAttemptStartsItsFirstSecondAfresh) {
    struct Case {
        int framesBefore;  // frames of time-limit play before the set-up
        int newEntry;      // 1 = a new start, 0 = a retry
    };
    const Case cases[] = {{0, 1}, {30, 1}, {59, 1}, {30, 0}, {59, 0}};
    CurrentStage.m_bTimeLimit = 1;
    CurrentStage.m_nTimeLimit = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.framesBefore << " frames before, new entry " << c.newEntry);
        Start();
        for (int f = 0; f < c.framesBefore; ++f) Frame();
        ASSERT_EQ(scene->m_nTime, 5);
        scene->SetupStage(1, c.newEntry);
        ASSERT_EQ(StopFlag.load(), 0);
        scene->m_nState = cStageScene::kStatePlay;
        ASSERT_EQ(scene->m_nTime, 5);
        for (int f = 0; f < 59; ++f) Frame();
        EXPECT_EQ(scene->m_nTime, 5) << "after 59 frames";
        Frame();
        EXPECT_EQ(scene->m_nTime, 4) << "after 60 frames";
        for (int f = 0; f < 60; ++f) Frame();
        EXPECT_EQ(scene->m_nTime, 3) << "after 120 frames";
    }
}

TEST_F(PlayFrameTest, PlayTimeStopsAt99Minutes5999Hundredths) {
    Start();
    struct Case {
        int frames, time;
        int wantFrames, wantTime;
    };
    const Case cases[] = {
        {0, 0, 1, 1},
        {5, 8, 6, 10},
        {359998, 599996, 359999, 599998},
        {359999, 599998, 360000, 599999},  // capped
        {360000, 599999, 360000, 599999},  // stays
    };
    for (const Case& c : cases) {
        scene->m_nPlayFrames = c.frames;
        scene->m_nPlayTime = c.time;
        scene->TickPlayTime();
        EXPECT_EQ(scene->m_nPlayFrames, c.wantFrames) << c.frames;
        EXPECT_EQ(scene->m_nPlayTime, c.wantTime) << c.frames;
    }
}

TEST_F(PlayFrameTest, HeldButtonStaysClearedUntilEveryButtonIsReleased) {
    Start();
    scene->m_bButtonLatch = 1;
    const char script[] = "ZZ.Z";
    std::string seen;
    for (const char* c = script; *c; ++c) {
        Frame(0, *c == 'Z' ? 1 : 0);
        seen += InputVec[0].m_nButtons ? 'Z' : '.';
    }
    EXPECT_EQ(seen, "...Z");
    EXPECT_EQ(scene->m_bButtonLatch, 0);
}

}  // namespace

TEST_F(PlayFrameTest, ARecordedAttemptSavedAndLoadedPlaysBackFrameByFrame) {
    testing_support::TempDir dir;
    SystemData.m_bReplayKeys = 1;
    cEdChara walker = Chara(1, 1);
    walker.m_vFlow = {WalkWhileRightHeld()};
    CurrentStage.m_vChara.Set(Cell(CurrentStage, 12, 5), walker);
    const std::string script = std::string(10, '.') + std::string(40, 'r') + std::string(5, 'b') +
                               std::string(30, 'r') + std::string(15, '.');

    Start();
    std::vector<std::vector<double>> recorded;
    std::vector<std::pair<int, int>> inputs;
    for (char c : script) {
        Frame(c == '.' ? 0 : kDirRight, c == 'b' ? 4 : 0);
        inputs.emplace_back(InputVec[0].m_nDirections, InputVec[0].m_nButtons);
        recorded.push_back(Trace());
    }
    ASSERT_EQ(SaveReplayFile(ReplayLog, "run.yolm_921", CurrentStage, LoadedStage, AttemptSaveData), 1);

    // Playback from the file, with other keys held.
    scene.reset();
    ReplayLog.Reset();
    MakeStage(CurrentStage, kWidth, kHeight);
    LoadedStage = CurrentStage;
    ASSERT_EQ(LoadReplayFile(ReplayLog, "run.yolm_921", CurrentStage, LoadedStage, SaveData), 1);
    StartReplay();
    if (HasFatalFailure()) return;
    for (std::size_t i = 0; i < script.size(); ++i) {
        Frame(kDirLeft, 1);
        ASSERT_EQ(InputVec[0].m_nDirections, inputs[i].first) << i;
        ASSERT_EQ(InputVec[0].m_nButtons, inputs[i].second) << i;
        ASSERT_EQ(Trace(), recorded[i]) << i;
    }
    // The walk did move both.
    EXPECT_NE(recorded.front(), recorded.back());
    // At its end the replay starts over.
    Frame();
    EXPECT_EQ(scene->m_nState, cStageScene::kStateStartBanner);
}

// A replay's stage resolves its stage-palette references against itself,
// whatever stage was current when it was loaded.
TEST_F(PlayFrameTest, AReplayOfAStageWhosePlacedCharactersInheritTheirFlowsPlaysBack) {
    testing_support::TempDir dir;
    SystemData.m_bReplayKeys = 1;
    constexpr std::size_t kFlowsGroup = 36;
    // Stage palette entry 2 walks while right is held; the placed character
    // takes its flows from it.
    cEdChara walker = Chara(1, 1);
    walker.m_vFlow = {WalkWhileRightHeld()};
    CurrentStage.m_vPaletteChara.assign(2, cEdChara());
    CurrentStage.m_vPaletteChara.push_back(walker);
    cEdChara placed = walker;
    placed.m_cInheritPalette = 2;
    placed.m_nInheritNo = 2;
    placed.m_bbInherit[kFlowsGroup] = 1;
    CurrentStage.m_vChara.Set(Cell(CurrentStage, 12, 5), placed);
    const std::string script = std::string(5, '.') + std::string(40, 'r') + std::string(10, '.');

    Start();
    std::vector<std::vector<double>> recorded;
    for (char c : script) {
        Frame(c == '.' ? 0 : kDirRight);
        recorded.push_back(Trace());
    }
    ASSERT_EQ(SaveReplayFile(ReplayLog, "run.yolm_921", CurrentStage, LoadedStage, AttemptSaveData), 1);
    ASSERT_EQ(recorded.front().size(), 4u);
    // The placed character walked.
    EXPECT_GT(recorded.back()[2], recorded.front()[2] + 60);

    // Loaded while another stage is current, whose palette entry 2 stands
    // still.
    scene.reset();
    ReplayLog.Reset();
    MakeStage(CurrentStage, kWidth, kHeight);
    CurrentStage.m_vPaletteChara.assign(3, Chara(1, 1));
    LoadedStage = CurrentStage;
    ASSERT_EQ(LoadReplayFile(ReplayLog, "run.yolm_921", CurrentStage, LoadedStage, SaveData), 1);
    ASSERT_EQ(CurrentStage.m_vChara.At(Cell(CurrentStage, 12, 5)).m_vFlow.size(), 1u);
    StartReplay();
    if (HasFatalFailure()) return;
    for (std::size_t i = 0; i < script.size(); ++i) {
        Frame();
        ASSERT_EQ(Trace(), recorded[i]) << i;
    }
}

namespace {

// Characters standing on the ground, ten sub-steps a frame: lifetimes run
// down once a sub-step and a character goes when its count passes 0; the
// others start every sub-step (invincibility ticks, position saved).
// Without items the characters' running flags are set in the walk that
// starts each sub-step; an item far away keeps the activation setting them:
// both give the same frames.
TEST_F(PlayFrameTest, RunningFlagsSetAtTheStartGiveTheActivationsFrames) {
    cEdChara walker = Chara(1, 1);
    cEdFlow walk;
    walk.m_cTrigger = kTrigAlways;
    walk.m_vCmd = {WalkRight()};
    walker.m_vFlow = {walk};
    // The last walkers leave the screen and stop running on the way.
    for (int x : {5, 17, 18}) CurrentStage.m_vChara.Set(Cell(CurrentStage, x, kHeight - 3), walker);
    std::vector<double> traces[2];
    int stopped = 0;
    for (int withItem = 0; withItem < 2; ++withItem) {
        if (withItem) CurrentStage.m_vItem.Set(Cell(CurrentStage, 10, 1), Item(4));
        Start();
        ASSERT_EQ(scene->m_lItems.size(), static_cast<std::size_t>(withItem));
        for (int f = 0; f < 40; ++f) {
            Frame();
            for (double v : Trace()) traces[withItem].push_back(v);
            for (const cChara& c : scene->m_lCharas) {
                traces[withItem].push_back(c.m_bRunning);
                stopped += c.m_bRunning ? 0 : 1;
            }
        }
    }
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_GT(stopped, 0);
    // The first walker went right (2 dots a frame while its move runs).
    EXPECT_GT(scene->m_lCharas.front().m_dX, (5 + 10) * 32);
}

TEST_F(PlayFrameTest, LifetimesRunOutPerSubStepWhileTheOthersStartTheirSubSteps) {
    for (int x : {5, 7, 9}) CurrentStage.m_vChara.Set(Cell(CurrentStage, x, kHeight - 3), Chara(1, 1));
    Start();
    ASSERT_EQ(scene->SubSteps(), 10);
    for (int f = 0; f < 30; ++f) Frame();
    ASSERT_EQ(scene->m_lCharas.size(), 3u);
    std::vector<cChara*> c;
    for (cChara& chara : scene->m_lCharas) c.push_back(&chara);
    c[0]->m_nInvincible = 12;
    c[1]->m_nLifeTime = 1;  // 0 after the first sub-step, gone in the second
    c[2]->m_nInvincible = 2;
    c[2]->m_nLifeTime = 10;  // still there with 0 after the frame
    for (cChara* chara : c) chara->m_dX += 0.25;
    const double x0 = c[0]->m_dX;
    Frame();
    ASSERT_EQ(scene->m_lCharas.size(), 2u);
    EXPECT_EQ(&scene->m_lCharas.front(), c[0]);
    EXPECT_EQ(&scene->m_lCharas.back(), c[2]);
    EXPECT_EQ(c[0]->m_nInvincible, 2);
    EXPECT_EQ(c[0]->m_nLifeTime, cObject::kUnlimitedLife);
    EXPECT_EQ(c[2]->m_nInvincible, 0);
    EXPECT_EQ(c[2]->m_nLifeTime, 0);
    // The saved position is the one the last sub-step started from.
    EXPECT_EQ(c[0]->m_dSavedX, x0);
    Frame();
    ASSERT_EQ(scene->m_lCharas.size(), 1u);
    EXPECT_EQ(&scene->m_lCharas.front(), c[0]);
}

TEST_F(PlayFrameTest, EachSubStepStartsFromTheScreenRectangleOfWhereTheCharacterStands) {
    // With an item the running flags are set by the activation, without one
    // in the walk that starts the sub-step: both place the rectangle anew.
    for (int x : {5, 9}) CurrentStage.m_vChara.Set(Cell(CurrentStage, x, kHeight - 3), Chara(1, 1));
    for (int withItem = 0; withItem < 2; ++withItem) {
        if (withItem) CurrentStage.m_vItem.Set(Cell(CurrentStage, 10, 1), Item(4));
        Start();
        for (int f = 0; f < 30; ++f) Frame();
        ASSERT_EQ(scene->m_lCharas.size(), 2u);
        for (cChara& c : scene->m_lCharas) {
            c.m_dX += 3.5;
            std::fill(std::begin(c.m_rcScreen), std::end(c.m_rcScreen), -1000);
        }
        ASSERT_TRUE(scene->PlayStep());
        for (cChara& c : scene->m_lCharas) {
            EXPECT_TRUE(c.m_bRunning) << withItem;
            const std::vector<int> placed(std::begin(c.m_rcScreen), std::end(c.m_rcScreen));
            c.UpdateScreenRect();
            EXPECT_EQ(placed, std::vector<int>(std::begin(c.m_rcScreen), std::end(c.m_rcScreen))) << withItem;
            // The stage's left edge is 10 blocks into the world; the screen shows it.
            EXPECT_EQ(TruncInt(scene->m_ScrollX.m_dPos), 320);
            EXPECT_EQ(placed[0], TruncInt(c.m_dX) - c.m_nDrawOffsetX - 320) << withItem;
        }
    }
}

}  // namespace
