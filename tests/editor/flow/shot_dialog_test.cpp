// "ショット": stored bytes kept, new-command defaults, the formation and
// move-type values relabelled from their rows, the item list by palette,
// out-of-table values kept, and the 16 x 16 preview read back by pixels.
#include "editor/flow/shot_dialog.h"

#include "dialog_scripts.h"
#include "editor/app/graphic_sheets_fixture.h"
#include "editor/dialogs/graphic_chooser.h"

namespace {

using namespace flow_test;

// Every test here runs against two picture sheets, three effect records, a three-record common
// item list and a four-record stage item list. TearDown releases and clears the same globals, so
// the next fixture starts from empty tables.
class ShotDialog : public CommandDialogTest {
protected:
    void SetUp() override {
        CommandDialogTest::SetUp();
        // The shot sheet is 128 wide and 480 high. At 32 x 16 per cell that is 4 columns of 30
        // rows, cells 0 to 119, so 119 is the highest number the preview test types.
        MakeSheet(StdPictures[kPicShot], kPicShot, 128, 480);
        MakeSheet(StdPictures[kPicShotStrip], kPicShotStrip, 256, 480);
        Database.m_vEffect.assign(3, cEdEffect{});
        Database.m_vEffect[1].m_strName = J("火花");
        // Record 0 stays nameless. The item list shows only records 1 and 2, as "001 コイン" and "002
        // 鍵", which is why ItemListFollowsThePalette counts 2.
        CommonPalette.m_vItem.assign(3, cEdItem{});
        CommonPalette.m_vItem[1].m_strName = J("コイン");
        CommonPalette.m_vItem[2].m_strName = J("鍵");
        // Only record 1 is named, but all three records past 0 are listed, so the stage scope
        // counts 3 and starts at "001 旗".
        CurrentStage.m_vPaletteItem.assign(4, cEdItem{});
        CurrentStage.m_vPaletteItem[1].m_strName = J("旗");
    }
    void TearDown() override {
        StdPictures[kPicShot].Release();
        StdPictures[kPicShotStrip].Release();
        Database.m_vEffect.clear();
        CommonPalette.m_vItem.clear();
        CurrentStage.m_vPaletteItem.clear();
        CommandDialogTest::TearDown();
    }
    // The live pointer is dereferenced, so call this only from a script while the shot dialog is
    // open. Decode turns the pixel back into the sheet and source position it was copied from.
    static SourcePixel Preview(int x, int y) {
        return Decode(DialogClass<cCmdShotDialog>::live->preview.image.PixelAt(x, y));
    }
};

// A shot command as the dialog would have written it: "落雷" 5, 3, 2 aimed,
// moving as "ウェーブ" 7, 9, 90, an item of the common palette.
cEdCmd ShotCommand() {
    cEdCmd cmd;
    // Kind 11 is the "ショット" row of the picker table.
    cmd.m_cCmdKind = 11;
    // NewShot comes first because every write below goes through m_pShot.
    cmd.NewShot();
    cEdShot& s = *cmd.m_pShot;
    s.m_nGraphic = 31;
    // Formation 3 shows three labelled values. FormationRelabelsItsValues expects the
    // concatenation "532" from these three params.
    s.m_cFormation = 3;
    s.m_nFormParam[0] = 5;
    s.m_nFormParam[1] = 3;
    s.m_nFormParam[2] = 2;
    s.m_cAimTarget = 1;
    s.m_cDirRef = 1;
    s.m_cAimTargetNo = 2;
    s.m_cCount = 4;
    s.m_cCloneCount = 2;
    s.m_cDir = 3;
    s.m_nAngleOffset = -15;
    s.m_nAngleOffsetClone = 5;
    s.m_nSpreadAngle = 20;
    s.m_nOffsetX = 8;
    s.m_nOffsetXClone = -2;
    s.m_nOffsetY = -6;
    s.m_nOffsetYClone = 1;
    s.m_cFlipY = 1;
    // Move type 8 with 7, 9, 90 is the stored state. MoveTypeRelabelsItsValues shows that picking
    // row 8 afresh gives 4, 4, 0 instead.
    s.m_cMoveType = 8;
    s.m_nMoveParam[0] = 7;
    s.m_nMoveParam[1] = 9;
    s.m_nMoveParam[2] = 90;
    s.m_cMoveTarget = 1;
    s.m_nSpeed = 25;
    s.m_nSpeedClone = -1;
    s.m_cAccelOn = 1;
    s.m_nAccel = 3;
    s.m_nAccelClone = 1;
    s.m_cRangeOn = 1;
    s.m_nRange = 12;
    s.m_nRangeClone = -2;
    s.m_cLifeOn = 1;
    s.m_nLife = 50;
    s.m_nLifeClone = 3;
    s.m_cVanishOnShot = 1;
    s.m_cVanishValue = 2;
    s.m_cPassChara = 1;
    s.m_nPower = 120;
    s.m_cImpact = -3;
    s.m_nEffect = 2;
    s.m_cAttack = 1;
    s.m_cValidFlowId = 4;
    // Scope 1 is the common palette, so item 2 reads "002 鍵" in the list.
    s.m_cItemPalette = 1;
    s.m_nItem = 2;
    s.m_cZOrder = 5;
    s.m_cGiant = 3;
    s.m_cForceAsUser = 0;
    s.m_cForce = 6;
    cmd.m_nTime = 12;
    cmd.m_nTimeClone = 2;
    cmd.m_nAnime = 2;
    cmd.m_nSound = 0;
    cmd.m_cSoundOnScreen = 0;
    return cmd;
}

}  // namespace

