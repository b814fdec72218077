// The rules inside the dialogs of command kinds 20 to 39: what each choice
// enables, the value lists and ranges that follow it, the previews, the
// sound and music players, the code check and the renames.
#include <filesystem>
#include <functional>

#include "../app/graphic_sheets_fixture.h"
#include "action_dialogs_fixture.h"
#include "editor/dialogs/graphic_chooser.h"
#include "editor/dialogs/input_dialogs.h"
#include "editor/flow/code_arrange_loop_dialogs.h"
#include "editor/flow/effect_dialogs.h"
#include "editor/flow/game_flow_dialogs.h"
#include "editor/flow/graphic_anime_dialogs.h"
#include "editor/flow/picture_color_dialogs.h"
#include "editor/flow/sound_music_dialogs.h"
#include "editor/flow/status_dialogs.h"
#include "editor/flow/vanish_item_dialogs.h"
#include "editor/flow/warp_target_dialogs.h"
#include "editor/model/common_var_names.h"
#include "platform/audio/audio_output.h"
#include "platform/win/common_controls.h"

namespace {

using namespace flow_test;

// Tests the rules inside the command dialogs of kinds 20 to 38, and a second fixture,
// GraphicPreview, checks the graphic dialog's preview. Each test builds a command with KindCommand
// and opens its dialog, either through Run with one script or through scripts queued with
// AddDialogScript and then OpenCommandDialog. The script picks, types and clicks, asserts which
// controls are enabled, checked or listed, then ends with OK or Cancel, and the test checks what
// the command stores. Queued scripts are used in turn: the first by the command dialog, the next
// by each input box that a rename button opens. Run's third argument and Context's second are 1
// where the command keeps KindCommand's parameters and 0 where the test set them first.
class ActionDialogRules : public ActionDialogTest {
protected:
    // Checks each id with its own EXPECT, tagged with the id, so every control in the wrong state
    // is reported rather than only the first; also returns whether all matched, which is true for
    // an empty list.
    static bool AllEnabled(HWND h, std::initializer_list<WORD> ids, bool on) {
        bool all = true;
        for (WORD id : ids) {
            EXPECT_EQ(Enabled(h, id), on) << id;
            all &= Enabled(h, id) == on;
        }
        return all;
    }
    // Reads the text of the combo's current selection by passing Sel's index to Item, so a test
    // can compare what the user sees rather than an index.
    static std::string Shown(HWND h, WORD combo) { return Item(h, combo, Sel(h, combo)); }
};

TEST_F(ActionDialogRules, WarpOffersMirrorsForRelativeAndTheAnchorForAbsoluteY) {
    using namespace warp_ids;
    cEdCmd cmd = KindCommand(0, 20);
    EXPECT_EQ(Run(kIdCmdWarpDialog, cmd, 1,
                  [](HWND h) {
                      // Set type 5 turns the distance controls off and the X target controls on,
                      // while type 3 later does the reverse.
                      Pick(h, kSetType, 5);
                      AllEnabled(h, {kDirection, kDistance, kDistanceClone}, false);
                      AllEnabled(h, {kUseX, kUseY, kTargetType, kTargetUnit, kTargetX, kTargetXDot}, true);
                      Click(h, kMirrorX);
                      EXPECT_TRUE(Checked(h, kMirrorX));
                      // Target type 1 both clears and disables the X mirror and enables the giant
                      // anchor; returning to type 0 re-enables the mirror but does not restore its
                      // check.
                      Pick(h, kTargetType, 1);
                      EXPECT_FALSE(Checked(h, kMirrorX));
                      EXPECT_FALSE(Enabled(h, kMirrorX));
                      EXPECT_TRUE(Enabled(h, kGiantAnchor));
                      Pick(h, kTargetType, 0);
                      EXPECT_TRUE(Enabled(h, kMirrorX));
                      EXPECT_FALSE(Checked(h, kMirrorX));
                      EXPECT_FALSE(Enabled(h, kGiantAnchor));
                      Pick(h, kTargetType, 2);
                      EXPECT_TRUE(Enabled(h, kGiantAnchor));
                      // Unchecking use-Y disables every Y control, including the anchor that
                      // target type 2 had just enabled.
                      Click(h, kUseY);
                      AllEnabled(h, {kGiantAnchor, kTargetY, kTargetYDot, kMirrorY}, false);
                      Pick(h, kSetType, 3);
                      AllEnabled(h, {kDirection, kDistance}, true);
                      AllEnabled(h, {kUseX, kTargetX, kTargetType, kGiantAnchor}, false);
                      Ok(h);
                  }),
              1);
    // Set type 3 is stored as the direction mode and target type 2 is stored as well, although the
    // target controls were disabled at OK; the cleared use-Y and mirror are stored as 0.
    EXPECT_EQ(cmd.m_pMove->m_cDirMode, 3);
    EXPECT_EQ(cmd.m_pMove->m_cTargetCoord, 2);
    EXPECT_EQ(cmd.m_pMove->m_cUseTargetY, 0);
    EXPECT_EQ(cmd.m_pMove->m_cFlipX, 0);
}

TEST_F(ActionDialogRules, TargetFiltersFollowTheChoice) {
    using namespace target_ids;
    const std::initializer_list<WORD> filters = {kAllForces, kById, kByVar, kNotSelf, kNotInvincibleHit,
                                                 kNotInvinciblePass, kNotBlock};
    cEdCmd cmd = KindCommand(0, 21);
    EXPECT_EQ(Run(kIdCmdSetTargetDialog, cmd, 1,
                  [&](HWND h) {
                      // A new command starts with these two filters checked and with the first
                      // character variable in the variable list, yet every filter is disabled
                      // until a pick other than 0 is chosen.
                      EXPECT_TRUE(Checked(h, kNotSelf));
                      EXPECT_TRUE(Checked(h, kNotInvinciblePass));
                      EXPECT_EQ(Shown(h, kVar), J("1 キャラ変数-1"));
                      AllEnabled(h, filters, false);
                      AllEnabled(h, {kRange, kForce, kCharaId, kVar}, false);
                      EXPECT_TRUE(Enabled(h, kNoTarget));
                      // Pick 2 enables the filters, the range and the force, but the ID, variable,
                      // value and comparison fields stay off until their own boxes are checked.
                      Pick(h, kPick, 2);
                      AllEnabled(h, filters, true);
                      AllEnabled(h, {kRange, kForce}, true);
                      AllEnabled(h, {kCharaId, kVar, kVarValue, kCompare}, false);
                      // Checking all-forces disables the force field, and the by-ID and
                      // by-variable boxes each enable the fields that go with them.
                      Click(h, kAllForces);
                      Click(h, kById);
                      Click(h, kByVar);
                      EXPECT_FALSE(Enabled(h, kForce));
                      AllEnabled(h, {kCharaId, kVar, kVarValue, kCompare}, true);
                      // Pick 3 keeps the filters but drops the range; pick 0 then disables the
                      // filters again.
                      Pick(h, kPick, 3);
                      EXPECT_FALSE(Enabled(h, kRange));
                      AllEnabled(h, filters, true);
                      Pick(h, kPick, 0);
                      AllEnabled(h, filters, false);
                      Ok(h);
                  }),
              1);
    // The test pins only these three slots, each 1 after OK, with pick 0 chosen last.
    EXPECT_EQ(cmd.m_vnParam[3], 1);
    EXPECT_EQ(cmd.m_vnParam[9], 1);
    EXPECT_EQ(cmd.m_vnParam[11], 1);
}

TEST_F(ActionDialogRules, StatusOperationEnablesWhatTheSidesUse) {
    using namespace status_ids;
    cEdCmd cmd = KindCommand(0, 22);
    EXPECT_EQ(Run(kIdCmdChangeStatusDialog, cmd, 1,
                  [](HWND h) {
                      // These are the defaults of a new command: own character variable 1, "=" and
                      // constant 0. The bar is checked but disabled, and the rename button is off
                      // because a character variable cannot be renamed here.
                      EXPECT_EQ(Shown(h, kLeftSide), J("ステータス"));
                      EXPECT_EQ(Shown(h, kLeftOwner), J("自分"));
                      EXPECT_EQ(Shown(h, kLeftStatus), J("キャラ変数"));
                      EXPECT_EQ(Shown(h, kLeftVar), J("1 キャラ変数-1"));
                      EXPECT_EQ(Shown(h, kOperator), J("＝"));
                      EXPECT_EQ(Shown(h, kOperand), J("定数"));
                      EXPECT_EQ(Text(h, kConstant), "0");
                      EXPECT_TRUE(Checked(h, kBar));
                      EXPECT_FALSE(Enabled(h, kBar));
                      EXPECT_TRUE(Enabled(h, kPercent));
                      EXPECT_FALSE(Enabled(h, kLeftRename));
                      // HP: the calculation and the bar instead of "％で指定".
                      Pick(h, kLeftStatus, 1);
                      EXPECT_FALSE(Enabled(h, kPercent));
                      AllEnabled(h, {kCalc, kBar}, true);
                      EXPECT_FALSE(Enabled(h, kLeftVar));
                      // The character ID narrows the constant and checks it
                      // again at once.
                      Type(h, kConstant, "500");
                      Pick(h, kLeftStatus, 5);
                      // Worked case: "500" was typed while HP was chosen, and choosing the
                      // character ID clamps the text to 99 without any further edit.
                      EXPECT_EQ(Text(h, kConstant), "99");
                      // Target 1's Y in screen coordinates offers the anchor.
                      Pick(h, kLeftOwner, 1);
                      // The status is picked again after each coordinate change, and the anchor is
                      // enabled only when coordinate choice 2 is current at that pick.
                      Pick(h, kLeftStatus, 7);
                      EXPECT_TRUE(Enabled(h, kLeftCoord));
                      EXPECT_FALSE(Enabled(h, kLeftGiant));
                      Pick(h, kLeftCoord, 2);
                      Pick(h, kLeftStatus, 7);
                      EXPECT_TRUE(Enabled(h, kLeftGiant));
                      Pick(h, kLeftCoord, 0);
                      Pick(h, kLeftStatus, 7);
                      EXPECT_FALSE(Enabled(h, kLeftGiant));
                      // The system's time with a random operand.
                      Pick(h, kLeftOwner, 5);
                      // The system owner offers five statuses, and the same count appears on the
                      // right side.
                      EXPECT_EQ(Count(h, kLeftStatus), 5);
                      Pick(h, kOperand, 1);
                      Pick(h, kLeftStatus, 0);
                      // These random bounds are outside the allowed range and end up stored as
                      // -999 and 999.
                      Type(h, kRandMin, "-5000");
                      Type(h, kRandMax, "5000");
                      EXPECT_FALSE(Enabled(h, kInvincibleOff));
                      // The right side: a system status, then stage variables.
                      Pick(h, kOperand, 2);
                      Pick(h, kRightOwner, 5);
                      EXPECT_EQ(Count(h, kRightStatus), 5);
                      EXPECT_EQ(Item(h, kRightStatus, 4), J("残り人数"));
                      Pick(h, kOperand, 3);
                      Pick(h, kRightVarKind, 1);
                      EXPECT_EQ(Item(h, kRightVar, 4), J("005 スイッチ"));
                      EXPECT_TRUE(Enabled(h, kRightRename));
                      Pick(h, kOperand, 1);
                      Ok(h);
                  }),
              1);
    // Worked result: owner 5 and status 0 are stored. The constant keeps the 99 from the
    // character-ID clamp although the operand ended as random, and the typed bounds -5000 and 5000
    // become -999 and 999.
    EXPECT_EQ(cmd.m_vnParam[3], 5);
    EXPECT_EQ(cmd.m_vnParam[4], 0);
    EXPECT_EQ(cmd.m_vnParam[8], -999);
    EXPECT_EQ(cmd.m_vnParam[9], 999);
    EXPECT_EQ(cmd.m_vnParam[7], 99);
}

// The "_" of a variable with nothing chosen beeps; a common name renamed
// here waits for the editor's shut-down, a stage name changes the stage's
// list; neither is undone by cancel.
TEST_F(ActionDialogRules, StatusOperationRenames) {
    using namespace status_ids;
    testing_support::TempDir dir;
    std::filesystem::create_directory("data");
    cEdCmd cmd = KindCommand(0, 22);
    // The parameters are preset so that stage variable 3 is on the right and a common variable 2
    // is on the left, which makes both rename buttons usable.
    cmd.m_vnParam.assign(22, 0);
    cmd.m_vnParam[0] = 1;
    cmd.m_vnParam[2] = 2;
    cmd.m_vnParam[6] = 3;
    cmd.m_vnParam[10] = 1;
    cmd.m_vnParam[11] = 0;
    int beeps = platform::MessageBeepCount();
    platform::AddDialogScript([&](HWND h) {
        // Clearing the right selection with index -1 leaves the rename nothing to rename, so the
        // test expects exactly one beep and no input box.
        SendDlgItemMessageA(h, kRightVar, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        Click(h, kRightRename);
        EXPECT_EQ(platform::MessageBeepCount(), beeps + 1);
        Click(h, kLeftRename);
        EXPECT_EQ(Shown(h, kLeftVar), J("002 金の鍵"));
        Pick(h, kRightVar, 4);
        Click(h, kRightRename);
        EXPECT_EQ(Shown(h, kRightVar), J("005 赤い扉"));
        Cancel(h);
    });
    platform::AddDialogScript([](HWND h) {
        EXPECT_EQ(Caption(h), J("変数名の入力"));
        Type(h, kIdInputEdit, J("金の鍵"));
        Ok(h);
    });
    platform::AddDialogScript([](HWND h) {
        Type(h, kIdInputEdit, J("赤い扉"));
        Ok(h);
    });
    // OpenCommandDialog returns 0 for the cancel, yet both renames below have already taken
    // effect.
    EXPECT_EQ(OpenCommandDialog(nullptr, kIdCmdChangeStatusDialog, nullptr, Context(cmd, 0), &group_), 0);
    // The common name changes in memory only; no data/GValInfo.dat is written, and parameter 11 is
    // still 0.
    EXPECT_EQ(GValInfo[2].m_strName, J("金の鍵"));
    EXPECT_EQ(CurrentStage.m_vValInfo[5].m_strName, J("赤い扉"));
    EXPECT_FALSE(std::filesystem::exists("data/GValInfo.dat"));
    EXPECT_EQ(cmd.m_vnParam[11], 0);
}

TEST_F(ActionDialogRules, StatusOperation2ListsFollowTargetAndStatus) {
    using namespace status2_ids;
    cEdCmd cmd = KindCommand(0, 23);
    // Target 0 and status 4 with value 2 are shown as the matching entry of status 4's list, and
    // the flying controls stay off for status 4.
    cmd.m_vnParam = {0, 4, 2, 0, 0};
    EXPECT_EQ(Run(kIdCmdChangeStatus2Dialog, cmd, 0,
                  [](HWND h) {
                      EXPECT_EQ(Shown(h, kValue), J("ON (ショットがすり抜ける)"));
                      AllEnabled(h, {kKeepPosition, kCrushAvoid, kFlyNote, kFlyHint}, false);
                      // Status 3 enables the flying controls and brings a value list of four
                      // entries.
                      Pick(h, kStatus, 3);
                      AllEnabled(h, {kKeepPosition, kCrushAvoid, kFlyNote, kFlyHint}, true);
                      EXPECT_EQ(Count(h, kValue), 4);
                      // The system: the two scroll statuses; status 3 is not
                      // among them, so "横スクロール" is chosen.
                      Pick(h, kTarget, 5);
                      EXPECT_EQ(Count(h, kStatus), 2);
                      EXPECT_EQ(Shown(h, kStatus), J("横スクロール"));
                      EXPECT_EQ(Shown(h, kValue), J("主人公の位置に合わせてスクロール"));
                      AllEnabled(h, {kKeepPosition, kCrushAvoid, kFlyNote, kFlyHint}, false);
                      Ok(h);
                  }),
              1);
    // Worked result: target 5 and the first scroll status are stored as 5 and 0, and the value
    // falls back to 0 because the new list starts over.
    EXPECT_EQ(cmd.m_vnParam, (std::vector<std::int32_t>{5, 0, 0, 0, 0}));

    // "巨大化" raises a value below its minimum in the command at once, and
    // the raise stays after cancel.
    cmd.m_vnParam = {0, 1, 0, 0, 0};
    EXPECT_EQ(Run(kIdCmdChangeStatus2Dialog, cmd, 0,
                  [](HWND h) {
                      Pick(h, kStatus, 5);
                      EXPECT_EQ(Shown(h, kValue), J("しない"));
                      Cancel(h);
                  }),
              0);
    // The value 0 was raised to 1 in parameter 2 when status 5 was picked, and cancel returned 0
    // without undoing it.
    EXPECT_EQ(cmd.m_vnParam, (std::vector<std::int32_t>{0, 1, 1, 0, 0}));

    // A stored status or target outside the lists shows no value and keeps
    // what is stored.
    for (auto params : {std::vector<std::int32_t>{0, 40, 7, 1, 0}, std::vector<std::int32_t>{9, 2, 7, 1, 0}}) {
        cmd.m_vnParam = params;
        EXPECT_EQ(Run(kIdCmdChangeStatus2Dialog, cmd, 0, [](HWND h) { Ok(h); }), 1);
        EXPECT_EQ(cmd.m_vnParam, params);
    }
}

TEST_F(ActionDialogRules, VanishAndItemGet) {
    cEdCmd vanish = KindCommand(0, 24);
    // With object 0 the range and force are enabled; object 3 disables them.
    vanish.m_vnParam = {0, 2, 1};
    EXPECT_EQ(Run(kIdCmdVanishDialog, vanish, 0,
                  [](HWND h) {
                      AllEnabled(h, {vanish_ids::kRange, vanish_ids::kForce}, true);
                      Type(h, vanish_ids::kForce, "6");
                      Pick(h, vanish_ids::kObject, 3);
                      AllEnabled(h, {vanish_ids::kRange, vanish_ids::kForce}, false);
                      Ok(h);
                  }),
              1);
    // The force typed as 6 while enabled is stored even though object 3 then disabled its field.
    EXPECT_EQ(vanish.m_vnParam, (std::vector<std::int32_t>{3, 6, 1}));

    using namespace get_item_ids;
    // The sheet, item-flow flag and edit mode go into the context; hint and palettes are the
    // expected visibility of the flow hint and number of palettes.
    struct Case {
        int sheet, itemFlowEdit, editMode;
        bool hint;
        int palettes;
    } cases[] = {
        {kCondSheetChara, 0, 0, true, 2},
        {kCondSheetItem, 0, 1, false, 2},
        {kCondSheetItem, 1, 2, true, 1},
    };
    for (const Case& c : cases) {
        // Combines sheet and flag into one number so that a failure names its case.
        SCOPED_TRACE(c.sheet * 10 + c.itemFlowEdit);
        cEdCmd get = KindCommand(0, 25);
        CmdEditContext ctx = Context(get, 1);
        ctx.sheet = c.sheet;
        ctx.itemFlowEdit = c.itemFlowEdit;
        ctx.editMode = c.editMode;
        platform::AddDialogScript([&](HWND h) {
            EXPECT_EQ(IsWindowVisible(GetDlgItem(h, kFlowHint)) != FALSE, c.hint);
            EXPECT_EQ(Count(h, kPalette), c.palettes);
            EXPECT_EQ(Shown(h, kItem), J("001 薬"));
            // Only when two palettes are offered does picking the second switch the item list to
            // that palette's single entry.
            if (c.palettes == 2) {
                Pick(h, kPalette, 1);
                EXPECT_EQ(Count(h, kItem), 1);
                EXPECT_EQ(Shown(h, kItem), J("001 宝"));
            }
            Ok(h);
        });
        EXPECT_EQ(OpenCommandDialog(nullptr, kIdCmdGetItemDialog, nullptr, ctx, &group_), 1);
        // Parameter 0 is the palette index chosen, 1 with two palettes and 0 with one, and
        // parameter 1 is the item.
        EXPECT_EQ(get.m_vnParam, (std::vector<std::int32_t>{c.palettes == 2 ? 1 : 0, 1}));
    }
}

TEST_F(ActionDialogRules, GraphicRangesFollowTheSource) {
    using namespace graphic_ids;
    cEdCmd cmd = KindCommand(0, 26);
    EXPECT_EQ(Run(kIdCmdChangeGraphicDialog, cmd, 1,
                  [](HWND h) {
                      EXPECT_EQ(Shown(h, kSource), J("キャラ"));
                      EXPECT_TRUE(Enabled(h, kOffset));
                      // The character source accepts -40 here, but the stored offset ends as -19.
                      Type(h, kOffset, "-40");
                      Pick(h, kSource, 0);
                      EXPECT_FALSE(Enabled(h, kOffset));
                      EXPECT_TRUE(Enabled(h, kChoose));
                      // Source 4 disables the chooser and re-enables the offset, and the number 9
                      // typed there is stored as 2.
                      Pick(h, kSource, 4);
                      EXPECT_FALSE(Enabled(h, kChoose));
                      EXPECT_TRUE(Enabled(h, kOffset));
                      Type(h, kNumber, "9");
                      Ok(h);
                  }),
              1);
    // Two special bitmaps besides entry 0; the offset kept the range of
    // the character source while disabled.
    EXPECT_EQ(cmd.m_vnParam, (std::vector<std::int32_t>{4, 2, -19}));

    // Without special bitmaps the number stays 1.
    Database.m_vCharaExcBmp.resize(1);
    EXPECT_EQ(Run(kIdCmdChangeGraphicDialog, cmd, 0,
                  [](HWND h) {
                      Type(h, kNumber, "5");
                      Ok(h);
                  }),
              1);
    EXPECT_EQ(cmd.m_vnParam[1], 1);
}

TEST_F(ActionDialogRules, AnimeListsNumberTheirEntries) {
    cEdCmd set = KindCommand(0, 27);
    EXPECT_EQ(Run(kIdCmdChangeBaseAnimeSetDialog, set, 1,
                  [](HWND h) {
                      // The list shows entries numbered from 001, and index 1 is stored as 1 for
                      // the set.
                      EXPECT_EQ(Item(h, graphic_ids::kAnimeSet, 0), J("001 基本"));
                      EXPECT_EQ(Shown(h, graphic_ids::kAnimeSet), J("001 基本"));
                      Pick(h, graphic_ids::kAnimeSet, 1);
                      Ok(h);
                  }),
              1);
    EXPECT_EQ(set.m_vnParam, std::vector<std::int32_t>{1});
    cEdCmd anime = KindCommand(0, 28);
    EXPECT_EQ(Run(kIdCmdRunAnimeDialog, anime, 1,
                  [](HWND h) {
                      EXPECT_EQ(Item(h, graphic_ids::kAnime, 0), J("001 走る"));
                      Pick(h, graphic_ids::kAnime, 1);
                      Ok(h);
                  }),
              1);
    // Worked case: the same index 1 is stored as 2 for an anime, so this parameter counts from 1
    // where the set's counts from 0.
    EXPECT_EQ(anime.m_vnParam, (std::vector<std::int32_t>{2, 0}));
}

TEST_F(ActionDialogRules, EffectPlacementAndPause) {
    using namespace placement_ids;
    const std::initializer_list<WORD> rest = {kPosition, kUnit, kX, kY, kOffsetX, kOffsetY, kScale, kPause};
    cEdCmd cmd = KindCommand(0, 29);
    EXPECT_EQ(Run(kIdCmdRunEffectDialog, cmd, 1,
                  [&](HWND h) {
                      EXPECT_EQ(Shown(h, effect_ids::kEffect), J("001 爆発"));
                      EXPECT_EQ(Text(h, kScale), "100");
                      // The order visits every position and crosses the 2/3 boundary in both
                      // directions; positions 3 to 6 enable unit, X and Y, and positions 0 to 2
                      // disable them.
                      for (int p : {3, 0, 6, 2, 4, 1, 5}) {
                          Pick(h, kPosition, p);
                          AllEnabled(h, {kUnit, kX, kY}, p >= 3);
                      }
                      Click(h, kPause);
                      // Effect 0 disables every placement control and the pause.
                      Pick(h, effect_ids::kEffect, 0);
                      AllEnabled(h, rest, false);
                      Ok(h);
                  }),
              1);
    // After one click on pause, parameter 7 is 1 and m_cParallel is 0; a second click in the next
    // run turns m_cParallel to 1, so the two move in opposite directions.
    EXPECT_EQ(cmd.m_vnParam[0], 0);
    EXPECT_EQ(cmd.m_vnParam[7], 1);
    EXPECT_EQ(cmd.m_cParallel, 0);
    EXPECT_EQ(Run(kIdCmdRunEffectDialog, cmd, 0,
                  [](HWND h) {
                      Pick(h, effect_ids::kEffect, 1);
                      Click(h, kPause);
                      Ok(h);
                  }),
              1);
    EXPECT_EQ(cmd.m_cParallel, 1);

    cEdCmd chara = KindCommand(0, 30);
    EXPECT_EQ(Run(kIdCmdRunCharaEffectDialog, chara, 1,
                  [](HWND h) {
                      // Entry 0 is the "none" choice ahead of the numbered effects, and picking it
                      // stores 0.
                      EXPECT_EQ(Item(h, effect_ids::kCharaEffect, 0), J("なし"));
                      EXPECT_EQ(Item(h, effect_ids::kCharaEffect, 1), J("001 点滅"));
                      Pick(h, effect_ids::kCharaEffect, 0);
                      Ok(h);
                  }),
              1);
    EXPECT_EQ(chara.m_vnParam[0], 0);
}

TEST_F(ActionDialogRules, PictureDurationDecidesPauseAndTime) {
    using namespace picture_ids;
    using placement_ids::kPause;
    cEdCmd cmd = KindCommand(0, 32);
    EXPECT_EQ(Run(kIdCmdShowPictureDialog, cmd, 1,
                  [](HWND h) {
                      // The ID field stays off until use-ID is checked.
                      EXPECT_FALSE(Enabled(h, kId));
                      // Duration 0 forces pause on and disables it together with the time,
                      // screen-follow and momentary controls.
                      Pick(h, kDuration, 0);
                      EXPECT_TRUE(Checked(h, kPause));
                      AllEnabled(h, {kPause, kTime, kFollowScreen, kMomentary}, false);
                      Pick(h, kDuration, 2);
                      AllEnabled(h, {kPause, kTime, kFollowScreen, kMomentary}, true);
                      Type(h, kTime, "30");
                      // Momentary replaces the typed 30 with 1 and locks the time; unchecking
                      // unlocks it but keeps the 1.
                      Click(h, kMomentary);
                      EXPECT_EQ(Text(h, kTime), "1");
                      EXPECT_FALSE(Enabled(h, kTime));
                      Click(h, kMomentary);
                      EXPECT_TRUE(Enabled(h, kTime));
                      EXPECT_EQ(Text(h, kTime), "1");
                      Pick(h, kDuration, 0);
                      Ok(h);
                  }),
              1);
    // Duration 0 at OK leaves m_cParallel at 0, matching the forced pause.
    EXPECT_EQ(cmd.m_vnParam[10], 1);
    EXPECT_EQ(cmd.m_vnParam[9], 1);
    EXPECT_EQ(cmd.m_cParallel, 0);
    EXPECT_EQ(Run(kIdCmdShowPictureDialog, cmd, 0,
                  [](HWND h) {
                      // Duration 1 clears pause and keeps only screen-follow enabled, and the
                      // command is then stored with m_cParallel 1.
                      Pick(h, kDuration, 1);
                      EXPECT_FALSE(Checked(h, kPause));
                      AllEnabled(h, {kPause, kTime, kMomentary}, false);
                      EXPECT_TRUE(Enabled(h, kFollowScreen));
                      // Erasing leaves only the picture and its ID.
                      Pick(h, kPicture, 0);
                      AllEnabled(h, {placement_ids::kPosition, kDuration, kFront, kFollowScreen, kPause,
                                     placement_ids::kScale},
                                 false);
                      Click(h, kUseId);
                      EXPECT_TRUE(Enabled(h, kId));
                      Ok(h);
                  }),
              1);
    EXPECT_EQ(cmd.m_vnParam[10], 0);
    EXPECT_EQ(cmd.m_vnParam[12], 1);
    EXPECT_EQ(cmd.m_cParallel, 1);
}

TEST_F(ActionDialogRules, ScreenColourRulesAndSample) {
    using namespace color_ids;
    cEdCmd cmd = KindCommand(0, 33);
    std::uint32_t sample = 0, corner = 0;
    platform::AddDialogScript([&](HWND h) {
        // A new command starts at strength 50 with the flash count disabled until flash is
        // checked.
        EXPECT_EQ(Text(h, kStrengthValue), "50");
        EXPECT_FALSE(Enabled(h, kFlashCount));
        Click(h, kFlash);
        EXPECT_TRUE(Enabled(h, kFlashCount));
        // Restore unchecks flash and disables the colour controls; a second click re-enables them
        // but not the flash count, since flash is now unchecked.
        Click(h, kRestore);
        EXPECT_FALSE(Checked(h, kFlash));
        AllEnabled(h, {kRed, kGreen, kBlue, kStrength, kFlash, kFlashCount}, false);
        Click(h, kRestore);
        AllEnabled(h, {kRed, kGreen, kBlue, kStrength, kFlash}, true);
        EXPECT_FALSE(Enabled(h, kFlashCount));
        // UserScroll drives each trackbar as a user drag would, and the value label follows at
        // once, as the check of 200 shows.
        platform::UserScroll(GetDlgItem(h, kRed), TB_THUMBPOSITION, 200);
        platform::UserScroll(GetDlgItem(h, kGreen), TB_THUMBPOSITION, 8);
        platform::UserScroll(GetDlgItem(h, kBlue), TB_THUMBPOSITION, 16);
        platform::UserScroll(GetDlgItem(h, kStrength), TB_THUMBPOSITION, 90);
        EXPECT_EQ(Text(h, kRedValue), "200");
        // The live dialog object gives access to the sample picture's image so that its pixels can
        // be read before OK closes it.
        auto* dialog = DialogClass<cCmdChangeScreenColorDialog>::live;
        ASSERT_TRUE(dialog && dialog->PictureItem(kSample));
        const cMemDC& image = dialog->PictureItem(kSample)->image;
        ASSERT_EQ(image.Width(), 32);
        sample = image.PixelAt(0, 0);
        corner = image.PixelAt(31, 31);
        Ok(h);
    });
    EXPECT_EQ(OpenCommandDialog(nullptr, kIdCmdChangeScreenColorDialog, nullptr, Context(cmd, 1), &group_), 1);
    // R 200, G 8, B 16 as a pixel of the 32-bit image (blue in the low
    // byte), whatever the strength.
    EXPECT_EQ(sample, 0xC80810u);
    EXPECT_EQ(corner, 0xC80810u);
    // The flash count is kept to 1..99.
    EXPECT_EQ(cmd.m_vnParam, (std::vector<std::int32_t>{200, 8, 16, 90, 0, 0, 0, 1}));
}

TEST_F(ActionDialogRules, ChoosingASoundPlaysIt) {
    cEdCmd cmd = KindCommand(0, 35);
    EXPECT_EQ(Run(kIdCmdPlaySoundDialog, cmd, 1,
                  [](HWND h) {
                      // Each pick plays its file at once; the broken file is tried and raises the
                      // single "load failed" box, and pon.wav then plays.
                      Pick(h, sound_ids::kSound, 1);
                      Pick(h, sound_ids::kSound, 0);
                      Cancel(h);
                  }),
              0);
    EXPECT_EQ(PlayedFiles(), (std::vector<std::string>{"wave\\broken.wav", "wave\\pon.wav"}));
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "読み込み失敗！");
    // Cancel stores nothing from the picks.
    EXPECT_EQ(cmd.m_vnParam, std::vector<std::int32_t>{1});
}

// "再生" loops the chosen music until the dialog ends; "BGMの停止" does not
// stop it; a file that cannot play says so.
TEST_F(ActionDialogRules, MusicPlaysUntilTheDialogEnds) {
    testing_support::TempDir dir;
    // Audio goes to memory at 22050 Hz, so playback can be checked without a device.
    platform::audio::UseMemoryOutput(22050);
    std::filesystem::create_directory("bgm");
    std::filesystem::copy_file(std::string(std::getenv("TESSALY_TEST_DATA")) + "/tone.ogg", "bgm/Theme.ogg");
    static OggTrack oggs[2];
    static MidiTrack midis[2];
    // Init receives the two arrays of two tracks each; oggs[0] is where the played music's file
    // name appears.
    ASSERT_EQ(BgmManager.Init(1, oggs, midis, 2, 0), 1);
    // Music counts as playing when an ogg player is current and that player reports playing.
    auto playing = [] {
        auto& ogg = BgmManager.ogg;
        return ogg.current >= 0 && ogg.players[static_cast<std::size_t>(ogg.current)]->IsPlaying();
    };
    for (WORD end : {kIdEdOk, kIdEdCancel}) {
        SCOPED_TRACE(end);
        platform::ClearShownMessageBoxes();
        cEdCmd cmd = KindCommand(0, 36);
        Run(kIdCmdPlayBgmDialog, cmd, 1, [&](HWND h) {
            Click(h, sound_ids::kPlay);
            EXPECT_TRUE(playing());
            EXPECT_STREQ(oggs[0].fileName, "bgm\\Theme.ogg");
            // Entry 0 with play leaves the theme running and shows no box.
            Pick(h, sound_ids::kBgm, 0);
            Click(h, sound_ids::kPlay);
            EXPECT_TRUE(playing());
            EXPECT_TRUE(platform::ShownMessageBoxes().empty());
            // Entry 2 cannot be played, which accounts for the one box expected after the dialog.
            Pick(h, sound_ids::kBgm, 2);
            Click(h, sound_ids::kPlay);
            Click(h, end);
        });
        // Whether the dialog ended with OK or Cancel, the music is stopped afterward.
        EXPECT_FALSE(playing());
        auto boxes = platform::ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "読み込み失敗！");
    }
    // Releases the manager and switches output off so that later tests start without music.
    BgmManager.Release();
    platform::audio::UseMemoryOutput(0);
}

