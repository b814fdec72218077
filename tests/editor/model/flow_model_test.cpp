/*
 * Checks the editor's flow records: cEdFlow with its conditions, key conditions and commands, and
 * cEdCmd with its optional movement, shot and condition-list parts built from cEdMove, cEdShot and
 * a condition list. The tests fix the values new records start with, require == and != to compare
 * every field, list and part by content, and require a copied command or flow to hold parts of its
 * own, so that editing the copy leaves the source. Cmd and FullFlow build the inputs, FullFlow
 * giving every list at least one entry and its commands one part of each kind.
 */
#include "editor/model/flow_model.h"

#include <gtest/gtest.h>

#include <functional>

#include "editor/model/model_fixture.h"

namespace {

class FlowModelTest : public ModelTest {};

// Builds a bare command of the given kind and parameters, with no parts.
cEdCmd Cmd(int kind, std::vector<std::int32_t> params = {}) {
    cEdCmd c;
    c.m_cCmdKind = static_cast<std::int8_t>(kind);
    c.m_vnParam = std::move(params);
    return c;
}

// A flow with something in every list.
cEdFlow FullFlow() {
    cEdFlow f;
    f.m_sMemo = "memo";
    f.m_cFlowId = 2;
    f.m_cTrigger = 6;
    f.m_vCond.resize(1);
    f.m_vCond[0].m_cKind = kCondStageVar;
    f.m_vKeyCond.resize(1);
    f.m_vKeyCond[0].m_vcKey[11] = 1;
    // The three commands carry a movement part, a shot part and a condition list holding one
    // condition, in that order; later tests reach them as m_vCmd[0], [1] and [2].
    cEdCmd move = Cmd(2);
    move.NewMove();
    cEdCmd shot = Cmd(11);
    shot.NewShot();
    cEdCmd op = Cmd(16, {1, 0, 0, 0});
    op.NewCondList();
    op.m_pCondList->m_vCond.resize(1);
    f.m_vCmd = {move, shot, op};
    return f;
}

}  // namespace

TEST_F(FlowModelTest, NewRecords) {
    cEdFlow f;
    EXPECT_EQ(f.m_cKeyTolerance, 3);
    EXPECT_EQ(f.m_cFlowId, 0);
    EXPECT_EQ(f.m_cGroup, 0);
    EXPECT_EQ(f.m_cTrigger, 0);
    EXPECT_EQ(f.m_cInvolvedTargetNo, 0);
    EXPECT_TRUE(f.m_sMemo.empty());
    EXPECT_TRUE(f.m_vCond.empty() && f.m_vKeyCond.empty() && f.m_vCmd.empty());

    cEdKeyCond k;
    // A key condition holds 19 key states, all 0 when new.
    EXPECT_EQ(k.m_vcKey, std::vector<std::uint8_t>(19, 0));
    EXPECT_EQ(k.m_nTimeMin, 0);
    EXPECT_EQ(k.m_cKeyLogic, 0);

    cEdCmd c;
    EXPECT_EQ(c.m_cItemCmd, 0);
    EXPECT_EQ(c.m_cCmdKind, 0);
    EXPECT_EQ(c.m_cSoundOnScreen, 1);
    // Parts are absent until NewMove, NewShot or NewCondList makes one.
    EXPECT_FALSE(c.m_pMove || c.m_pShot || c.m_pCondList);
    EXPECT_TRUE(c.m_vnParam.empty() && c.m_vFlow.empty());

    // SetDefaults returns a used flow to the new state, its lists kept.
    cEdFlow used = FullFlow();
    // Changed so the reset below has something to undo.
    used.m_cKeyTolerance = 9;
    used.SetDefaults();
    EXPECT_EQ(used.m_cKeyTolerance, 3);
    EXPECT_EQ(used.m_cTrigger, 0);
    EXPECT_TRUE(used.m_sMemo.empty());
    // The three commands survive the reset.
    EXPECT_EQ(used.m_vCmd.size(), 3u);
}

