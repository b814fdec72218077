/*
 * Exercises item commands run on characters: flow changes by ID, changes that wait while the
 * player's own flows run, command lists that stop on death or a stage clear, presentation
 * commands, taken-item messages and pending arrangements. ItemStage is installed as the world
 * stage and records presentation calls in its trace string. The fixture saves the previous stage,
 * CurrentStage and the whole command executor table in SetUp and restores them in TearDown, so
 * tests may overwrite table entries freely. The small builders make flows and item commands with
 * only the fields these tests read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include "game/records/command.h"
#include "game/records/palette_data.h"
#include "game/records/flow.h"
#include "game/records/stage_data.h"
#include "game/state/game_objects.h"
#include "game/world/action_commands.h"
#include "game/world/chara.h"
#include "game/world/item_commands.h"
#include "game/records/param_binding.h"
#include "game/world/message_window.h"
#include "game/world/world_stage.h"

namespace {

// No block is solid, Player returns the fixture's player, and only palette 0 exists, so an item
// taken from palette 1 finds nothing.
class ItemStage : public cWorldStage {
public:
    int TestSolid(const cEdBlock&, int) const override { return 0; }
    cCharaBase* Player() const override { return player; }
    // The stage-side presentation writes what it is asked into the trace.
    std::int32_t* BackgroundShown(int number) override {
        trace += "bg" + std::to_string(number) + " ";
        // Only background 2 yields a value the command can write through; the presentation test
        // expects it to end at 0, while background 7 gets null.
        return number == 2 ? &background : nullptr;
    }
    void PlayStageBgm(int number, int loop) override {
        trace += "bgm" + std::to_string(number) + "/" + std::to_string(loop) + " ";
    }
    void StartColourEffect(const cEdCmd& cmd) override {
        // A command without parameters is traced as -1, so it stays distinguishable from a
        // parameter of 0.
        trace += "colour" + std::to_string(cmd.m_vnParam.empty() ? -1 : cmd.m_vnParam[0]) + " ";
    }
    const cPaletteData* SummonPalette(int which) const override { return which == 0 ? &common : nullptr; }
    cCharaBase* player = nullptr;
    cPaletteData common;
    std::string trace;
    std::int32_t background = 1;
};

// The ID is narrowed to a signed byte, so IDs above 127 do not survive as given.
cEdFlow FlowWithId(int id, std::vector<cEdCmd> cmds = {}) {
    cEdFlow f;
    f.m_cTrigger = 26;
    f.m_cFlowId = static_cast<std::int8_t>(id);
    f.m_vCmd = std::move(cmds);
    return f;
}

// The kind is narrowed to a signed byte as well, which lets the tests pass -1 and 25 as kinds
// outside the executor table.
cEdCmd ItemCmd(int kind, std::vector<std::int32_t> params = {}) {
    cEdCmd c;
    c.m_cItemCmd = 1;
    c.m_cCmdKind = static_cast<std::int8_t>(kind);
    c.m_vnParam = std::move(params);
    return c;
}

// "フローの変更" with its mode, ID and the flows it carries (by ID).
cEdCmd ChangeFlow(int mode, int id, std::vector<int> flowIds = {}) {
    // Parameter 0 is the mode and parameter 1 the ID; the cases below show 0 adds, 1 replaces, 2
    // removes, and 3 leaves the list unchanged.
    cEdCmd c = ItemCmd(1, {mode, id});
    for (int f : flowIds) c.m_vFlow.push_back(FlowWithId(f));
    return c;
}

// "ステータスの操作" on the acting character: status (1 HP, 16 score) op value.
cEdCmd Status(int status, int op, int value) {
    // All 22 parameters start at 0, and only the status, operation and value slots are set; in the
    // first list case op 0 with 5 on a score of 0 gives 5, op 3 with 3 gives 15, and op 1 with 2
    // gives 17.
    std::vector<std::int32_t> p(22, 0);
    p[4] = status;
    p[5] = op;
    p[7] = value;
    return ItemCmd(7, p);
}

// The IDs of the character's flows, in list order, as running flows see them.
std::vector<int> FlowIds(const cCharaBase& c) {
    std::vector<int> ids;
    // A run without a definition shows up as -1.
    for (const cFlowRun& r : c.m_aFlowRun) ids.push_back(r.m_lpDef ? r.m_lpDef->m_cFlowId : -1);
    return ids;
}

class ItemCommandsTest : public ::testing::Test {
protected:
    // Both scroll axes get 2000 for size and limits; the player starts with 100 HP in both its
    // entry and live value, so only an explicit status command on HP can kill it.
    void SetUp() override {
        for (cScroll* s : {&stage.m_ScrollX, &stage.m_ScrollY})
            s->m_nScrollMax = s->m_nLimitMax = s->m_nStageSize = 2000;
        stage.m_dMaxSpeed = 16;
        stage.player = &player;
        before = SetWorldStage(&stage);
        savedStage = CurrentStage;
        std::copy(std::begin(CommandExecutorTable), std::end(CommandExecutorTable), savedTable);
        FlowContext = {};
        cEdChara e;
        e.m_cFlying = 1;
        player.Setup(0, e, 320, 240);
        player.m_Chara.m_nHP = 100;
        player.m_nHp = 100;
    }
    // Restoring the table, context and stage here keeps executors installed by one test out of the
    // next.
    void TearDown() override {
        std::copy(std::begin(savedTable), std::end(savedTable), CommandExecutorTable);
        FlowContext = {};
        CurrentStage = savedStage;
        SetWorldStage(before);
    }
    void SetFlows(cCharaBase& c, std::vector<int> ids) {
        std::vector<cEdFlow> flows;
        for (int id : ids) flows.push_back(FlowWithId(id));
        // With 0 as the second argument the list becomes exactly these IDs; each case relies on
        // starting from 1, 2, 1, 3.
        c.SetupFlows(flows, 0, -1);
    }

    ItemStage stage;
    cWorldStage* before = nullptr;
    cStageData savedStage;
    CommandExecutor savedTable[kCommandKinds] = {};
    cPlayer player;
};

}  // namespace

// The ID is read as a byte, so 258 removes ID 2; a replace puts all new flows where the first
// matching flow stood and drops the other matches, so 1 2 1 3 with replace 1 by 8 7 gives 8 7 2 3.
TEST_F(ItemCommandsTest, ChangeFlowAddsReplacesAndRemovesById) {
    struct Case {
        const char* what;
        cEdCmd cmd;
        std::vector<int> after;
    };
    // The character's flows have the IDs 1, 2, 1, 3.
    const Case cases[] = {
        {"add", ChangeFlow(0, 0, {9, 8}), {1, 2, 1, 3, 9, 8}},
        {"add ignores the ID", ChangeFlow(0, 2, {9}), {1, 2, 1, 3, 9}},
        {"replace takes the place of the first", ChangeFlow(1, 1, {8, 7}), {8, 7, 2, 3}},
        {"replace in the middle", ChangeFlow(1, 3, {8}), {1, 2, 1, 8}},
        {"replace of an ID no flow has appends", ChangeFlow(1, 5, {8}), {1, 2, 1, 3, 8}},
        {"replace of ID 0 replaces every flow", ChangeFlow(1, 0, {8}), {8}},
        {"remove", ChangeFlow(2, 1), {2, 3}},
        {"remove of ID 0 removes every flow", ChangeFlow(2, 0), {}},
        {"the ID is a byte", ChangeFlow(2, 256 + 2), {1, 1, 3}},
        {"unknown mode", ChangeFlow(3, 1, {8}), {1, 2, 1, 3}},
    };
    for (const Case& k : cases) {
        cChara chara;
        chara.SetupFromEntry(nullptr, 0, 0, 0);
        SetFlows(chara, {1, 2, 1, 3});
        DoChangeFlow(chara, k.cmd, 0);
        EXPECT_EQ(FlowIds(chara), k.after) << k.what;
        // The running flows point at the character's own definitions.
        for (std::size_t i = 0; i < chara.m_aFlowRun.size(); ++i)
            EXPECT_EQ(chara.m_aFlowRun[i].m_lpDef, &chara.m_Chara.m_vFlow[i]) << k.what;
    }
}

TEST_F(ItemCommandsTest, ChangeFlowWaitsOnlyWhileThePlayerIsTheCurrentObject) {
    struct Case {
        const char* what;
        int current;  // 0 none, 1 the player, 2 another character
        int apply;
        bool queued;
    };
    const Case cases[] = {
        {"outside any flow", 0, 0, false},
        {"inside the player's flows", 1, 0, true},
        {"inside the player's flows, applied", 1, 1, false},
        {"inside another character's flows", 2, 0, false},
    };
    for (const Case& k : cases) {
        cChara other;
        SetFlows(player, {1, 2});
        player.m_vFlowChanges.clear();
        FlowContext.object = k.current == 1 ? static_cast<cCharaBase*>(&player) : k.current == 2 ? &other : nullptr;
        // The change is queued only when the flow context is the player itself and apply is 0;
        // otherwise flow 1 is removed at once, leaving 2.
        DoChangeFlow(player, ChangeFlow(2, 1), k.apply);
        FlowContext = {};
        EXPECT_EQ(player.m_vFlowChanges.size(), k.queued ? 1u : 0u) << k.what;
        EXPECT_EQ(FlowIds(player), k.queued ? std::vector<int>({1, 2}) : std::vector<int>({2})) << k.what;
    }
}

TEST_F(ItemCommandsTest, ItemCommandListStopsAtDeathOrARequest) {
    struct Case {
        const char* what;
        std::vector<cEdCmd> cmds;
        int result;
        int score;
    };
    const Case cases[] = {
        {"every command runs in order", {Status(16, 0, 5), Status(16, 3, 3), Status(16, 1, 2)}, 0, 17},
        {"death ends the list", {Status(16, 0, 5), Status(1, 0, 0), Status(16, 0, 7)}, 2, 5},
        {"loops and empty kinds do nothing", {ItemCmd(24, {2, 1}), ItemCmd(0), Status(16, 0, 4)}, 0, 4},
        {"kinds outside the table do nothing", {ItemCmd(25), ItemCmd(-1), Status(16, 0, 6)}, 0, 6},
    };
    // Death is reported as 2 and skips the rest of the list; kinds 24, 0, 25 and -1 change
    // nothing.
    for (const Case& k : cases) {
        player.m_nHp = 100;
        player.m_Chara.m_nScore = 0;
        std::vector<cEdCmd> cmds = k.cmds;
        EXPECT_EQ(player.RunItemCommands(cmds), k.result) << k.what;
        EXPECT_EQ(player.m_Chara.m_nScore, k.score) << k.what;
    }
    // A dead player stays dead through an empty list.
    player.m_nHp = 0;
    std::vector<cEdCmd> none;
    // HP 0 alone is enough for 2; no command has to run.
    EXPECT_EQ(player.RunItemCommands(none), 2);
}

namespace {

// The player's command "アイテムの取得" (taking item 0 of the common palette)
// that also records the player's flows as they are right after it.
std::vector<std::vector<int>> SeenFlows;
// These record what TakeItem saw inside the flow; the test clears them before each use.
std::vector<std::size_t> SeenQueue;

void TakeItem(cCharaBase& chara, cCmdRun& run) {
    // A reference dynamic_cast throws std::bad_cast if a non-player runs this command.
    auto& player = dynamic_cast<cPlayer&>(chara);
    DoGetItem(player, *run.m_lpCmd);
    SeenFlows.push_back(FlowIds(player));
    SeenQueue.push_back(player.m_vFlowChanges.size());
}

}  // namespace

TEST_F(ItemCommandsTest, FlowChangesOfItemsTakenInThePlayersFlowsWaitForTheEndOfItsUpdate) {
    // Kind 25 is taken over for this test only; TearDown puts back the saved entry.
    CommandExecutorTable[25] = TakeItem;
    cEdCmd take;
    take.m_cCmdKind = 25;
    take.m_vnParam = {0, 0};
    // Flow ID 1 takes the item; flow ID 2 stands beside it.
    std::vector<cEdFlow> flows = {FlowWithId(1, {take}), FlowWithId(2)};
    player.SetupFlows(flows, 0, -1);
    // Queue order matters: add 3; replace 1 by 4; remove 2.
    stage.common.m_vItem.resize(1);
    // The score command runs at once, while the three flow changes are queued in this order and
    // applied in it.
    stage.common.m_vItem[0].m_vCmd = {ChangeFlow(0, 0, {3}), Status(16, 0, 9), ChangeFlow(1, 1, {4}), ChangeFlow(2, 2)};
    SeenFlows.clear();
    SeenQueue.clear();
    // Starting the run with the player as context makes it the player's flow; clearing the context
    // afterwards leaves Update to execute the command.
    FlowContext.object = &player;
    player.m_aFlowRun[0].Start();
    FlowContext = {};

    // After the flow runs, the queue is applied in order: add 3 gives 1 2 3, replace 1 by 4 gives
    // 4 2 3, remove 2 gives 4 3.
    EXPECT_EQ(player.Update(0), 0);
    // While the flow ran, nothing changed and the three changes waited.
    ASSERT_EQ(SeenFlows.size(), 1u);
    EXPECT_EQ(SeenFlows[0], (std::vector<int>{1, 2}));
    EXPECT_EQ(SeenQueue[0], 3u);
    // The other commands of the item ran at once.
    EXPECT_EQ(player.m_Chara.m_nScore, 9);
    // At the end of the update: 1 2 3, then 4 2 3, then 4 3.
    EXPECT_EQ(FlowIds(player), (std::vector<int>{4, 3}));
    EXPECT_TRUE(player.m_vFlowChanges.empty());

    // Taken outside the player's flows, a change applies at once.
    std::vector<cEdCmd> list = {ChangeFlow(0, 0, {5})};
    // With no flow context the add applies immediately and nothing is queued.
    EXPECT_EQ(player.RunItemCommands(list), 0);
    EXPECT_EQ(FlowIds(player), (std::vector<int>{4, 3, 5}));
    EXPECT_TRUE(player.m_vFlowChanges.empty());
}

TEST_F(ItemCommandsTest, PresentationCommandsOfAnItemActOnThePlayerInListOrder) {
    // Kinds 21 music, 19 background, 18 screen colour, 11 graphic, 19 again.
    std::vector<cEdCmd> list = {ItemCmd(21, {3, 1}), ItemCmd(19, {2, 2}), ItemCmd(18, {128, 0, 0, 50}),
                                ItemCmd(11, {1, 42, 3}), ItemCmd(19, {7, 0})};
    // The trace follows list order; kind 11 copies parameters 1, 42 and 3 into graphic source,
    // number and offset.
    EXPECT_EQ(player.RunItemCommands(list), 0);
    EXPECT_EQ(stage.trace, "bgm3/1 bg2 colour128 bg7 ");
    EXPECT_EQ(stage.background, 0);
    EXPECT_EQ(player.m_Chara.m_cGraphicSrc, 1);
    EXPECT_EQ(player.m_nGraphicNo, 42);
    EXPECT_EQ(player.m_Chara.m_nGraphicOffset, 3);
}

TEST_F(ItemCommandsTest, TakenItemRisesAboveThePlayerForThirtyFrames) {
    // The player's key becomes each message's anchor.
    player.m_nKey = 7;
    // A window already in the list shows that new windows are appended, hence iteration starts at
    // the second.
    stage.m_MessageWindows.emplace_back();
    player.ShowItemMessage(2, 45, 1);
    player.ShowItemMessage(4, 3, 0);
    ASSERT_EQ(stage.m_MessageWindows.size(), 3u);
    auto it = std::next(stage.m_MessageWindows.begin());
    struct Want {
        int graphicKind, cell, option;
    };
    for (const Want& w : {Want{2, 45, 1}, Want{4, 3, 0}}) {
        const cMessageWindow& m = *it++;
        EXPECT_EQ(m.m_nKind, cMessageWindow::kGraphic);
        EXPECT_EQ(m.m_nGraphicKind, w.graphicKind);
        EXPECT_EQ(m.m_nGraphicCell, w.cell);
        EXPECT_EQ(m.m_nGraphicOption, w.option);
        EXPECT_EQ(m.m_nPositionMode, 4);
        EXPECT_EQ(m.m_bFixedOnScreen, 1);
        EXPECT_EQ(m.m_nDisplayMode, cMessageWindow::kTimed);
        // Every item message is a timed, non-pausing, 16-wide window held for 30 frames and fixed
        // on screen.
        EXPECT_EQ(m.m_nFrames, 30);
        EXPECT_EQ(m.m_nAnchor, 7);
        EXPECT_EQ(m.m_bPausesGame, 0);
        EXPECT_EQ(m.m_nWidth, 16);
        EXPECT_EQ(m.m_lpSurface, nullptr);
    }
    stage.m_MessageWindows.clear();
}

TEST_F(ItemCommandsTest, PendingArrangementsChangeTheNextItemCommandOnly) {
    // The parameter table must be filled before an arrangement can bind a setting.
    InitParamTable();
    // Stage variable 3 holds 40, so a bound constant turns Status(16, 0, 5) into a score of 40.
    stage.m_vStageVars.assign(1000, 0);
    stage.m_vStageVars[3] = 40;
    // "ステータスの操作" setting 1 (its constant) := stage variable 3.
    const std::list<std::vector<std::int32_t>> toConstant = {{22, 1, 0, 1, 3}};
    struct Case {
        const char* what;
        std::list<std::vector<std::int32_t>> pending;
        std::vector<cEdCmd> cmds;
        int score;
    };
    const Case cases[] = {
        {"the next command takes the variable", toConstant, {Status(16, 0, 5)}, 40},
        {"only the next command", toConstant, {Status(16, 0, 5), Status(16, 1, 2)}, 42},
        {"a command of another kind uses up the list", toConstant, {ItemCmd(0), Status(16, 0, 5)}, 5},
        {"two bindings apply in list order", {{22, 1, 0, 1, 3}, {22, 1, 3, 1, 3}}, {Status(16, 0, 5)}, 1600},
        {"nothing pending", {}, {Status(16, 0, 5)}, 5},
        {"an arrangement in the list binds the command after it", {},
         {ItemCmd(23, {22, 1, 0, 1, 3}), Status(16, 0, 5), Status(16, 1, 2)}, 42},
    };
    for (const Case& k : cases) {
        player.m_Chara.m_nScore = 0;
        // Each case copies its own pending list, and every case expects it empty afterwards, used
        // or not.
        player.m_lArrangements = k.pending;
        std::vector<cEdCmd> cmds = k.cmds;
        EXPECT_EQ(player.RunItemCommands(cmds), 0) << k.what;
        EXPECT_EQ(player.m_Chara.m_nScore, k.score) << k.what;
        EXPECT_TRUE(player.m_lArrangements.empty()) << k.what;
    }
}

TEST_F(ItemCommandsTest, StageClearEndsTheListAndATakenItemClearsTheStage) {
    // Common item 0 clears the stage ("ワールドクリア"); item 1 takes itself.
    stage.common.m_vItem.resize(2);
    // Item 0 holds one clear command whose first parameter is 3.
    stage.common.m_vItem[0].m_vCmd = {ItemCmd(2, std::vector<std::int32_t>(10, 0))};
    stage.common.m_vItem[0].m_vCmd[0].m_vnParam[0] = 3;
    // Item 1 adds 1 to the score and then takes itself, so it nests; the bound case expects 15.
    stage.common.m_vItem[1].m_vCmd = {Status(16, 1, 1), ItemCmd(10, {0, 1})};
    struct Case {
        const char* what;
        std::vector<cEdCmd> cmds;
        int result, score, clear;
    };
    cEdCmd clear = stage.common.m_vItem[0].m_vCmd[0];
    // A clear in the list itself returns 1 and stops it; a clear inside a taken item instead sets
    // the stage's flag and the outer list goes on.
    const Case cases[] = {
        {"the clear ends the list", {Status(16, 0, 5), clear, Status(16, 0, 7)}, 1, 5, 0},
        {"a taken item's clear becomes the stage's request", {ItemCmd(10, {0, 0}), Status(16, 0, 3)}, 0, 3, 1},
        {"an item of a missing palette gives nothing", {ItemCmd(10, {1, 0}), Status(16, 0, 4)}, 0, 4, 0},
        // Taking itself, the item runs fifteen times inside the outer list.
        {"nested lists are bounded", {ItemCmd(10, {0, 1})}, 0, 15, 0},
    };
    for (const Case& k : cases) {
        player.m_Chara.m_nScore = 0;
        stage.m_bStageClear = 0;
        // Next stage 9 is preset and checked unchanged after every case, so no clear here picks a
        // stage.
        stage.m_nNextStageNo = 9;
        std::vector<cEdCmd> cmds = k.cmds;
        EXPECT_EQ(player.RunItemCommands(cmds), k.result) << k.what;
        EXPECT_EQ(player.m_Chara.m_nScore, k.score) << k.what;
        EXPECT_EQ(stage.m_bStageClear, k.clear) << k.what;
    }
    EXPECT_EQ(stage.m_nNextStageNo, 9);
}

TEST_F(ItemCommandsTest, ItemMessageMarksTheStagesItemMessageFlag) {
    // While the stage ends the message itself shows nothing.
    stage.m_bEnding = 1;
    stage.m_bItemMessage = 0;
    // The message command gets 18 parameters, all 0.
    std::vector<cEdCmd> list = {ItemCmd(4, std::vector<std::int32_t>(18, 0))};
    EXPECT_EQ(player.RunItemCommands(list), 0);
    EXPECT_EQ(stage.m_bItemMessage, 1);
    EXPECT_TRUE(stage.m_MessageWindows.empty());
}