TEST_F(ShotDialog, UnchangedOkAndCancelledChangesKeepTheBytes) {
    cEdCmd outside = ShotCommand();
    outside.m_pShot->m_cFormation = 9;  // outside both tables
    outside.m_pShot->m_cMoveType = 12;
    // Each command is copied into cmd, so the in-table and out-of-table runs do not share a shot
    // record.
    for (cEdCmd cmd : {ShotCommand(), outside}) ExpectBytesKept(Runner(), kIdCmdShotDialog, cmd);
    // The loop passes when no box was shown; any box that was shown must be the load failure.
    for (const auto& box : platform::ShownMessageBoxes()) EXPECT_EQ(box.text, "読み込み失敗！");  // the broken sound
}

TEST_F(ShotDialog, NewCommandDefaults) {
    cEdCmd cmd;
    cmd.m_cCmdKind = 11;
    // Run returns 1 here because the script ends with OK on a new command.
    EXPECT_EQ(Run(kIdCmdShotDialog, cmd, 1,
                  [](HWND h) {
                      EXPECT_EQ(Sel(h, kIdShotFormation), 0);
                      EXPECT_EQ(Text(h, kIdShotGraphic), "1");
                      EXPECT_EQ(Text(h, kIdCmdTime), "1");
                      EXPECT_EQ(Text(h, kIdShotSpeed), "20");
                      EXPECT_EQ(Text(h, kIdShotPower), "1");
                      EXPECT_EQ(Text(h, kIdShotZ), "3");
                      EXPECT_TRUE(Checked(h, kIdShotPassBlock));
                      EXPECT_TRUE(Checked(h, kIdShotSameForce));
                      EXPECT_FALSE(Enabled(h, kIdShotForce));
                      EXPECT_EQ(Sel(h, kIdShotGiant), 0);  // "しない", stored 1
                      // Anime, sound and effect all open on row 1, and the effect and sound store
                      // that row as 1.
                      for (int id : std::initializer_list<int>{kIdCmdAnime, kIdCmdSound, kIdShotEffect}) EXPECT_EQ(Sel(h, id), 1) << id;
                      EXPECT_EQ(Text(h, kIdShotFormLabel1), J("間隔(hbl)"));
                      EXPECT_EQ(Text(h, kIdShotFormLabel2), "");
                      // Formation 0 uses one value, so the second label is blank and its edit is
                      // disabled.
                      EXPECT_FALSE(Enabled(h, kIdShotFormValue2));
                      // Graphic 1 is the cell below the first.
                      EXPECT_EQ(Preview(0, 0), (SourcePixel{kPicShot, 0, 16}));
                      Click(h, kIdEdOk);
                  }),
              1);
    // The shot part exists only after OK on a new command. ASSERT stops before a null dereference.
    ASSERT_TRUE(cmd.m_pShot);
    // The giant list stores its row 0 as 1, while the effect and sound lists store row 1 as 1.
    EXPECT_EQ(cmd.m_pShot->m_cGiant, 1);
    EXPECT_EQ(cmd.m_pShot->m_cMirrorRot, 1);
    EXPECT_EQ(cmd.m_pShot->m_cFlipX, 1);
    EXPECT_EQ(cmd.m_pShot->m_nEffect, 1);
    EXPECT_EQ(cmd.m_nSound, 1);
}