TEST_F(FlowModelTest, MovementAndShotPartsOfANewCommand) {
    // A new movement part starts with speed 10, turn factor 1.0 and several flags set; a new shot
    // part with its mirror, flip-x, force and giant flags set; every other value checked is 0.
    cEdMove m;
    EXPECT_EQ(m.m_nSpeed, 10);
    EXPECT_EQ(m.m_dTurnFactor, 1.0);
    EXPECT_EQ(m.m_cUseTargetX, 1);
    EXPECT_EQ(m.m_cUseTargetY, 1);
    EXPECT_EQ(m.m_cUntilTarget, 1);
    EXPECT_EQ(m.m_cFlipX, 1);
    EXPECT_EQ(m.m_cFlipY, 0);
    EXPECT_EQ(m.m_cTurnReverse, 1);
    EXPECT_EQ(m.m_cMirrorRot, 1);
    EXPECT_EQ(m.m_cTarget, 0);
    EXPECT_EQ(m.m_nDistance, 0);

    cEdShot s;
    EXPECT_EQ(s.m_cMirrorRot, 1);
    EXPECT_EQ(s.m_cFlipX, 1);
    EXPECT_EQ(s.m_cFlipY, 0);
    EXPECT_EQ(s.m_cForceAsUser, 1);
    EXPECT_EQ(s.m_cGiant, 1);
    EXPECT_EQ(s.m_cAimTargetNo, 0);
    EXPECT_EQ(s.m_cMoveTarget, 0);
    EXPECT_EQ(s.m_nSpeed, 0);
    EXPECT_EQ(s.m_nPower, 0);
}

TEST_F(FlowModelTest, PartEquality) {
    cEdMove a, b;
    EXPECT_TRUE(a == b);
    b.m_dTurnFactor = 1.5;
    EXPECT_TRUE(a != b);

    cEdShot x, y;
    EXPECT_TRUE(x == y);
    y.m_nMoveParam[1] = 4;  // only the second of three values
    EXPECT_TRUE(x != y);

    struct Case {
        const char* what;
        bool first, second;
        bool equal;
    };
    const Case cases[] = {
        {"both absent", false, false, true},
        {"both present", true, true, true},
        {"absent and present", false, true, false},
        {"present and absent", true, false, false},
    };
    for (const Case& t : cases) {
        std::shared_ptr<cEdMove> p = t.first ? std::make_shared<cEdMove>() : nullptr;
        std::shared_ptr<cEdMove> q = t.second ? std::make_shared<cEdMove>() : nullptr;
        // PartsEqual treats two absent parts as equal, an absent and a present one as unequal in
        // either order, and two present ones by their content.
        EXPECT_EQ(PartsEqual(p, q), t.equal) << t.what;
    }
}

