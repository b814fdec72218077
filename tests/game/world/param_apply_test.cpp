/*
 * Checks how a parameter binding moves a variable's value into one setting of a command record.
 * ApplyParamBinding reads a common, stage or character variable, combines it with the setting's
 * current value by an operator, and writes the result through SetBindableParam; GetBindableParam
 * is the matching reader. The fixture installs BindingStage as the world stage and sizes the
 * common variables, sound and effect lists, palettes and character variables, so range and
 * reference checks have known bounds. It restores the globals after each test. Later tests drive
 * the same path through cCmdRun::Reset, with bindings pending in the flow context, and through
 * ApplyParamBindingsForItem for item commands.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/log.h"
#include "game/records/command.h"
#include "game/records/command_parts.h"
#include "game/records/database.h"
#include "game/records/palette_data.h"
#include "game/records/param_binding.h"
#include "game/state/game_objects.h"
#include "game/state/save_data.h"
#include "game/world/chara.h"
#include "game/world/flow_run.h"
#include "game/world/param_apply.h"
#include "game/world/player.h"
#include "game/world/world_stage.h"

namespace {

class BindingStage : public cWorldStage {
public:
    int TestSolid(const cEdBlock&, int) const override { return 0; }
    // Only palette numbers 0 and 1 resolve to a palette; any other number yields null.
    const cPaletteData* SummonPalette(int which) const override {
        return which == 0 ? &common : which == 1 ? &local : nullptr;
    }
    cPaletteData common;
    cPaletteData local;
};

// Operators and variable kinds of a binding.
enum { kSet = 0, kAdd = 1, kMul = 3 };
enum { kCommon = 0, kStage = 1, kCharaVar = 2 };

class ParamApply : public ::testing::Test {
protected:
    void SetUp() override {
        StopFlag = 0;
        InitParamTable();
        savedCommon = SaveData.m_vCommon;
        savedSounds = Database.m_vSound.size();
        savedEffects = Database.m_vEffect.size();
        // With 1001 entries, indices 0 to 1000 are in range, so common variable 1001 in the
        // operator test is one past the end. Sound and effect counts of 50 and 20 set the
        // reference limits checked later: 49 and 19 are accepted, 50 and 20 are not.
        SaveData.m_vCommon.assign(1001, 0);
        Database.m_vSound.resize(50);
        Database.m_vEffect.resize(20);
        stage.m_vStageVars.assign(1000, 0);
        // Three common items, eight local items and four common characters bound the item and
        // summon references. The local palette gets no characters.
        stage.common.m_vItem.resize(3);
        stage.local.m_vItem.resize(8);
        stage.common.m_vChara.resize(4);
        // SetWorldStage returns the previous stage, which TearDown puts back.
        before = SetWorldStage(&stage);
        // With ten character variables, index 9 is the last accepted and 10 and 12 fall outside.
        chara.m_anVar.assign(10, 0);
    }
    void TearDown() override {
        SetWorldStage(before);
        SaveData.m_vCommon = savedCommon;
        Database.m_vSound.resize(savedSounds);
        Database.m_vEffect.resize(savedEffects);
        StopFlag = 0;
    }

    // The cases read m_pMove, m_pShot and m_vnParam of the result, so both calls must run before
    // any binding is applied.
    static cEdCmd Command(int kind) {
        cEdCmd cmd;
        cmd.m_cCmdKind = static_cast<std::int8_t>(kind);
        cmd.CreateKindParts();
        cmd.SizeParams();
        return cmd;
    }
    // A binding of kind/setting with "＝" to common variable 7 holding value.
    void SetFromCommon(cEdCmd& cmd, int kind, int setting, std::int32_t value) {
        // Variable 7 is used because index 0 of the common variables counts as no variable (see
        // the operator test).
        SaveData.m_vCommon[7] = value;
        ApplyParamBinding(cmd, {kind, setting, kSet, kCommon, 7}, chara);
    }

    BindingStage stage;
    cWorldStage* before = nullptr;
    cChara chara;

private:
    std::vector<std::int32_t> savedCommon;
    std::size_t savedSounds = 0;
    std::size_t savedEffects = 0;
};

}  // namespace

// Each setting reaches its own field, and only that field.
TEST_F(ParamApply, SettingsWriteTheirFields) {
    // Each case gives a command kind, a setting number, the value to bind, and a reader for the
    // one field that setting should reach.
    struct Case {
        int kind, setting, value;
        std::function<std::int32_t(const cEdCmd&)> field;
    };
    // Values lie inside each setting's range so they arrive unclamped; for example, 123456 for
    // kind 11 setting 28 stays below that setting's cap of 999999.
    const Case cases[] = {
        {2, 1, -600, [](const cEdCmd& c) { return c.m_pMove->m_nTargetXDot; }},
        {2, 5, 7000, [](const cEdCmd& c) { return c.m_pMove->m_nAngleClone; }},
        {5, 3, 12, [](const cEdCmd& c) { return c.m_pMove->m_nTargetYDot; }},
        {6, 0, 9, [](const cEdCmd& c) { return c.m_pMove->m_nRadius; }},
        {6, 4, -5, [](const cEdCmd& c) { return c.m_pMove->m_nTargetY; }},
        {9, 0, 42, [](const cEdCmd& c) { return c.m_nSound; }},
        {11, 1, 7, [](const cEdCmd& c) { return c.m_pShot->m_cZOrder; }},
        {11, 13, -33, [](const cEdCmd& c) { return c.m_pShot->m_nOffsetYClone; }},
        {11, 14, 49, [](const cEdCmd& c) { return c.m_nSound; }},
        {11, 26, -99, [](const cEdCmd& c) { return c.m_pShot->m_nLifeClone; }},
        {11, 28, 123456, [](const cEdCmd& c) { return c.m_pShot->m_nPower; }},
        {12, 3, -20, [](const cEdCmd& c) { return c.m_pShot->m_cImpact; }},
        {13, 4, 127, [](const cEdCmd& c) { return c.m_pShot->m_cCount; }},
        {14, 1, 9999, [](const cEdCmd& c) { return c.m_pShot->m_nRange; }},
        {14, 2, 6, [](const cEdCmd& c) { return c.m_pShot->m_cForce; }},
        {14, 8, -640, [](const cEdCmd& c) { return c.m_pShot->m_nOffsetY; }},
        {15, 5, 3, [](const cEdCmd& c) { return c.m_pShot->m_cCount; }},
        {17, 1, 55, [](const cEdCmd& c) { return c.m_vnParam[6]; }},
        {19, 0, 999, [](const cEdCmd& c) { return c.m_vnParam[13]; }},
        {20, 1, -40, [](const cEdCmd& c) { return c.m_pMove->m_nDistanceClone; }},
        {20, 3, 300, [](const cEdCmd& c) { return c.m_pMove->m_nTargetY; }},
        {21, 2, -999999, [](const cEdCmd& c) { return c.m_vnParam[13]; }},
        {22, 1, 77, [](const cEdCmd& c) { return c.m_vnParam[7]; }},
        {24, 0, 5, [](const cEdCmd& c) { return c.m_vnParam[1]; }},
        {26, 1, -999, [](const cEdCmd& c) { return c.m_vnParam[2]; }},
        {29, 5, 1000, [](const cEdCmd& c) { return c.m_vnParam[6]; }},
        {32, 1, 12, [](const cEdCmd& c) { return c.m_vnParam[13]; }},
        {32, 6, 250, [](const cEdCmd& c) { return c.m_vnParam[7]; }},
        {33, 3, 100, [](const cEdCmd& c) { return c.m_vnParam[3]; }},
        {34, 0, 8, [](const cEdCmd& c) { return c.m_vnParam[0]; }},
    };
    for (const Case& c : cases) {
        cEdCmd cmd = Command(c.kind);
        // The copy taken before binding is the reference for the restore check below.
        const cEdCmd untouched = cmd;
        SetFromCommon(cmd, c.kind, c.setting, c.value);
        EXPECT_EQ(c.field(cmd), c.value) << "kind " << c.kind << " setting " << c.setting;
        // Putting the old value back gives a record equal to the untouched one.
        std::int32_t old = 0;
        // Reading the setting from the copy and writing it back must undo the binding completely.
        // If the binding had also changed another m_vnParam entry, the vector comparison would
        // fail.
        GetBindableParam(old, c.setting, untouched);
        SetBindableParam(old, c.setting, cmd);
        EXPECT_EQ(c.field(cmd), c.field(untouched));
        EXPECT_EQ(cmd.m_vnParam, untouched.m_vnParam) << "kind " << c.kind << " setting " << c.setting;
    }
}

TEST_F(ParamApply, OperatorsClampToTheSettingRange) {
    cEdCmd shot = Command(11);
    // 5000 times the 1000 in common variable 5 is 5,000,000, which is clamped to the setting's
    // upper bound of 999999.
    shot.m_pShot->m_nPower = 5000;
    SaveData.m_vCommon[5] = 1000;
    ApplyParamBinding(shot, {11, 28, kMul, kCommon, 5}, chara);
    EXPECT_EQ(shot.m_pShot->m_nPower, 999999);

    shot.m_pShot->m_cCount = 2;
    // Adding stage variable 3 gives 2 - 3 = -1, which is raised to 1. A second add from 1 gives
    // -2, again raised to 1, so setting 5 has a floor of 1.
    stage.m_vStageVars[3] = -3;
    ApplyParamBinding(shot, {11, 5, kAdd, kStage, 3}, chara);
    EXPECT_EQ(shot.m_pShot->m_cCount, 1);
    ApplyParamBinding(shot, {11, 5, kAdd, kStage, 3}, chara);
    EXPECT_EQ(shot.m_pShot->m_cCount, 1);

    // Character variable 0 is a variable; common and stage variable 0 are not.
    chara.m_anVar[0] = 40;
    ApplyParamBinding(shot, {11, 5, kSet, kCharaVar, 0}, chara);
    EXPECT_EQ(shot.m_pShot->m_cCount, 40);
    SaveData.m_vCommon[0] = 9;
    stage.m_vStageVars[0] = 9;
    // Each of these bindings names no valid variable: common or stage index 0, character variable
    // 10 of ten, common variable 1001 of 1001 entries, and variable kind 3. None of them writes,
    // so the count keeps 40.
    ApplyParamBinding(shot, {11, 5, kSet, kCommon, 0}, chara);
    ApplyParamBinding(shot, {11, 5, kSet, kStage, 0}, chara);
    ApplyParamBinding(shot, {11, 5, kSet, kCharaVar, 10}, chara);
    ApplyParamBinding(shot, {11, 5, kSet, kCommon, 1001}, chara);
    ApplyParamBinding(shot, {11, 5, kSet, 3, 1}, chara);
    EXPECT_EQ(shot.m_pShot->m_cCount, 40);
}

TEST_F(ParamApply, FormationAndTrajectoryValuesTakeTheirSlotRange) {
    cEdCmd shot = Command(11);
    shot.m_pShot->m_cFormation = 2;  // slot 1: 0..180
    SetFromCommon(shot, 11, 2, 5000);
    EXPECT_EQ(shot.m_pShot->m_nFormParam[0], 180);
    shot.m_pShot->m_cMoveType = 8;  // slot 2: 0..100
    // Setting 17 reaches the second trajectory slot, m_nMoveParam[1], and 70000 is cut to that
    // slot's 100.
    SetFromCommon(shot, 11, 17, 70000);
    EXPECT_EQ(shot.m_pShot->m_nMoveParam[1], 100);
    // An unused slot holds 0.
    SetFromCommon(shot, 11, 3, 25);
    EXPECT_EQ(shot.m_pShot->m_nFormParam[1], 0);

    cEdCmd summon = Command(14);
    summon.m_pShot->m_cFormation = 5;  // slot 1: 0..40
    // Summons reach the first formation slot through setting 3, where shots use setting 2.
    SetFromCommon(summon, 14, 3, 41);
    EXPECT_EQ(summon.m_pShot->m_nFormParam[0], 40);
    // A formation outside its table takes no binding.
    summon.m_pShot->m_cFormation = 9;
    // The value 1 is not written, so the slot keeps the 40 from the previous binding.
    SetFromCommon(summon, 14, 3, 1);
    EXPECT_EQ(summon.m_pShot->m_nFormParam[0], 40);
}

TEST_F(ParamApply, ReferencesMustNameAnEntry) {
    struct Case {
        int kind, setting, value;
        std::function<void(cEdCmd&)> prepare;
        bool written;
    };
    // The prepare function sets the fields a reference is checked against, such as a palette
    // number or a mode in m_vnParam. When written is false, the setting must keep the value it
    // held before the binding.
    const Case cases[] = {
        {9, 0, 49, nullptr, true},
        {9, 0, 50, nullptr, false},
        {35, 0, 50, nullptr, false},
        {11, 30, 19, nullptr, true},
        {11, 30, 20, nullptr, false},
        {11, 31, 1, [](cEdCmd& c) { c.m_pShot->m_cItemPalette = 0; }, false},
        {11, 31, 2, [](cEdCmd& c) { c.m_pShot->m_cItemPalette = 1; }, true},
        {11, 31, 3, [](cEdCmd& c) { c.m_pShot->m_cItemPalette = 1; }, false},
        {11, 31, 7, [](cEdCmd& c) { c.m_pShot->m_cItemPalette = 2; }, true},
        {11, 31, 99, [](cEdCmd& c) { c.m_pShot->m_cItemPalette = 3; }, true},
        {14, 0, 3, [](cEdCmd& c) { c.m_pShot->m_cSummonPalette = 0; }, true},
        {14, 0, 4, [](cEdCmd& c) { c.m_pShot->m_cSummonPalette = 0; }, false},
        {14, 0, 1, [](cEdCmd& c) { c.m_pShot->m_cSummonPalette = 1; }, false},  // the stage has none
        {13, 0, 1, [](cEdCmd& c) { c.m_pShot->m_cSummonPalette = 0; }, false},
        {25, 0, 7, [](cEdCmd& c) { c.m_vnParam[0] = 1; }, true},
        {25, 0, 7, [](cEdCmd& c) { c.m_vnParam[0] = 0; }, false},
        {26, 0, 119, [](cEdCmd& c) { c.m_vnParam[0] = 0; }, true},
        {26, 0, 120, [](cEdCmd& c) { c.m_vnParam[0] = 0; }, false},
        {22, 0, 12, [](cEdCmd& c) { c.m_vnParam[0] = 0; c.m_vnParam[3] = 0; }, false},  // 10 character variables
        {22, 0, 9, [](cEdCmd& c) { c.m_vnParam[0] = 0; c.m_vnParam[3] = 0; }, true},
        {22, 0, 12, [](cEdCmd& c) { c.m_vnParam[0] = 0; c.m_vnParam[3] = 5; }, true},  // the system
        {22, 4, 999, [](cEdCmd& c) { c.m_vnParam[6] = 3; c.m_vnParam[10] = 1; }, true},
        {22, 4, 15, [](cEdCmd& c) { c.m_vnParam[6] = 2; c.m_vnParam[12] = 1; }, false},
    };
    for (const Case& c : cases) {
        cEdCmd cmd = Command(c.kind);
        if (c.prepare) c.prepare(cmd);
        std::int32_t old = 0;
        // The setting is read before and after binding; a rejected binding must leave the earlier
        // value in place.
        GetBindableParam(old, c.setting, cmd);
        SetFromCommon(cmd, c.kind, c.setting, c.value);
        std::int32_t now = 0;
        GetBindableParam(now, c.setting, cmd);
        EXPECT_EQ(now, c.written ? c.value : old) << "kind " << c.kind << " setting " << c.setting << " value "
                                                  << c.value;
    }
}

TEST_F(ParamApply, OtherKindsAndUnknownSettingsChangeNothing) {
    cEdCmd move = Command(2);
    move.m_pMove->m_nAngle = 30;
    SetFromCommon(move, 11, 4, 90);  // a shot binding before a move
    EXPECT_EQ(move.m_pMove->m_nAngle, 30);

    // Kinds without accessors, and kinds whose accessors reach nothing.
    cEdCmd wait = Command(16);
    const cEdCmd waitBefore = wait;
    // The wait record must keep every parameter. GetBindableParam reports 0 for a setting this
    // kind does not expose.
    SetFromCommon(wait, 16, 0, 5);
    EXPECT_EQ(wait.m_vnParam, waitBefore.m_vnParam);
    std::int32_t out = -1;
    EXPECT_EQ(GetBindableParam(out, 0, wait), 0);

    // A setting outside the kind's list is a report line; the game goes on.
    SetFromCommon(move, 2, 6, 90);
    EXPECT_EQ(move.m_pMove->m_nAngle, 30);
    cEdCmd circle = Command(4);
    SetFromCommon(circle, 4, 0, 90);
    // StopFlag is cleared in SetUp and checked after both unknown-setting bindings, so neither
    // binding stopped the run.
    EXPECT_EQ(StopFlag.load(), 0);
}

TEST_F(ParamApply, PendingBindingsApplyInOrderWhenTheNextCommandBegins) {
    cEdCmd shot = Command(11);
    shot.m_pShot->m_nSpeed = 10;
    cEdCmd move = Command(2);
    move.m_pMove->m_nAngle = 30;
    SaveData.m_vCommon[1] = 4;
    SaveData.m_vCommon[2] = 3;

    cFlowRun flow;
    // Shot speed (setting 19) first gets common variable 1 (4) added, then is multiplied by common
    // variable 2 (3): (10 + 4) * 3 = 42. In the other order the result would be 10 * 3 + 4 = 34.
    // The third binding targets a move.
    flow.m_lBindings = {{11, 19, kAdd, kCommon, 1}, {11, 19, kMul, kCommon, 2}, {2, 4, kSet, kCommon, 1}};
    // FlowContext is global, so it is saved here and restored at the end. Reset finds the pending
    // list through FlowContext.flow.
    const cFlowContext saved = FlowContext;
    FlowContext.object = &chara;
    FlowContext.flow = &flow;

    // An arrangement keeps the list for the next command.
    cEdCmd arrange = Command(kArrangeKind);
    cCmdRun run;
    run.m_lpCmd = &arrange;
    run.Reset();
    EXPECT_EQ(flow.m_lBindings.size(), 3u);

    run.m_lpCmd = &shot;
    // Starting the shot applies both bindings of its kind and then empties the whole list, which
    // also removes the move binding.
    run.Reset();
    EXPECT_EQ(shot.m_pShot->m_nSpeed, (10 + 4) * 3);
    EXPECT_TRUE(flow.m_lBindings.empty());

    // The move binding went with the list; the move keeps its angle.
    run.m_lpCmd = &move;
    run.Reset();
    EXPECT_EQ(move.m_pMove->m_nAngle, 30);
    // What a binding wrote stays in the command.
    run.m_lpCmd = &shot;
    // A second Reset with an empty list leaves 42; the written speed is not undone when the
    // command restarts.
    run.Reset();
    EXPECT_EQ(shot.m_pShot->m_nSpeed, 42);
    FlowContext = saved;
}

TEST_F(ParamApply, ItemCommandsCountTheirKindsFrom15) {
    cPlayer player;
    player.m_anVar.assign(4, 0);
    player.m_anVar[2] = 17;
    cEdCmd bgm;
    bgm.m_cItemCmd = 1;
    bgm.m_cCmdKind = 21;  // "BGMの再生", character kind 36
    bgm.m_vnParam.assign(1, 3);
    const std::size_t savedBgm = Database.m_vBgm.size();
    Database.m_vBgm.resize(40);
    // The result 20 is 3 plus variable 2's 17, so only the binding listed under kind 36 (21 + 15)
    // applied; the one under 21 did not set 17. With 40 BGM entries, 20 is inside the list.
    player.m_lArrangements = {{21, 0, kSet, kCharaVar, 2}, {36, 0, kAdd, kCharaVar, 2}};
    ApplyParamBindingsForItem(bgm, player);
    EXPECT_EQ(bgm.m_vnParam[0], 20);
    Database.m_vBgm.resize(savedBgm);
}
