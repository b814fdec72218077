/*
 * Exercises the action commands that a character runs from its flows, using the ActionTest
 * fixture's stage, shot list and helpers. Each test builds command records with Cmd, giving kind,
 * parameters and use time in tenths, and attaches them to a character made by Add. It then either
 * runs one command with RunOnce or starts a flow with StartFlow and advances it with SubStep.
 * Results are read from the shared stage, the shot list, the player and globals such as StopFlag,
 * WorldMap and the shown message boxes. Tests that change those globals restore or clear them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/records/ed_block.h"
#include "game/records/ed_chara.h"
#include "game/records/ed_item.h"
#include "game/records/graphic_records.h"
#include "game/records/param_binding.h"
#include "game/records/world_map.h"
#include "platform/win/message_box.h"
#include "tests/game/world/action_fixture.h"

using namespace actiontest;

namespace {

// A shot record of one straight shot.
void OneShot(cEdCmd& cmd) {
    cmd.m_pShot->m_cCount = 1;
    cmd.m_pShot->m_cFormation = 0;
}

}  // namespace

TEST_F(ActionTest, ShotAndSummonsActOncePerTenthOfTheUseTime) {
    stage.palette.m_vBlock.assign(1, cEdBlock());
    stage.palette.m_vChara.assign(1, cEdChara());
    stage.palette.m_vChara[0].m_cControl = 1;
    stage.palette.m_vItem.assign(1, cEdItem());
    struct Case {
        int kind, tenths, subSteps;
        std::vector<int> actingSubSteps;
    };
    // With one sub-step per frame a tenth is 6 sub-steps, and with two it is 12. A command acts on
    // its first sub-step and again each tenth while its use time lasts. So 3 tenths at one
    // sub-step act at 0, 6 and 12, while 0 or 1 tenth acts only once.
    const Case cases[] = {
        {11, 3, 1, {0, 6, 12}},
        {11, 0, 1, {0}},
        {11, 1, 2, {0}},
        {11, 2, 2, {0, 12}},
        {13, 2, 1, {0, 6}},
        {14, 3, 1, {0, 6, 12}},
        {15, 0, 2, {0}},
    };
    for (const Case& c : cases) {
        stage.m_nSubSteps = c.subSteps;
        // The factor is set to match the sub-step count of the case.
        stage.m_dSubStepFactor = c.subSteps;
        // The shot list, summons and characters are reset per case, so counts start from zero.
        shots = cShotList();
        stage.summoned.clear();
        stage.charas.clear();
        cEdCmd cmd = Cmd(c.kind, {}, c.tenths);
        OneShot(cmd);
        cChara& shooter = Add(3, 3, 1, {Flow({cmd, Cmd(0)})});
        StartFlow(shooter, 0);
        std::vector<int> acted;
        std::size_t made = 0;
        for (int s = 0; s < 40; ++s) {
            SubStep(shooter);
            // Shots (kind 11) are counted in the shot list and summons of the other kinds in
            // stage.summoned; a rise marks a sub-step where the command acted.
            const std::size_t now = c.kind == 11 ? shots.m_lShots.size() : stage.summoned.size();
            if (now > made) acted.push_back(s);
            made = now;
        }
        EXPECT_EQ(acted, c.actingSubSteps) << c.kind << " " << c.tenths << " " << c.subSteps;
        if (c.kind == 11) {
            // Each shot is also recorded on its shooter, and keys are handed out from 0, one per
            // shot.
            EXPECT_EQ(shooter.Shots().size(), c.actingSubSteps.size());
            EXPECT_EQ(shots.m_nNextKey, static_cast<int>(c.actingSubSteps.size()));
        } else {
            for (const Summoned& s : stage.summoned) EXPECT_EQ(s.kind, c.kind);
        }
    }
}

TEST_F(ActionTest, SwordIsMadeOnceAndOwnedByItsCharacter) {
    cEdSwordType type;
    cEdSwordPos pos;
    pos.m_nWidth = 20;
    pos.m_nHeight = 10;
    pos.m_nTime = 5;
    type.m_vPos = {pos, pos};
    Database.m_vSwordType = {type};
    // Starting the keys at 7 shows that the sword takes the current key and moves the counter to
    // 8.
    shots.m_nNextKey = 7;
    cEdCmd cmd = Cmd(12, {}, 2);
    cChara& c = Add(3, 3, 2, {Flow({cmd})});
    StartFlow(c, 0);
    // Twelve sub-steps span the command's two tenths, yet only one sword is made.
    for (int s = 0; s < 12; ++s) SubStep(c);
    ASSERT_EQ(shots.m_lShots.size(), 1u);
    const cShot& sword = shots.m_lShots.front();
    EXPECT_EQ(sword.m_bShot, 0);
    EXPECT_EQ(sword.m_nKey, 7);
    EXPECT_EQ(sword.m_nWidth, 20);
    EXPECT_EQ(sword.m_nHeight, 10);
    EXPECT_EQ(sword.m_pShooter, &c);
    EXPECT_EQ(sword.m_Shot.m_cForce, 2);
    EXPECT_EQ(shots.m_nNextKey, 8);
    ASSERT_EQ(c.Shots().size(), 1u);
    EXPECT_EQ(c.Shots()[0], &sword);
    // The sword is also filed under force 2 in the shot list.
    ASSERT_EQ(shots.m_aForce[2].size(), 1u);
}

TEST_F(ActionTest, SwordOfAnUnknownTypeIsReportedAndUsesTheFirstType) {
    cEdSwordType type;
    cEdSwordPos pos;
    pos.m_nWidth = 24;
    pos.m_nHeight = 8;
    type.m_vPos = {pos};
    Database.m_vSwordType = {type};
    // StopFlag is saved and restored because the unknown type raises it.
    const int savedStop = StopFlag;
    StopFlag = 0;
    cEdCmd cmd = Cmd(12);
    // Move type 3 is past the single sword type in the database. The sword falls back to type 0
    // and its 24-dot width, while the command record keeps 3.
    cmd.m_pShot->m_cMoveType = 3;
    cChara& c = Add(3, 3, 1);
    RunOnce(c, cmd);
    EXPECT_EQ(StopFlag.load(), 1);
    StopFlag = savedStop;
    ASSERT_EQ(shots.m_lShots.size(), 1u);
    EXPECT_EQ(shots.m_lShots.front().m_Shot.m_cMoveType, 0);
    EXPECT_EQ(shots.m_lShots.front().m_nWidth, 24);
    // The command keeps what it holds.
    EXPECT_EQ(cmd.m_pShot->m_cMoveType, 3);
}

TEST_F(ActionTest, StageClearSetsTheNextStage) {
    // The world map size is saved so the 10 by 8 map used for clamping can be undone afterwards.
    const int savedW = WorldMap.m_nWidth, savedH = WorldMap.m_nHeight;
    WorldMap.m_nWidth = 10;
    WorldMap.m_nHeight = 8;
    cPlayer player;
    player.m_nDirection = 1;
    stage.player = &player;
    struct Case {
        int gameMode;
        std::vector<std::int32_t> params;
        int next, autoSave, mapMoved, mapX, mapY, force, startX, startY, startDir;
    };
    // Parameter 0 picks the next stage: 0 takes the current number plus one (4 gives 5), and 1
    // takes parameter 1 (9). Parameters 2 to 4 request a map move to x, y, clamped into the 10 by
    // 8 map (50 becomes 9, -3 becomes 0) and applied only in game modes 0 and 1. Parameters 5 to 8
    // set a forced start with x, y and facing, where facing 2 copies the player's current
    // direction, 1.
    const Case cases[] = {
        {0, {0}, 5, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, {1, 9, 0, 0, 0, 0, 0, 0, 0, 1}, 9, 1, 0, 0, 0, 0, 0, 0, 0},
        {2, {3, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        // The world-map position is kept inside the map, in story play only.
        {1, {0, 0, 1, 50, -3}, 5, 0, 1, 9, 0, 0, 0, 0, 0},
        {0, {0, 0, 1, 4, 6}, 5, 0, 1, 4, 6, 0, 0, 0, 0},
        {2, {0, 0, 1, 4, 6}, 5, 0, 0, 0, 0, 0, 0, 0, 0},
        // Forced start: left, right, or the player's facing now.
        {2, {0, 0, 0, 0, 0, 1, 7, 3, 0}, 5, 0, 0, 0, 0, 1, 7, 3, 0},
        {2, {0, 0, 0, 0, 0, 1, 2, 11, 1}, 5, 0, 0, 0, 0, 1, 2, 11, 1},
        {2, {0, 0, 0, 0, 0, 1, 2, 11, 2}, 5, 0, 0, 0, 0, 1, 2, 11, 1},
    };
    cChara& c = Add(3, 3, 1);
    for (const Case& k : cases) {
        SceneManager.gameMode = k.gameMode;
        stage.m_nStageNo = 4;
        // These fields are zeroed and the forced-start flag is set to 1 before each case, so the
        // rows show which ones the command writes; the flag returns to 0 whenever parameter 5 is
        // 0.
        stage.m_bAutoSave = stage.m_bMapMoved = stage.m_nMapX = stage.m_nMapY = stage.m_bStageClear = 0;
        stage.m_bForceStart = 1;
        RunOnce(c, Cmd(17, k.params));
        EXPECT_EQ(stage.m_bStageClear, 1);
        EXPECT_EQ(stage.m_nNextStageNo, k.next) << k.params[0];
        EXPECT_EQ(stage.m_sNextStagePath, "");
        EXPECT_EQ(stage.m_bAutoSave, k.autoSave);
        EXPECT_EQ(stage.m_bMapMoved, k.mapMoved);
        EXPECT_EQ(stage.m_nMapX, k.mapX);
        EXPECT_EQ(stage.m_nMapY, k.mapY);
        EXPECT_EQ(stage.m_bForceStart, k.force);
        if (k.force) {
            EXPECT_EQ(stage.m_nForceStartX, k.startX);
            EXPECT_EQ(stage.m_nForceStartY, k.startY);
            EXPECT_EQ(stage.m_nForceStartDir, k.startDir);
        }
    }
    // The system switch asks for the auto-save after every clear.
    SystemData.m_bAutoSaveEachStage = 1;
    SceneManager.gameMode = 0;
    RunOnce(c, Cmd(17, {0}));
    EXPECT_EQ(stage.m_bAutoSave, 1);
    WorldMap.m_nWidth = savedW;
    WorldMap.m_nHeight = savedH;
}

TEST_F(ActionTest, StageClearByPathTakesOnlyStageFiles) {
    struct Case {
        std::string text;
        std::string path;  // empty: refused with the message
    };
    const Case cases[] = {
        {"data\\brek\\stage2.brek", "data\\brek\\stage2."},
        {"DATA/Brek/sub/st.x.brek", "DATA/Brek/sub/st.x."},
        {"data\\brek\\noext", "data\\brek\\noext."},
        // A double-byte name whose second byte is a backslash stays whole.
        {"data\\brek\\\x83\x5C.brek", "data\\brek\\\x83\x5C."},
        {"", ""},
        {"stage2.brek", ""},
        {"data\\brek\\..\\..\\System.dat", ""},
        {"data\\brek\\.brek", ""},
        {"\\data\\brek\\a.brek", ""},
        {"C:\\data\\brek\\a.brek", ""},
        {"data\\brek\\", ""},
        {"data\\brek\\\\a.brek", ""},
        {"data\\database\\a.brek", ""},
    };
    cChara& c = Add(3, 3, 1);
    for (const Case& k : cases) {
        platform::ClearShownMessageBoxes();
        stage.m_nStageNo = 6;
        stage.m_sNextStagePath = "old";
        cEdCmd cmd = Cmd(17, {2});
        cmd.m_sText = k.text;
        RunOnce(c, cmd);
        EXPECT_EQ(stage.m_sNextStagePath, k.path) << k.text;
        // In path mode the next stage number stays at the current 6, and the stage is cleared
        // whether or not the path is refused.
        EXPECT_EQ(stage.m_nNextStageNo, 6);
        EXPECT_EQ(stage.m_bStageClear, 1);
        // The command record keeps its text.
        EXPECT_EQ(c.m_Chara.m_vFlow[0].m_vCmd[0].m_sText, k.text);
        const auto boxes = platform::ShownMessageBoxes();
        if (k.path.empty()) {
            ASSERT_EQ(boxes.size(), 1u) << k.text;
            // A refusal shows exactly one message box, whose text starts and ends with fixed
            // wording.
            EXPECT_EQ(boxes[0].text.find("ステージファイル "), 0u);
            EXPECT_NE(boxes[0].text.find(" が不正です。\nステージファイルとして認識できません。"), std::string::npos);
        } else {
            EXPECT_TRUE(boxes.empty()) << k.text;
        }
    }
    platform::ClearShownMessageBoxes();
}

TEST_F(ActionTest, GameWaitHoldsForSixFramesPerTenth) {
    cChara& c = Add(3, 3, 1);
    // At 6 frames per tenth, 5 tenths wait 30 frames and 1 tenth waits 6.
    for (int tenths : {5, 0, -2, 1}) RunOnce(c, Cmd(18, {tenths}));
    // A wait window and the overlay in wait mode; a count below 0 waits 0.
    const std::vector<Overlay> want = {{0, 30, 1, 0, 30}, {0, 0, 1, 0, 0}, {0, 0, 1, 0, 0}, {0, 6, 1, 0, 6}};
    EXPECT_EQ(stage.overlays, want);
    // The wait uses only the overlay and opens no message window.
    EXPECT_TRUE(stage.m_MessageWindows.empty());
}

TEST_F(ActionTest, TakingAnItemRunsItsCommandsOnThePlayer) {
    cPlayer player;
    player.m_nHp = 5;
    player.m_nControlledBy = 0;
    stage.player = &player;
    // The item sets stage variable 3 to 42.
    cEdCmd set;
    set.m_cItemCmd = 1;
    set.m_cCmdKind = 7;
    set.m_vnParam.assign(22, 0);
    set.m_vnParam[0] = 1;
    set.m_vnParam[1] = 1;
    set.m_vnParam[2] = 3;
    set.m_vnParam[7] = 42;
    stage.palette.m_vItem.assign(2, cEdItem());
    stage.palette.m_vItem[1].m_vCmd = {set};
    cChara& c = Add(3, 3, 1);
    // Index 5 is past the two items, -1 is negative and item 0 has no commands, so none of them
    // changes stage variable 3.
    for (int index : {5, -1, 0}) RunOnce(c, Cmd(25, {1, index}));
    EXPECT_EQ(stage.m_vStageVars[3], 0);
    RunOnce(c, Cmd(25, {1, 1}));
    EXPECT_EQ(stage.m_vStageVars[3], 42);
    // Running the item's commands does not by itself clear the stage.
    EXPECT_EQ(stage.m_bStageClear, 0);
    // The palette entry keeps its commands.
    ASSERT_EQ(stage.palette.m_vItem[1].m_vCmd.size(), 1u);
    EXPECT_EQ(stage.palette.m_vItem[1].m_vCmd[0].m_vnParam[7], 42);
    // A stage cleared earlier in the sub-step stays cleared.
    stage.m_bStageClear = 1;
    RunOnce(c, Cmd(25, {1, 1}));
    EXPECT_EQ(stage.m_bStageClear, 1);
}

TEST_F(ActionTest, RunCodeChangesTheActingCharacter) {
    cChara& c = Add(3, 3, 1);
    cEdCmd cmd = Cmd(37);
    // my.v1 names variable 1 of the character running the code, so 4 * 5 lands in m_anVar[1].
    cmd.m_sText = "my.v1 = 4 * 5";
    RunOnce(c, cmd);
    EXPECT_EQ(c.m_anVar[1], 20);
    // Calling DoRunCode directly on the same command gives 1.
    EXPECT_EQ(DoRunCode(c, cmd), 1);
}

TEST_F(ActionTest, StatusSwitchesOfCharactersAndTheStage) {
    struct Case {
        int subject, item, value;
        int transparent, fixedFacing, invincible, scale, sync, remove;
    };
    // Subject 0 is the character itself. Item 1 sets transparency and item 2 sets fixed facing,
    // which starts at 1. Item 4 sets invincibility in both the record and m_cInvincibleAttr, and
    // item 5 sets the scale and a width of 16 per scale unit. Item 6 sets scroll sync in both
    // places, item 0 marks the character for removal, and item 9 changes nothing.
    const Case cases[] = {
        {0, 1, 1, 1, 1, 0, 1, 0, 0},
        {0, 2, 0, 0, 0, 0, 1, 0, 0},
        {0, 4, 2, 0, 1, 2, 1, 0, 0},
        {0, 5, 2, 0, 1, 0, 2, 0, 0},
        {0, 5, 0, 0, 1, 0, 1, 0, 0},  // a scale below 1 counts as 1
        {0, 6, 1, 0, 1, 0, 1, 1, 0},
        {1, 1, 1, 0, 1, 0, 1, 0, 0},  // target slot 1 is empty: nothing
        {0, 0, 1, 0, 1, 0, 1, 0, 1},
        {0, 9, 1, 0, 1, 0, 1, 0, 0},
    };
    for (const Case& k : cases) {
        stage.charas.clear();
        cChara& c = Add(3, 3, 1);
        RunOnce(c, Cmd(23, {k.subject, k.item, k.value}));
        EXPECT_EQ(c.m_Chara.m_cTransparent, k.transparent) << k.item;
        EXPECT_EQ(c.m_Chara.m_cFixedFacing, k.fixedFacing) << k.item;
        EXPECT_EQ(c.m_Chara.m_cInvincible, k.invincible) << k.item;
        EXPECT_EQ(c.m_cInvincibleAttr, k.invincible) << k.item;
        EXPECT_EQ(c.m_Chara.m_cScale, k.scale) << k.item;
        EXPECT_EQ(c.m_nWidth, 16 * k.scale) << k.item;
        EXPECT_EQ(c.m_Chara.m_cScrollSync, k.sync) << k.item;
        EXPECT_EQ(c.m_bScrollSync, k.sync) << k.item;
        EXPECT_EQ(c.m_bRemove, k.remove) << k.item;
        // Acting on itself never counts as another character vanishing.
        EXPECT_EQ(stage.m_bOtherVanished, 0);
    }
}

TEST_F(ActionTest, VanishSwitchOfATargetMarksAnotherCharacterGone) {
    cChara& me = Add(3, 3, 1);
    cChara& other = Add(5, 3, 1);
    cPlayer player;
    player.m_nHp = 5;
    player.m_nControlledBy = 0;
    // Subject 1 reaches the character set with SetTarget(0, ...), and subject 2 reaches the player
    // set with SetTarget(1, ...).
    me.SetTarget(0, &other);
    me.SetTarget(1, &player);
    RunOnce(me, Cmd(23, {1, 0, 1}));
    EXPECT_EQ(other.m_bRemove, 1);
    EXPECT_EQ(stage.m_bOtherVanished, 1);
    stage.m_bOtherVanished = 0;
    RunOnce(me, Cmd(23, {2, 0, 1}));
    // A vanished player is set to 0 hit points instead of being marked for removal; both cases
    // raise m_bOtherVanished.
    EXPECT_EQ(player.m_nHp, 0);
    EXPECT_EQ(player.m_bRemove, 0);
    EXPECT_EQ(stage.m_bOtherVanished, 1);
    // The target is cleared so that the character holds no pointer to the local player once it
    // goes out of scope.
    me.SetTarget(1, nullptr);
}

TEST_F(ActionTest, StageAutoScrollSwitches) {
    stage.m_nAutoScrollSpeedX = 20;
    stage.m_nAutoScrollSpeedY = -10;
    stage.m_nSubSteps = 2;
    stage.m_dSubStepFactor = 2;
    cChara& c = Add(3, 3, 1);
    // With factor 2, speed 20 becomes 1.0 and -10 becomes -0.5, each divided by 20.
    RunOnce(c, Cmd(23, {5, 0, 1}));
    EXPECT_EQ(stage.m_bAutoScrollX, 1);
    EXPECT_DOUBLE_EQ(stage.m_ScrollX.m_dAutoSpeed, 1.0);
    EXPECT_EQ(stage.m_ScrollX.m_bAuto, 1);
    RunOnce(c, Cmd(23, {5, 1, 1}));
    EXPECT_DOUBLE_EQ(stage.m_ScrollY.m_dAutoSpeed, -0.5);
    // Value 0 turns off and zeroes only the X scroll; item 2 names neither axis and leaves Y as it
    // was.
    RunOnce(c, Cmd(23, {5, 0, 0}));
    EXPECT_EQ(stage.m_bAutoScrollX, 0);
    EXPECT_DOUBLE_EQ(stage.m_ScrollX.m_dAutoSpeed, 0.0);
    EXPECT_DOUBLE_EQ(stage.m_ScrollY.m_dAutoSpeed, -0.5);
    RunOnce(c, Cmd(23, {5, 2, 0}));
    EXPECT_DOUBLE_EQ(stage.m_ScrollY.m_dAutoSpeed, -0.5);
}

TEST_F(ActionTest, ArrangementChangesOnlyTheNextCommand) {
    // The parameter table must be built before an arrangement can look up a command setting.
    InitParamTable();
    // Shot power (setting 28 of the shot command) from character variable 4.
    const cEdCmd arrange = Cmd(38, {11, 28, 0, 2, 4});
    cEdCmd shot = Cmd(11);
    OneShot(shot);
    shot.m_pShot->m_nPower = 5;
    cChara& c = Add(3, 3, 1, {Flow({arrange, shot, shot})});
    c.m_anVar[4] = 777;
    StartFlow(c, 0);
    // Four sub-steps run the arrangement and both shots. The first shot takes 777 from variable 4
    // and the second keeps its own 5, so an arrangement applies to one command only.
    for (int s = 0; s < 4; ++s) SubStep(c);
    std::vector<std::int32_t> powers;
    for (const cShot& s : shots.m_lShots) powers.push_back(s.m_Shot.m_nPower);
    EXPECT_EQ(powers, (std::vector<std::int32_t>{777, 5}));

    // An item arrangement waits in the player's list for the next item command.
    cPlayer player;
    cEdCmd itemArrange = arrange;
    itemArrange.m_cItemCmd = 1;
    // With the item flag set, the arrangement is queued on the player with its parameters as
    // given, instead of changing a command.
    DoArrange(player, itemArrange);
    ASSERT_EQ(player.m_lArrangements.size(), 1u);
    EXPECT_EQ(player.m_lArrangements.front(), (std::vector<std::int32_t>{11, 28, 0, 2, 4}));
}