// "落雷" keeps its stored values; "拡散" takes its defaults and disables the
// unused values; back to "落雷" gives its defaults.
TEST_F(ShotDialog, FormationRelabelsItsValues) {
    cEdCmd cmd = ShotCommand();
    Run(kIdCmdShotDialog, cmd, 0, [](HWND h) {
        EXPECT_EQ(Text(h, kIdShotFormLabel1), J("間隔(hbl)"));
        EXPECT_EQ(Text(h, kIdShotFormLabel2), J("列の数"));
        EXPECT_EQ(Text(h, kIdShotFormLabel3), J("列の間隔(hbl)"));
        // The three edits show the stored 5, 3, 2 because the formation is still the stored one.
        EXPECT_EQ(Text(h, kIdShotFormValue1) + Text(h, kIdShotFormValue2) + Text(h, kIdShotFormValue3), "532");
        Pick(h, kIdShotFormation, 2);
        EXPECT_EQ(Text(h, kIdShotFormLabel1), J("角度"));
        // Switching to "拡散" writes its defaults 30, 0, 0 over the stored params.
        EXPECT_EQ(Text(h, kIdShotFormValue1), "30");
        EXPECT_EQ(Text(h, kIdShotFormValue2) + Text(h, kIdShotFormValue3), "00");
        EXPECT_FALSE(Enabled(h, kIdShotFormValue2));
        EXPECT_TRUE(Enabled(h, kIdShotAimCheck));
        EXPECT_TRUE(Enabled(h, kIdShotPosByAngle));
        Pick(h, kIdShotFormation, 3);
        // Back on "落雷", the defaults 0, 1, 0 replace 5, 3, 2. Stored values appear only while the
        // formation they were stored with is still selected from the start.
        EXPECT_EQ(Text(h, kIdShotFormValue1) + Text(h, kIdShotFormValue2) + Text(h, kIdShotFormValue3), "010");
        // "爆発": the aim is off and every value disabled.
        Pick(h, kIdShotFormation, 4);
        EXPECT_FALSE(Checked(h, kIdShotAimCheck));
        for (int id : std::initializer_list<int>{kIdShotAimCheck, kIdShotAimSlot, kIdShotPosByAngle, kIdShotFormValue1, kIdShotFormValue2,
                       kIdShotFormValue3, kIdShotAimKind})
            EXPECT_FALSE(Enabled(h, id)) << id;
        // "包囲": the aim is on and fixed; the slot follows the target kind.
        Pick(h, kIdShotFormation, 5);
        EXPECT_TRUE(Checked(h, kIdShotAimCheck));
        EXPECT_FALSE(Enabled(h, kIdShotAimCheck));
        EXPECT_TRUE(Enabled(h, kIdShotAimKind));
        EXPECT_EQ(Text(h, kIdShotFormValue1), "6");
        Pick(h, kIdShotAimKind, 0);
        EXPECT_TRUE(Enabled(h, kIdShotAimSlot));
        Pick(h, kIdShotAimKind, 2);
        EXPECT_FALSE(Enabled(h, kIdShotAimSlot));
        // "直進B": the slot follows the aim check box.
        Pick(h, kIdShotFormation, 1);
        Click(h, kIdShotAimCheck);
        EXPECT_EQ(Enabled(h, kIdShotAimSlot), Checked(h, kIdShotAimCheck));
        Click(h, kIdShotAimCheck);
        EXPECT_EQ(Enabled(h, kIdShotAimSlot), Checked(h, kIdShotAimCheck));
        // Only the controls are checked here; the command is left by Cancel.
        Click(h, kIdEdCancel);
    });
}