TEST_F(ActionDialogRules, CodeIsCheckedAsItWillBeStored) {
    using namespace code_ids;
    cEdCmd cmd = KindCommand(0, 37);
    cmd.m_sText = "C1 = 1";
    EXPECT_EQ(Run(kIdCmdRunCodeDialog, cmd, 0,
                  [](HWND h) {
                      // An unbalanced bracket makes OK show one box and keep the dialog open, and
                      // the corrected text then closes it.
                      Type(h, kCode, "C1 = (2");
                      Ok(h);
                      EXPECT_EQ(platform::ShownMessageBoxes().size(), 1u);
                      EXPECT_TRUE(IsWindow(h));
                      Type(h, kCode, "C1 = (2)");
                      Ok(h);
                  }),
              1);
    EXPECT_EQ(cmd.m_sText, "C1 = (2)");
    EXPECT_EQ(platform::ShownMessageBoxes()[0].caption, "エラー");

    // 99 single bytes and a double-byte character: the character does not
    // fit whole and is left out of what is checked and stored.
    platform::ClearShownMessageBoxes();
    // Worked length: "C1 = 1" is 6 bytes, plus 93 spaces makes 99, plus a two-byte character makes
    // 101.
    std::string longText = "C1 = 1" + std::string(93, ' ') + J("あ");
    ASSERT_EQ(longText.size(), 101u);
    EXPECT_EQ(Run(kIdCmdRunCodeDialog, cmd, 0,
                  [&](HWND h) {
                      SetDlgItemTextA(h, kCode, longText.c_str());
                      Ok(h);
                  }),
              1);
    // Only the first 99 bytes are stored, and they parse without a box.
    EXPECT_EQ(cmd.m_sText, longText.substr(0, 99));
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}

