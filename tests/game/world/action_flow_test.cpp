/*
 * Checks the flow-control command, kind 16, which starts, stops, pauses, resumes, deletes or stops
 * for good the flows of the acting character or of a character in a target slot. Every flow is
 * built from Count commands, whose variable increments show how far a flow got, and States reads
 * each run's flags after a sub-step. Flow IDs in the tables let one command select several flows
 * at once. Deleting the acting character's own flows is checked to wait until its update ends,
 * while another character's flows go at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/records/cond.h"
#include "tests/game/world/action_fixture.h"

using namespace actiontest;

namespace {

cEdCmd Count(int var, int tenths = 0) {
    cEdCmd cmd;
    cmd.m_cCmdKind = 37;
    cmd.m_nTime = static_cast<std::int16_t>(tenths);
    cmd.m_cSoundOnScreen = 0;
    cmd.SizeParams();
    cmd.m_sText = "my.v" + std::to_string(var) + " = my.v" + std::to_string(var) + " + 1";
    return cmd;
}

// Per flow: R running, P paused, S stopped for good, - not running.
std::string States(const cCharaBase& c) {
    std::string s;
    // Stopped is checked first, so a flow stopped for good reads S whatever its running flag says.
    for (const cFlowRun& f : c.m_aFlowRun) {
        if (f.m_bStopped) s += 'S';
        else if (!f.m_bRunning) s += '-';
        else s += f.m_bPaused ? 'P' : 'R';
    }
    return s;
}

}  // namespace

TEST_F(ActionTest, StartingTheRunningFlowBeginsItAgainAtTheFirstCommand) {
    // The control command {0, 0} restarts this flow, so Count(3) is never reached. After six
    // sub-steps each of the first two counts has run twice, and the seventh sub-step begins the
    // third pass.
    cChara& c = Add(3, 3, 1, {Flow({Count(1), Count(2), Cmd(16, {0, 0}), Count(3)})});
    StartFlow(c, 0);
    for (int s = 0; s < 6; ++s) SubStep(c);
    EXPECT_EQ(c.m_anVar[1], 2);
    EXPECT_EQ(c.m_anVar[2], 2);
    EXPECT_EQ(c.m_anVar[3], 0);
    EXPECT_EQ(States(c), "R");
    SubStep(c);
    EXPECT_EQ(c.m_anVar[1], 3);
}

TEST_F(ActionTest, FlowControlOnTheActingCharactersFlows) {
    struct Case {
        std::vector<std::int32_t> params;  // operation, which, ID, whose
        std::string before;                // flows 1 to 3 started (R), paused (P) or not (-)
        std::string after;
    };
    // The first letter of after is the controlling flow 0, which stays running on its timed
    // Count(5); the rest are flows 1 to 3, with IDs 3, 3 and 4. So {0, 2, 4, 0} starts only the
    // flow with ID 4, and deleting ID 3 leaves flows 0 and 3.
    const Case cases[] = {
        {{1, 1}, "RRR", "R---"},
        {{5, 1}, "RRR", "RSSS"},
        {{2, 2, 3, 0}, "RRR", "RPPR"},
        {{3, 2, 3, 0}, "PPR", "RRRR"},
        {{0, 2, 4, 0}, "RR-", "RRRR"},
        {{0, 1}, "---", "RRRR"},
        {{4, 2, 3, 0}, "RRR", "RR"},
        {{4, 1}, "RRR", "R"},
        // ID 0 never matches; an empty target slot selects nothing.
        {{1, 2, 0, 0}, "RRR", "RRRR"},
        {{1, 2, 3, 1}, "RRR", "RRRR"},
        // An operation outside the list changes nothing.
        {{9, 1}, "RRR", "RRRR"},
    };
    for (const Case& k : cases) {
        // Each case starts from a fresh character, so no flow state carries over.
        stage.charas.clear();
        cChara& c = Add(3, 3, 1,
                        {Flow({Cmd(16, k.params), Count(5, 10)}), Flow({Count(1, 10)}, 3), Flow({Count(2, 10)}, 3),
                         Flow({Count(3, 10)}, 4)});
        StartFlow(c, 0);
        // before[i] describes flow i + 1; flow 0 is started before them.
        for (std::size_t i = 0; i < 3; ++i) {
            if (k.before[i] == '-') continue;
            StartFlow(c, i + 1);
            if (k.before[i] == 'P') c.m_aFlowRun[i + 1].Pause();
        }
        SubStep(c);
        EXPECT_EQ(States(c), k.after) << k.params[0] << " " << k.params[1];
    }
}

TEST_F(ActionTest, FlowControlHeedsItsConditions) {
    for (int value : {0, 1}) {
        stage.charas.clear();
        cEdCmd control = Cmd(16, {1, 1});
        // The stop applies only when character variable 4 compares with 1 under compare mode 0.
        // With the value 1, flow 1 stops; with 0, nothing changes.
        control.m_pCondList->m_cUseCond = 1;
        cCond cond;
        cond.m_cKind = kCondCharaVar;
        cond.m_nLeftVarNo = 4;
        cond.m_cCompare = 0;
        cond.m_nValue = 1;
        control.m_pCondList->m_vCond = {cond};
        cChara& c = Add(3, 3, 1, {Flow({control, Count(5, 10)}), Flow({Count(1, 10)})});
        c.m_anVar[4] = value;
        StartFlow(c, 0);
        StartFlow(c, 1);
        SubStep(c);
        EXPECT_EQ(States(c), value == 1 ? "R-" : "RR") << value;
    }
}

TEST_F(ActionTest, DeletingFlowsOfAnotherCharacterRemovesThemAtOnce) {
    // Flow IDs are 3, 3, 5 and 3, so deleting ID 3 through target slot 0 leaves only the ID 5
    // flow.
    cChara& target = Add(8, 3, 2,
                         {Flow({Count(1, 10)}, 3), Flow({Count(2, 10)}, 3), Flow({Count(3, 10)}, 5),
                          Flow({Count(4, 10)}, 3)});
    for (std::size_t i = 0; i < 4; ++i) StartFlow(target, i);
    cChara& me = Add(3, 3, 1, {Flow({Cmd(16, {4, 2, 3, 1}), Count(5, 10)})});
    me.SetTarget(0, &target);
    StartFlow(me, 0);
    SubStep(me);
    // The target never took a sub-step, so its run list and flow definitions were both compacted
    // during me's update. The remaining run points at the moved definition.
    ASSERT_EQ(target.m_aFlowRun.size(), 1u);
    ASSERT_EQ(target.m_Chara.m_vFlow.size(), 1u);
    EXPECT_EQ(target.m_aFlowRun[0].m_lpDef, &target.m_Chara.m_vFlow[0]);
    EXPECT_EQ(target.m_Chara.m_vFlow[0].m_cFlowId, 5);
    EXPECT_EQ(States(target), "R");
    EXPECT_EQ(States(me), "R");
}

TEST_F(ActionTest, DeletingOwnFlowsWaitsForTheEndOfTheUpdate) {
    struct Case {
        std::vector<std::int32_t> params;
        int slotIsSelf;
        std::size_t left;
    };
    // The three flows have IDs 3, 3 and 6. Which 0 deletes only the deleting flow itself, and ID 3
    // deletes flows 0 and 1, leaving the ID 6 flow.
    const Case cases[] = {
        {{4, 0}, 0, 2},        // this flow
        {{4, 2, 3, 0}, 0, 1},  // by ID, the running flow among them
        {{4, 2, 3, 1}, 1, 1},  // by ID through a target slot that holds the character itself
    };
    for (const Case& k : cases) {
        stage.charas.clear();
        cChara& c = Add(3, 3, 1,
                        {Flow({Cmd(16, k.params), Count(5)}, 3), Flow({Count(1, 10)}, 3), Flow({Count(2, 10)}, 6)});
        if (k.slotIsSelf) c.SetTarget(0, &c);
        for (std::size_t i = 0; i < 3; ++i) StartFlow(c, i);
        SubStep(c);
        EXPECT_EQ(c.m_aFlowRun.size(), k.left) << k.params[1];
        // The deleting flow stopped at once: the command after it never ran.
        EXPECT_EQ(c.m_anVar[5], 0);
        // The flows after the deleting one ran in the same update unless deleted.
        EXPECT_EQ(c.m_anVar[2], 1);
        // Empties the self-link before the next case clears the list.
        c.SetTarget(0, nullptr);
    }
}