TEST_F(ShotDialog, MoveTypeRelabelsItsValues) {
    cEdCmd cmd = ShotCommand();
    cmd.m_pShot->m_cMoveType = 0;
    Run(kIdCmdShotDialog, cmd, 0, [](HWND h) {
        // Move type 0 uses no values, so the first edit starts disabled.
        EXPECT_FALSE(Enabled(h, kIdShotMoveValue1));
        Pick(h, kIdShotMoveType, 8);
        EXPECT_EQ(Text(h, kIdShotMoveLabel1), J("波の最大(hbl)"));
        EXPECT_EQ(Text(h, kIdShotMoveLabel2), J("波の速度"));
        EXPECT_EQ(Text(h, kIdShotMoveLabel3), J("開始角度"));
        // Row 8's defaults are 4, 4, 0, not the stored 7, 9, 90, because the stored type here is
        // 0.
        EXPECT_EQ(Text(h, kIdShotMoveValue1) + Text(h, kIdShotMoveValue2) + Text(h, kIdShotMoveValue3), "440");
        EXPECT_FALSE(Enabled(h, kIdShotMoveTarget));
        Pick(h, kIdShotMoveType, 6);
        EXPECT_TRUE(Enabled(h, kIdShotMoveTarget));
        EXPECT_EQ(Text(h, kIdShotMoveLabel2), J("誘導終了(hbl)"));
        // Row 6 sets its second value to 999, the same number that typing 1500 falls back to.
        EXPECT_EQ(Text(h, kIdShotMoveValue2), "999");
        Type(h, kIdShotMoveValue2, "1500");  // held to the row's range
        Click(h, kIdEdOk);
    });
    // Picking row 6 replaced all three params. The typed 1500 was held to 999, and param 2 took
    // row 6's 0 rather than the stored 90.
    EXPECT_EQ(cmd.m_pShot->m_cMoveType, 6);
    EXPECT_EQ(cmd.m_pShot->m_nMoveParam[1], 999);
    EXPECT_EQ(cmd.m_pShot->m_nMoveParam[2], 0);
}

// A formation or move type outside its table reaches no row: the values
// keep what is stored, disabled.
TEST_F(ShotDialog, ValuesOutsideTheTablesAreKept) {
    cEdCmd cmd = ShotCommand();
    cmd.m_pShot->m_cFormation = -3;
    cmd.m_pShot->m_cMoveType = 10;
    Run(kIdCmdShotDialog, cmd, 0, [](HWND h) {
        // With no row reached, these edits are disabled but still show the stored numbers.
        for (int id : std::initializer_list<int>{kIdShotFormValue1, kIdShotMoveValue1, kIdShotMoveValue3}) EXPECT_FALSE(Enabled(h, id)) << id;
        EXPECT_EQ(Text(h, kIdShotFormValue1), "5");
        EXPECT_EQ(Text(h, kIdShotMoveValue3), "90");
        // Speed is outside both tables, so it still edits normally next to the disabled values.
        Type(h, kIdShotSpeed, "40");
        Click(h, kIdEdOk);
    });
    // OK writes back the out-of-table -3 and 10 and the untouched params, while the typed speed 40
    // lands.
    EXPECT_EQ(cmd.m_pShot->m_cFormation, -3);
    EXPECT_EQ(cmd.m_pShot->m_cMoveType, 10);
    EXPECT_EQ(cmd.m_pShot->m_nFormParam[1], 3);
    EXPECT_EQ(cmd.m_pShot->m_nMoveParam[2], 90);
    EXPECT_EQ(cmd.m_pShot->m_nSpeed, 40);
}

// "取得アイテム": none disables the list; a palette fills it from 001; while a
// common-palette entry is edited there is no stage palette to choose.
TEST_F(ShotDialog, ItemListFollowsThePalette) {
    cEdCmd cmd = ShotCommand();
    Run(kIdCmdShotDialog, cmd, 0, [](HWND h) {
        // The scope list has three rows: row 0 disables the item list, row 1 is the common palette
        // and row 2 is the stage palette.
        EXPECT_EQ(Count(h, kIdShotItemScope), 3);
        EXPECT_EQ(Count(h, kIdShotItem), 2);
        EXPECT_EQ(Item(h, kIdShotItem, 1), J("002 鍵"));
        Pick(h, kIdShotItemScope, 0);
        EXPECT_FALSE(Enabled(h, kIdShotItem));
        Pick(h, kIdShotItemScope, 2);
        EXPECT_TRUE(Enabled(h, kIdShotItem));
        EXPECT_EQ(Count(h, kIdShotItem), 3);
        EXPECT_EQ(Item(h, kIdShotItem, 0), J("001 旗"));
        // Item row 2 is the third stage entry, and it is stored below as 3, one past its row.
        Pick(h, kIdShotItem, 2);
        Click(h, kIdEdOk);
    });
    // The scope row is stored as it stands, so row 2 stores 2.
    EXPECT_EQ(cmd.m_pShot->m_cItemPalette, 2);
    EXPECT_EQ(cmd.m_pShot->m_nItem, 3);

    CmdEditContext ctx = Context(cmd, 0);
    // editMode 2 is the case named above where a common-palette entry is being edited.
    ctx.editMode = 2;
    platform::AddDialogScript([](HWND h) {
        // The stage palette row is dropped, leaving two scope rows.
        EXPECT_EQ(Count(h, kIdShotItemScope), 2);
        Click(h, kIdEdCancel);
    });
    // The script cancels, so the open call returns 0.
    EXPECT_EQ(OpenCommandDialog(nullptr, kIdCmdShotDialog, nullptr, ctx, &group_), 0);
}