// A common variable renamed from the code dialog is written at once, one
// renamed from the arrangement waits for shut-down; cancel undoes neither.
TEST_F(ActionDialogRules, RenamesWriteWhereTheyShould) {
    testing_support::TempDir dir;
    std::filesystem::create_directory("data");
    struct Case {
        WORD dialog, button, combo;
        int kind;
        bool written;
    } cases[] = {
        {kIdCmdRunCodeDialog, code_ids::kCommonRename, code_ids::kCommonVar, 37, true},
        {kIdCmdArrangeDialog, arrange_ids::kRename, arrange_ids::kVar, 38, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // The file is removed before each case, so its existence afterward shows what this case's
        // rename wrote.
        std::filesystem::remove("data/GValInfo.dat");
        // The name is reset so that each case starts from the same common variable 1.
        GValInfo[1].m_strName = J("スコア");
        cEdCmd cmd = KindCommand(0, c.kind);
        platform::AddDialogScript([&](HWND h) {
            Click(h, c.button);
            EXPECT_EQ(Shown(h, c.combo), J("001 得点"));
            Cancel(h);
        });
        platform::AddDialogScript([](HWND h) {
            Type(h, kIdInputEdit, J("得点"));
            Ok(h);
        });
        // Both dialogs are cancelled and return 0, yet the new name is in memory.
        EXPECT_EQ(OpenCommandDialog(nullptr, c.dialog, nullptr, Context(cmd, 1), &group_), 0);
        EXPECT_EQ(GValInfo[1].m_strName, J("得点"));
        EXPECT_EQ(std::filesystem::exists("data/GValInfo.dat"), c.written);
        if (c.written) {
            std::vector<cEdValInfo> saved;
            // In the code dialog's case, the written file must load back with the new name at
            // index 1.
            ASSERT_TRUE(LoadGValInfo(saved, "data/GValInfo.dat"));
            EXPECT_EQ(saved[1].m_strName, J("得点"));
        }
    }
}

// A stage variable renamed from a command dialog marks what holds the names,
// the stage, as modified through the flag of the command's context, even
// when the dialog is then cancelled.
TEST_F(ActionDialogRules, StageRenamesMarkTheStageModified) {
    struct Case {
        const char* what;
        WORD dialog;
        int kind;
        std::vector<std::int32_t> params;
        // Each case picks a different stage variable index, and variable tells which entry of the
        // stage's list it must rename.
        std::function<void(HWND)> rename;  // picks a stage variable and presses its "_"
        std::size_t variable;
    };
    const Case cases[] = {
        {"メッセージ", kIdCmdMessageDialog, 19, {},
         [](HWND h) {
             Pick(h, kIdMsgStageVar, 1);
             Click(h, kIdMsgStageRename);
         },
         2},
        {"ステータスの操作", kIdCmdChangeStatusDialog, 22, {1, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1, 0},
         [](HWND h) {
             Pick(h, status_ids::kRightVar, 4);
             Click(h, status_ids::kRightRename);
         },
         5},
        {"コードの実行", kIdCmdRunCodeDialog, 37, {},
         [](HWND h) {
             Pick(h, code_ids::kStageVar, 2);
             Click(h, code_ids::kStageRename);
         },
         3},
        {"アレンジ", kIdCmdArrangeDialog, 38, {},
         [](HWND h) {
             Pick(h, arrange_ids::kVarKind, 1);
             Pick(h, arrange_ids::kVar, 6);
             Click(h, arrange_ids::kRename);
         },
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An old name is set first so that the new one can only come from this rename.
        CurrentStage.m_vValInfo[c.variable].m_strName = J("旧名");
        cEdCmd cmd = KindCommand(0, c.kind);
        if (!c.params.empty()) {
            cmd.m_vnParam = c.params;
            // Preset parameters are padded to 22 slots, the length the status dialog's preset in
            // the other test also uses.
            cmd.m_vnParam.resize(22, 0);
        }
        platform::AddDialogScript([&](HWND h) {
            c.rename(h);
            Cancel(h);
        });
        platform::AddDialogScript([](HWND h) {
            EXPECT_EQ(Caption(h), J("変数名の入力"));
            Type(h, kIdInputEdit, J("新名"));
            Ok(h);
        });
        int modified = 0;
        CmdEditContext ctx = Context(cmd, c.params.empty() ? 1 : 0);
        // The dialog reports the stage change through this int, which stays 0 unless a rename sets
        // it.
        ctx.stageModified = &modified;
        EXPECT_EQ(OpenCommandDialog(nullptr, c.dialog, nullptr, ctx, &group_), 0);
        EXPECT_EQ(CurrentStage.m_vValInfo[c.variable].m_strName, J("新名"));
        EXPECT_EQ(modified, 1);
    }
}

TEST_F(ActionDialogRules, ArrangeListsTheTargetsSettings) {
    using namespace arrange_ids;
    cEdCmd cmd = KindCommand(0, 38);
    EXPECT_EQ(Run(kIdCmdArrangeDialog, cmd, 1,
                  [](HWND h) {
                      EXPECT_EQ(Shown(h, kKind), J("直線移動"));
                      // The default kind offers six settings, beginning with target X, and the
                      // first common variable.
                      EXPECT_EQ(Count(h, kParam), 6);
                      EXPECT_EQ(Item(h, kParam, 0), J("目標X"));
                      EXPECT_EQ(Shown(h, kVar), J("001 スコア"));
                      Pick(h, kParam, 5);
                      // Kind 26 has two settings: position 5 becomes the first.
                      Pick(h, kKind, 25);
                      EXPECT_EQ(Count(h, kParam), 2);
                      EXPECT_EQ(Shown(h, kParam), J("グラフィック"));
                      // Variable kind 2 lists eight character variables and turns rename off.
                      Pick(h, kVarKind, 2);
                      EXPECT_FALSE(Enabled(h, kRename));
                      EXPECT_EQ(Count(h, kVar), 8);
                      EXPECT_EQ(Shown(h, kVar), J("1 キャラ変数-1"));
                      // Kind 0 supports no arrangement: one "unsupported" setting remains and
                      // every other control is off except the setting list.
                      Pick(h, kKind, 0);
                      EXPECT_EQ(Count(h, kParam), 1);
                      EXPECT_EQ(Shown(h, kParam), J("×　非対応"));
                      AllEnabled(h, {kOperator, kVarKind, kVar, kRename}, false);
                      EXPECT_TRUE(Enabled(h, kParam));
                      Ok(h);
                  }),
              1);
    // The test pins the five stored parameters after kind 0 at OK.
    EXPECT_EQ(cmd.m_vnParam, (std::vector<std::int32_t>{1, 0, 0, 2, 1}));
}

}  // namespace

namespace {

using namespace flow_test;

// Fills the character, block and strip sheets with pixels that Decode turns back into the sheet
// and source coordinates they came from, so a preview pixel tells what was copied where.
class GraphicPreview : public ActionDialogTest {
protected:
    void SetUp() override {
        ActionDialogTest::SetUp();
        // Sixteen character sheets of 320 by 480 are made, one for each id counted from
        // kPicChara1.
        for (int k = 0; k < 16; ++k) MakeSheet(StdPictures[kPicChara1 + k], kPicChara1 + k, 320, 480);
        MakeSheet(StdPictures[kPicBlock], kPicBlock, 256, 480);
        MakeSheet(StdPictures[kPicCharaStrip], kPicCharaStrip, 256, 480);
        Database.m_vAnimeSet[0].m_nShiftFly = 2;
    }
    // Resets the project before the base tear-down so that these sheets and the database change do
    // not reach later tests.
    void TearDown() override {
        ResetEditorProject();
        ActionDialogTest::TearDown();
    }
    // Returns an empty SourcePixel when no graphic dialog is live or the item has no picture, so
    // the comparison fails instead of crashing.
    static SourcePixel At(WORD item, int x, int y) {
        auto* dialog = DialogClass<cCmdChangeGraphicDialog>::live;
        cCtrlPicture* picture = dialog ? dialog->PictureItem(item) : nullptr;
        if (!picture) return {};
        return Decode(picture->image.PixelAt(x, y));
    }
};

// The preview follows the controls before OK: the source, the typed
// number and offset, and a cell chosen in "一覧".
TEST_F(GraphicPreview, FollowsTheControls) {
    using namespace graphic_ids;
    cEdCmd cmd = KindCommand(0, 26);
    platform::AddDialogScript([](HWND h) {
        // Character 3, offset 0: the sheet's first column, row 3.
        EXPECT_EQ(At(kPreview, 0, 0), (SourcePixel{kPicChara1, 0, 96}));
        EXPECT_EQ(At(kPreview, 31, 31), (SourcePixel{kPicChara1, 28, 124}));
        Type(h, kOffset, "2");
        EXPECT_EQ(At(kPreview, 0, 0), (SourcePixel{kPicChara1, 64, 96}));
        // Source 0 reads the block sheet at the same cell.
        Pick(h, kSource, 0);
        EXPECT_EQ(At(kPreview, 0, 0), (SourcePixel{kPicBlock, 0, 96}));
        Pick(h, kSource, 1);
        Type(h, kNumber, "20");
        EXPECT_EQ(At(kPreview, 0, 0), (SourcePixel{kPicChara1 + 2, 64, 160}));
        // The chooser opens and its click sets the number to 17, which moves the preview to y 64
        // on the same sheet.
        Click(h, kChoose);
        EXPECT_EQ(Text(h, kNumber), "17");
        EXPECT_EQ(At(kPreview, 0, 0), (SourcePixel{kPicChara1 + 2, 64, 64}));
        Ok(h);
    });
    // The chooser: a click on cell 17.
    platform::AddDialogScript([](HWND d) {
        // The click at 40, 70 in the chooser's draw area selects cell 17 and closes it.
        SendMessage(GetDlgItem(d, kIdDrawArea), WM_LBUTTONDOWN, 0, MAKELPARAM(40, 70));
    });
    cmd.m_vnParam = {1, 3, 0};
    EXPECT_EQ(OpenCommandDialog(nullptr, kIdCmdChangeGraphicDialog, nullptr, Context(cmd, 0), &group_), 1);
    // Source 1, the chosen 17 and the typed offset 2 are stored.
    EXPECT_EQ(cmd.m_vnParam, (std::vector<std::int32_t>{1, 17, 2}));
}

}  // namespace