TEST_F(FlowModelTest, CommandEquality) {
    cEdCmd base = Cmd(19, {1, 2, 3});
    base.m_vFlow.resize(1);
    base.m_vFlow[0].m_cFlowId = 4;
    struct Case {
        const char* what;
        std::function<void(cEdCmd&)> change;
        bool equal;
    };
    // Even a freshly made part holding only default values makes a command unequal to one without
    // it.
    const Case cases[] = {
        {"copy", [](cEdCmd&) {}, true},
        {"time", [](cEdCmd& c) { c.m_nTime = 5; }, false},
        {"text", [](cEdCmd& c) { c.m_sText = "x"; }, false},
        {"item flag", [](cEdCmd& c) { c.m_cItemCmd = 1; }, false},
        {"a default movement part added", [](cEdCmd& c) { c.NewMove(); }, false},
        {"a shot part added", [](cEdCmd& c) { c.NewShot(); }, false},
        {"a condition list added", [](cEdCmd& c) { c.NewCondList(); }, false},
        {"a parameter", [](cEdCmd& c) { c.m_vnParam[2] = 4; }, false},
        {"one parameter more", [](cEdCmd& c) { c.m_vnParam.push_back(0); }, false},
        {"a carried flow", [](cEdCmd& c) { c.m_vFlow[0].m_cGroup = 1; }, false},
        {"one carried flow more", [](cEdCmd& c) { c.m_vFlow.emplace_back(); }, false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        cEdCmd other = base;
        t.change(other);
        // Both orders of == are asked, so a comparison that walked only one side's lists or parts
        // would fail here.
        EXPECT_EQ(base == other, t.equal);
        EXPECT_EQ(other == base, t.equal);
        // != must always be the exact opposite of ==.
        EXPECT_EQ(base != other, !t.equal);
    }

    // Parts are compared by content.
    cEdCmd a = Cmd(11), b = Cmd(11);
    a.NewShot();
    b.NewShot();
    EXPECT_TRUE(a == b);
    b.m_pShot->m_nPower = 3;
    EXPECT_TRUE(a != b);
    cEdCmd c = Cmd(16), d = Cmd(16);
    c.NewCondList();
    d.NewCondList();
    d.m_pCondList->m_cLogic = 1;
    EXPECT_TRUE(c != d);
}

TEST_F(FlowModelTest, FlowAndKeyConditionEquality) {
    // Each case changes one copy of the full flow; a shorter key vector, an extra key condition
    // and swapped commands all count as differences, so length and order matter.
    cEdFlow base = FullFlow();
    struct Case {
        const char* what;
        std::function<void(cEdFlow&)> change;
        bool equal;
    };
    const Case cases[] = {
        {"copy", [](cEdFlow&) {}, true},
        {"memo", [](cEdFlow& f) { f.m_sMemo = "other"; }, false},
        {"ease of input", [](cEdFlow& f) { f.m_cKeyTolerance = 4; }, false},
        {"a condition", [](cEdFlow& f) { f.m_vCond[0].m_nValue = 1; }, false},
        {"a key state", [](cEdFlow& f) { f.m_vKeyCond[0].m_vcKey[11] = 2; }, false},
        {"key press time", [](cEdFlow& f) { f.m_vKeyCond[0].m_nTimeMax = 30; }, false},
        {"one key state fewer", [](cEdFlow& f) { f.m_vKeyCond[0].m_vcKey.pop_back(); }, false},
        {"a key condition more", [](cEdFlow& f) { f.m_vKeyCond.emplace_back(); }, false},
        {"a command's movement part", [](cEdFlow& f) { f.m_vCmd[0].m_pMove->m_nSpeed = 11; }, false},
        {"a command's condition list", [](cEdFlow& f) { f.m_vCmd[2].m_pCondList->m_vCond.clear(); }, false},
        {"commands swapped", [](cEdFlow& f) { std::swap(f.m_vCmd[0], f.m_vCmd[1]); }, false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        cEdFlow other = base;
        t.change(other);
        EXPECT_EQ(base == other, t.equal);
        EXPECT_EQ(base != other, !t.equal);
    }
}

TEST_F(FlowModelTest, CopiesShareNoPart) {
    cEdCmd src = Cmd(2);
    src.NewMove();
    src.m_pMove->m_nSpeed = 33;
    src.m_vFlow.push_back(FullFlow());

    cEdCmd target = Cmd(9, {1});  // no movement part
    // Assignment over a command that had no movement part gives it one of its own.
    target = src;
    ASSERT_TRUE(target.m_pMove);
    // The copy holds its own parts, down to the shot part inside a carried flow's commands.
    EXPECT_NE(target.m_pMove, src.m_pMove);
    EXPECT_NE(target.m_vFlow[0].m_vCmd[1].m_pShot, src.m_vFlow[0].m_vCmd[1].m_pShot);
    EXPECT_TRUE(target == src);
    target.m_pMove->m_nSpeed = 1;
    target.m_vFlow[0].m_vCmd[2].m_pCondList->m_cLogic = 1;
    // Edits made through the copy's parts leave the source's values untouched.
    EXPECT_EQ(src.m_pMove->m_nSpeed, 33);
    EXPECT_EQ(src.m_vFlow[0].m_vCmd[2].m_pCondList->m_cLogic, 0);
    EXPECT_TRUE(target != src);

    // Without a part in the source the target loses its own.
    cEdCmd plain = Cmd(11);
    cEdCmd withShot = Cmd(11);
    withShot.NewShot();
    withShot = plain;
    // Assigning from a command without a shot part removes the target's shot part.
    EXPECT_FALSE(withShot.m_pShot);

    // A copied flow is equal, and editing it leaves the original.
    cEdFlow original = FullFlow();
    cEdFlow copy(original);
    EXPECT_TRUE(copy == original);
    copy.m_vCmd[1].m_pShot->m_cFormation = 5;
    copy.m_vKeyCond[0].m_vcKey[0] = 1;
    EXPECT_EQ(original.m_vCmd[1].m_pShot->m_cFormation, 0);
    EXPECT_EQ(original.m_vKeyCond[0].m_vcKey[0], 0);
}