// The preview follows every keystroke and the chooser: cell n is taken from
// x = n / 30 * 32, y = n % 30 * 16 of the shot sheet, on black.
TEST_F(ShotDialog, PreviewFollowsTheTypedNumberAndTheChooser) {
    cEdCmd cmd = ShotCommand();
    // Cell 2 is at x = 2 / 30 * 32 = 0, y = 2 % 30 * 16 = 32.
    cmd.m_pShot->m_nGraphic = 2;
    Run(kIdCmdShotDialog, cmd, 0, [](HWND h) {
        EXPECT_EQ(Preview(0, 0), (SourcePixel{kPicShot, 0, 32}));
        Type(h, kIdShotGraphic, "31");
        // Cell 31 is at x = 31 / 30 * 32 = 32, y = 31 % 30 * 16 = 16.
        EXPECT_EQ(Preview(0, 0), (SourcePixel{kPicShot, 32, 16}));
        EXPECT_EQ(Preview(15, 15), (SourcePixel{kPicShot, 44, 28}));
        EXPECT_EQ(DialogClass<cCmdShotDialog>::live->preview.image.Width(), 16);
        Type(h, kIdShotGraphic, "119");
        // Cell 119 is at x = 3 * 32 = 96, y = 29 * 16 = 464, so pixel 4, 8 reads 100, 472.
        EXPECT_EQ(Preview(4, 8), (SourcePixel{kPicShot, 100, 472}));
        // The chooser: a click at 40,70 of its picture is cell 17.
        platform::AddDialogScript([](HWND d) {
            SendMessage(GetDlgItem(d, kIdDrawArea), WM_LBUTTONDOWN, 0, MAKELPARAM(40, 70));
        });
        // The nested script is queued before the click, so it drives the chooser that this click
        // opens.
        Click(h, kIdShotChoose);
        EXPECT_EQ(Text(h, kIdShotGraphic), "17");
        // Cell 17 is at x = 17 / 30 * 32 = 0, y = 17 % 30 * 16 = 272.
        EXPECT_EQ(Preview(0, 0), (SourcePixel{kPicShot, 0, 272}));
        Click(h, kIdEdOk);
    });
    EXPECT_EQ(cmd.m_pShot->m_nGraphic, 17);
}

TEST_F(ShotDialog, EditsLandAndTheLineReadsThem) {
    cEdCmd cmd = ShotCommand();
    Run(kIdCmdShotDialog, cmd, 0, [](HWND h) {
        Pick(h, kIdShotFormation, 2);
        Type(h, kIdShotCount, "3");
        Type(h, kIdShotCloneCount, "1");
        Pick(h, kIdShotDir, 3);
        Type(h, kIdShotAngle, "10");
        Type(h, kIdShotSpeed, "30");
        Type(h, kIdShotPower, "-5");
        Pick(h, kIdShotMoveType, 1);
        Type(h, kIdCmdTime, "9");
        Click(h, kIdCmdParallel);
        Click(h, kIdEdOk);
    });
    // The line shows time 9 with the clicked parallel box as "P-9", count 3 with clone 1 as
    // "数3(1)", speed 30 and power -5.
    EXPECT_EQ(Line(cmd), J("P-9 ◆ ショット ◆ 拡散 数3(1) 右10 速30 威-5 主人公を狙う"));
    // Picking "拡散" replaced the stored 5 with its default 30, and OK kept it.
    EXPECT_EQ(cmd.m_pShot->m_nFormParam[0], 30);
}
