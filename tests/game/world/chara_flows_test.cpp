/*
 * Checks that cChara::SetupFlows, RemoveFlow and SetFlows build one cFlowRun per flow definition
 * and give each run its timing, speed and key data. SetUp installs a TestStage with fixed sub-step
 * and gravity settings before each test, and TearDown puts back whatever stage was installed
 * before. ExpectIndexed is the shared check that every run points at its own definition, its
 * commands and its key conditions. Because it compares addresses, any run left pointing into an
 * old copy of the definitions makes it fail.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/records/command.h"
#include "game/records/command_parts.h"
#include "game/records/ed_block.h"
#include "game/records/flow.h"
#include "game/world/chara.h"
#include "game/world/world_stage.h"

namespace {

// Reports no solid for every block, so the results depend only on the stage settings and the flow
// data.
class TestStage : public cWorldStage {
public:
    int TestSolid(const cEdBlock&, int) const override { return 0; }
};

// The casts narrow to 8 and 16 bits, so kinds and times must fit those ranges.
cEdCmd Cmd(int kind, int time, int timeClone = 0, std::vector<std::int32_t> params = {}) {
    cEdCmd c;
    c.m_cCmdKind = static_cast<std::int8_t>(kind);
    c.m_nTime = static_cast<std::int16_t>(time);
    c.m_nTimeClone = static_cast<std::int16_t>(timeClone);
    c.m_vnParam = std::move(params);
    return c;
}

// keyConds only sizes the key condition list with default entries; the tests check how many there
// are and where they live, not what they hold.
cEdFlow Flow(std::vector<cEdCmd> cmds, int keyRepeat = 0, int keyConds = 0) {
    cEdFlow f;
    f.m_vCmd = std::move(cmds);
    f.m_cKeyRepeat = static_cast<std::int8_t>(keyRepeat);
    f.m_vKeyCond.resize(static_cast<std::size_t>(keyConds));
    return f;
}

class CharaFlowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected use times and the jump speed in the tests are worked out from these three
        // settings.
        stage.m_nSubSteps = 2;
        stage.m_dSubStepFactor = 2;
        stage.m_dGravity = 0.5;
        // SetWorldStage returns the stage it replaces; it is kept so TearDown can restore it and
        // no later test is left with a pointer to this fixture's destroyed member.
        before = SetWorldStage(&stage);
    }
    void TearDown() override { SetWorldStage(before); }

    // Every running flow points at its own definition and commands.
    static void ExpectIndexed(const cCharaBase& chara) {
        // An ASSERT here ends only this helper, and the failure is still recorded on the calling
        // test.
        ASSERT_EQ(chara.m_aFlowRun.size(), chara.m_Chara.m_vFlow.size());
        for (std::size_t i = 0; i < chara.m_aFlowRun.size(); ++i) {
            const cFlowRun& r = chara.m_aFlowRun[i];
            const cEdFlow& def = chara.m_Chara.m_vFlow[i];
            EXPECT_EQ(r.m_nIndex, static_cast<int>(i));
            EXPECT_EQ(r.m_lpDef, &def);
            EXPECT_EQ(r.TriggerKind(), def.m_cTrigger) << i;
            ASSERT_EQ(r.m_vCmds.size(), def.m_vCmd.size()) << i;
            for (std::size_t c = 0; c < def.m_vCmd.size(); ++c) EXPECT_EQ(r.m_vCmds[c].m_lpCmd, &def.m_vCmd[c]);
            ASSERT_EQ(r.m_vKeyConds.size(), def.m_vKeyCond.size());
            for (std::size_t k = 0; k < def.m_vKeyCond.size(); ++k) EXPECT_EQ(r.m_vKeyConds[k], &def.m_vKeyCond[k]);
        }
    }

    TestStage stage;
    cWorldStage* before = nullptr;
};

}  // namespace

TEST_F(CharaFlowsTest, FlowsGetKeysUseTimesAndSpeeds) {
    cChara chara;
    chara.m_nControlledBy = 1;
    chara.m_sLevel = 2;
    cEdCmd move = Cmd(2, 1);
    move.NewMove();
    move.m_pMove->m_nSpeed = 30;
    move.m_pMove->m_nSpeedClone = 10;
    std::vector<cEdFlow> flows = {
        Flow({Cmd(1, 3, 1), move}, 0, 2),
        Flow({Cmd(10, 0, 0, {0, 0, 4, 0, 0}), Cmd(39, 0, 0, {2, 1}), Cmd(1, 1)}),
    };
    EXPECT_EQ(chara.SetupFlows(flows, 0, 0), 2);
    ExpectIndexed(chara);
    const cFlowRun& f0 = chara.m_aFlowRun[0];
    const cFlowRun& f1 = chara.m_aFlowRun[1];
    EXPECT_EQ(f0.m_nSerial, 0);
    EXPECT_EQ(f1.m_nSerial, 1);
    EXPECT_EQ(f0.m_vCmds[0].m_nUseTime, 60);  // (1 x 2 + 3) x 2 x 6
    EXPECT_EQ(f0.m_vCmds[1].m_nUseTime, 12);
    EXPECT_EQ(f0.m_vCmds[1].m_dSpeed, 2.5);   // (10 x 2 + 30) x 0.1 / 2
    EXPECT_EQ(f0.m_bKeyHeld, 0);
    // The jump of 4 half blocks: v = -8.2539, apex trunc(2 + 16.5078) = 18
    // sub-steps, 18 / 2 / 6 + 1 = 2 tenths; the loop doubles the wait.
    ASSERT_EQ(f1.m_vCmds.size(), 3u);
    // SetupFlows writes the jump's worked-out time back into the character's own copy of the
    // definition, not into the local vector.
    EXPECT_EQ(chara.m_Chara.m_vFlow[1].m_vCmd[0].m_nTime, 2);
    EXPECT_EQ(f1.m_vCmds[0].m_nUseTime, 24);
    EXPECT_NEAR(f1.m_vCmds[0].m_dSpeed, -8.2539053, 1e-6);
    EXPECT_EQ(f1.m_vCmds[1].m_nUseTime, 12);
    EXPECT_EQ(f1.m_vCmds[2].m_nUseTime, 12);
    // Two flows took serials 0 and 1, so the next serial to hand out is 2.
    EXPECT_EQ(chara.m_nNextFlowKey, 2);
}

TEST_F(CharaFlowsTest, InsertedFlowsContinueTheKeysAndKeepTheIndex) {
    cChara chara;
    chara.SetupFlows({Flow({Cmd(1, 1)}), Flow({Cmd(1, 2)})}, 0, 0);
    struct Case {
        int position, keyRepeat;
        int wantAt, wantSerial, wantKeyHeld;
    };
    // Traced from two flows with serials 0 and 1: append gives [0,1,2], then [0,1,2,3]; inserting
    // at 0 gives [4,0,1,2,3]; inserting at 2 gives [4,0,5,1,2,3].
    const Case cases[] = {
        {-1, 0, 2, 2, 1},  // appended
        {7, 1, 3, 3, 0},   // out of range: appended
        {0, 0, 0, 4, 1},   // before the first
        {2, 1, 2, 5, 0},
    };
    std::size_t size = 2;
    for (const Case& c : cases) {
        EXPECT_EQ(chara.SetupFlows({Flow({Cmd(1, 9), Cmd(1, 8)}, c.keyRepeat, 1)}, 1, c.position), 1);
        ++size;
        ASSERT_EQ(chara.m_aFlowRun.size(), size);
        const cFlowRun& r = chara.m_aFlowRun[static_cast<std::size_t>(c.wantAt)];
        EXPECT_EQ(r.m_nSerial, c.wantSerial) << c.position;
        EXPECT_EQ(r.m_bKeyHeld, c.wantKeyHeld) << c.position;
        EXPECT_EQ(r.m_vCmds.size(), 2u);
        // Each insert grows the definition vector, so this shows the pointers are rebuilt after
        // every insert and not only after the first one.
        ExpectIndexed(chara);
    }
    // The first two flows keep their keys wherever they moved to.
    EXPECT_EQ(chara.m_aFlowRun[1].m_nSerial, 0);
    EXPECT_EQ(chara.m_aFlowRun[3].m_nSerial, 1);
}

TEST_F(CharaFlowsTest, EachFlowKeepsItsDefinitionsTriggerKindThroughInsertsAndRemovals) {
    const auto flow = [](int trigger) {
        cEdFlow f = Flow({Cmd(1, 1)});
        f.m_cTrigger = static_cast<std::int8_t>(trigger);
        return f;
    };
    cChara chara;
    // Triggers [0,5,9]; inserting 3 at 0 gives [3,0,5,9], then removing index 2 drops the 5.
    chara.SetupFlows({flow(0), flow(5), flow(9)}, 0, 0);
    chara.SetupFlows({flow(3)}, 1, 0);
    chara.RemoveFlow(2);
    ExpectIndexed(chara);
    std::vector<int> kinds;
    for (const cFlowRun& r : chara.m_aFlowRun) kinds.push_back(r.TriggerKind());
    EXPECT_EQ(kinds, (std::vector<int>{3, 0, 9}));
    // A copy of another character's flows points at its own definitions.
    cChara copy;
    copy.m_Chara.m_vFlow = chara.m_Chara.m_vFlow;
    // The copy needs its definitions in place before SetFlows so its runs can point into its own
    // vector.
    copy.SetFlows(chara);
    ExpectIndexed(copy);
    // A run whose definition was set by hand reads the kind there.
    cEdFlow def = flow(7);
    cFlowRun run;
    run.m_lpDef = &def;
    EXPECT_EQ(run.TriggerKind(), 7);
    EXPECT_EQ(cFlowRun().TriggerKind(), -1);
}
