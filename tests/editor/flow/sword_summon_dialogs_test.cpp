// "ソード" and the three summon dialogs: stored bytes kept, new-command
// defaults, the sword time from the sword type, the palette entry lists and
// the enabling rules.
#include "editor/flow/sword_summon_dialogs.h"

#include "dialog_scripts.h"

namespace {

using namespace flow_test;

// The sword dialog's time is the total of these position times. Only m_nTime is set on each
// position.
cEdSwordType Sword(const char* name, std::initializer_list<int> times) {
    cEdSwordType s;
    s.m_strName = J(name);
    // Cleared, so the record holds exactly the listed frames; "空" with none totals 0.
    s.m_vPos.clear();
    for (int t : times) {
        s.m_vPos.emplace_back();
        s.m_vPos.back().m_nTime = t;
    }
    return s;
}

// Record 0 is left unnamed and the named records follow from 1. That is the layout the dialogs
// list from "001".
template <class R>
void Named(std::vector<R>& records, std::initializer_list<const char*> names) {
    // assign replaces whatever an earlier test left, rather than appending to it.
    records.assign(1, R());
    for (const char* n : names) {
        records.emplace_back();
        records.back().m_strName = J(n);
    }
}

class SwordSummon : public CommandDialogTest {
protected:
    void SetUp() override {
        CommandDialogTest::SetUp();
        // "短剣" totals 30 + 40 + 50 = 120, "長剣" totals 9000 + 900 + 500 = 10400, held at 9999, and
        // "空" totals 0.
        Database.m_vSwordType = {Sword("短剣", {30, 40, 50}), Sword("長剣", {9000, 900, 500}), Sword("空", {})};
        Named(Database.m_vEffect, {"火花"});
        Named(CommonPalette.m_vBlock, {"石", "木"});
        Named(CommonPalette.m_vChara, {"犬"});
        Named(CommonPalette.m_vItem, {"コイン"});
        Named(CurrentStage.m_vPaletteBlock, {"氷", "砂", "岩"});
        Named(CurrentStage.m_vPaletteChara, {"猫", "鳥"});
        Named(CurrentStage.m_vPaletteItem, {"鍵"});
    }
    void TearDown() override {
        Database.m_vSwordType.clear();
        Database.m_vEffect.clear();
        CommonPalette.m_vBlock.clear();
        CommonPalette.m_vChara.clear();
        CommonPalette.m_vItem.clear();
        CurrentStage.m_vPaletteBlock.clear();
        CurrentStage.m_vPaletteChara.clear();
        CurrentStage.m_vPaletteItem.clear();
        CommandDialogTest::TearDown();
    }
};

// One shot record serves all four kinds, with the sword, summon and shared fields all set, so each
// dialog finds its stored values.
cEdCmd PartCommand(int kind) {
    cEdCmd cmd;
    cmd.m_cCmdKind = static_cast<std::int8_t>(kind);
    cmd.NewShot();
    cEdShot& s = *cmd.m_pShot;
    s.m_cMoveType = 1;  // sword type "長剣"
    s.m_cForceAsUser = 0;
    s.m_cForce = 3;
    s.m_cGiant = 4;
    s.m_nPower = -70;
    s.m_cImpact = 5;
    s.m_nEffect = 1;
    s.m_cAttack = 1;
    s.m_cValidFlowId = 26;
    s.m_cItemPalette = 2;
    s.m_nItem = 1;
    s.m_cTransparent = 1;
    s.m_cZOrder = 6;
    s.m_cSummonPalette = 1;
    s.m_nSummonEntry = 2;  // past the stage's only item: kept all the same
    s.m_cFormation = 5;
    s.m_nFormParam[0] = 9;
    s.m_cDirRef = 0;
    s.m_cAimTargetNo = 3;
    s.m_cCount = 6;
    s.m_cDir = 7;
    s.m_nOffsetX = 16;
    s.m_nOffsetY = -32;
    s.m_cFlipY = 1;
    s.m_cBlockSummonType = 2;
    s.m_cFailOnPlayer = 1;
    s.m_cRangeOn = 1;
    s.m_nRange = 250;
    s.m_cForceMode = 2;
    s.m_cReverseFacing = 1;
    s.m_cNoScore = 1;
    // "長剣" totals 10400, held at 9999, so the stored time is the one the dialog computes and an
    // unchanged OK keeps the bytes.
    cmd.m_nTime = kind == 12 ? 9999 : 14;  // a sword keeps its type's time
    cmd.m_nTimeClone = kind == 12 ? 0 : -6;
    cmd.m_cParallel = 1;
    cmd.m_nAnime = 1;
    cmd.m_nSound = 0;
    return cmd;
}

// Each command kind paired with the dialog that edits it. The loops below run every test body once
// per row.
constexpr struct {
    int kind;
    WORD dialog;
} kKinds[] = {{12, kIdCmdSwordDialog},
              {13, kIdCmdSummonBlockDialog},
              {14, kIdCmdSummonCharaDialog},
              {15, kIdCmdSummonItemDialog}};

}  // namespace

TEST_F(SwordSummon, UnchangedOkAndCancelledChangesKeepTheBytes) {
    for (const auto& k : kKinds) {
        // The trace names the dialog id when an expectation inside ExpectBytesKept fails.
        SCOPED_TRACE(k.dialog);
        cEdCmd cmd = PartCommand(k.kind);
        ExpectBytesKept(Runner(), k.dialog, cmd);
    }
}

TEST_F(SwordSummon, NewCommandDefaults) {
    for (const auto& k : kKinds) {
        SCOPED_TRACE(k.dialog);
        cEdCmd cmd;
        cmd.m_cCmdKind = static_cast<std::int8_t>(k.kind);
        EXPECT_EQ(Run(k.dialog, cmd, 1,
                      [&](HWND h) {
                          EXPECT_EQ(Sel(h, kIdCmdAnime), 1);
                          EXPECT_EQ(Sel(h, kIdCmdSound), 1);
                          if (k.kind == 12) {
                              EXPECT_EQ(Text(h, kIdShotPower), "10");
                              EXPECT_EQ(Text(h, kIdShotZ), "3");
                              EXPECT_EQ(Text(h, kIdCmdTime), "120");  // "短剣": 30 + 40 + 50
                              EXPECT_FALSE(Enabled(h, kIdCmdTime));
                              // The sword has no summon controls, so its script clicks OK and ends
                              // here.
                              return Click(h, kIdEdOk);
                          }
                          EXPECT_EQ(Sel(h, kIdSummonScope), 0);
                          EXPECT_EQ(Sel(h, kIdSummonEntry), 0);
                          // Only the number prefix is compared, since each palette names its first
                          // entry differently.
                          EXPECT_EQ(Item(h, kIdSummonEntry, 0).substr(0, 4), "001 ");
                          EXPECT_EQ(Text(h, kIdCmdTime), "1");
                          if (k.kind == 13) {
                              EXPECT_EQ(Sel(h, kIdSummonBlockMode), 0);
                              EXPECT_TRUE(Checked(h, kIdSummonFailOnEnemy));
                              EXPECT_FALSE(Checked(h, kIdSummonFailOnPlayer));
                          } else {
                              EXPECT_TRUE(Checked(h, kIdSummonLifeOn));
                              EXPECT_EQ(Text(h, kIdSummonLife), "100");
                          }
                          EXPECT_TRUE(Checked(h, kIdShotFlipX));  // a fresh shot record's
                          Click(h, kIdEdOk);
                      }),
                  1);
        // The shot part exists only after OK on a new command, so ASSERT stops before
        // dereferencing null.
        ASSERT_TRUE(cmd.m_pShot);
        const cEdShot& s = *cmd.m_pShot;
        if (k.kind == 12) {
            EXPECT_EQ(s.m_cPassBlock, 1);
            EXPECT_EQ(s.m_cPassChara, 1);
            EXPECT_EQ(s.m_nPower, 10);
            EXPECT_EQ(s.m_nEffect, 1);
            EXPECT_EQ(cmd.m_nTime, 120);
        } else {
            // Summon entry row 0 is stored as 1.
            EXPECT_EQ(s.m_nSummonEntry, 1);
            // The score default differs: 0 for the block summon, 1 for the character and item
            // summons.
            EXPECT_EQ(s.m_cNoScore, k.kind == 13 ? 0 : 1);
        }
    }
}

// The time is the total of the sword type's frames, held at 9999; a type
// outside the table keeps the stored time.
TEST_F(SwordSummon, SwordTimeFollowsTheSwordType) {
    cEdCmd cmd = PartCommand(12);
    Run(kIdCmdSwordDialog, cmd, 0, [](HWND h) {
        // Sword types are numbered with two digits from "01".
        EXPECT_EQ(Item(h, kIdSwordType, 0), J("01 短剣"));
        EXPECT_EQ(Text(h, kIdCmdTime), "9999");
        Pick(h, kIdSwordType, 0);
        EXPECT_EQ(Text(h, kIdCmdTime), "120");
        // Row 2 is "空", whose total of 0 shows as 1.
        Pick(h, kIdSwordType, 2);
        EXPECT_EQ(Text(h, kIdCmdTime), "1");  // no frames: 0, shown as the edit's least
        Pick(h, kIdSwordType, 0);
        Click(h, kIdEdOk);
    });
    // The sword type is kept in m_cMoveType, so picking row 0 stores 0.
    EXPECT_EQ(cmd.m_pShot->m_cMoveType, 0);
    EXPECT_EQ(cmd.m_nTime, 120);
    // The power -70 comes from PartCommand, and "P-" appears because m_cParallel is 1.
    EXPECT_EQ(Line(cmd), J("P-120 ◆ ソード ◆ 短剣 威-70"));

    // (Not written to a file first: writing clamps the type into the table.)
    cEdCmd outside = PartCommand(12);
    outside.m_pShot->m_cMoveType = 9;
    outside.m_nTime = 345;
    Run(kIdCmdSwordDialog, outside, 0, [](HWND h) {
        // Type 9 reaches no row, so nothing is selected and the stored 345 stays in the time edit.
        EXPECT_EQ(Sel(h, kIdSwordType), -1);
        EXPECT_EQ(Text(h, kIdCmdTime), "345");
        Click(h, kIdEdOk);
    });
    EXPECT_EQ(outside.m_pShot->m_cMoveType, 9);
    EXPECT_EQ(outside.m_nTime, 345);
    EXPECT_EQ(StopFlag.load(), 0);
}

TEST_F(SwordSummon, BlockSummonRules) {
    cEdCmd cmd = PartCommand(13);
    Run(kIdCmdSummonBlockDialog, cmd, 0, [](HWND h) {
        // Summon scope 1 lists the stage blocks "氷", "砂", "岩", so the list counts 3.
        EXPECT_EQ(Count(h, kIdSummonEntry), 3);
        EXPECT_EQ(Item(h, kIdSummonEntry, 1), J("002 砂"));
        // Block mode 1 needs no entry, so the scope, entry and both fail boxes are disabled.
        Pick(h, kIdSummonBlockMode, 1);
        for (int id : std::initializer_list<int>{kIdSummonScope, kIdSummonEntry, kIdSummonFailOnPlayer,
                                                 kIdSummonFailOnEnemy})
            EXPECT_FALSE(Enabled(h, id)) << id;
        Pick(h, kIdSummonBlockMode, 2);
        EXPECT_TRUE(Enabled(h, kIdSummonEntry));
        // The common palette at once; the stored entry stays chosen.
        Pick(h, kIdSummonScope, 0);
        EXPECT_EQ(Count(h, kIdSummonEntry), 2);
        EXPECT_EQ(Item(h, kIdSummonEntry, 1), J("002 木"));
        // The stored entry 2 is row 1, and that row exists in both palettes.
        EXPECT_EQ(Sel(h, kIdSummonEntry), 1);
        // "落雷" enables the slot whatever the target kind holds.
        Pick(h, kIdShotAimKind, 2);
        Pick(h, kIdShotFormation, 3);
        EXPECT_TRUE(Enabled(h, kIdShotAimSlot));
        EXPECT_EQ(Text(h, kIdShotFormLabel2), J("列の数"));
        Pick(h, kIdShotFormation, 0);
        EXPECT_FALSE(Enabled(h, kIdShotAimSlot));
        Pick(h, kIdSummonBlockMode, 1);
        Click(h, kIdEdOk);
    });
    // Mode 1, chosen last, is stored along with the common scope picked earlier.
    EXPECT_EQ(cmd.m_pShot->m_cBlockSummonType, 1);
    EXPECT_EQ(cmd.m_pShot->m_cSummonPalette, 0);
    EXPECT_EQ(cmd.m_pShot->m_cFailOnPlayer, 1);  // disabled, still stored
    // In mode 1 the line shows only the mode, with no entry.
    EXPECT_EQ(Line(cmd), J("P-14 ◆ ブロック召喚 ◆ ブロックを消す"));
}

TEST_F(SwordSummon, CharaSummonRules) {
    cEdCmd cmd = PartCommand(14);
    Run(kIdCmdSummonCharaDialog, cmd, 0, [](HWND h) {
        EXPECT_EQ(Item(h, kIdSummonEntry, 1), J("002 鳥"));
        EXPECT_TRUE(Enabled(h, kIdShotForce));
        // Force mode 1 disables the force list, and mode 2 enables it again.
        Pick(h, kIdSummonForceMode, 1);
        EXPECT_FALSE(Enabled(h, kIdShotForce));
        Pick(h, kIdSummonForceMode, 2);
        EXPECT_TRUE(Enabled(h, kIdShotForce));
        // PartCommand stores attack 1, so this click turns it off, and the flow id list goes with
        // it.
        Click(h, kIdShotAttack);
        EXPECT_FALSE(Enabled(h, kIdShotFlowId));
        // The life box is bound to m_cRangeOn: this click turns the stored 1 to 0, as checked
        // after OK.
        Click(h, kIdSummonLifeOn);
        EXPECT_FALSE(Enabled(h, kIdSummonLife));
        // "包囲": the slot only while the target kind is "ターゲット".
        Pick(h, kIdShotFormation, 5);
        EXPECT_TRUE(Enabled(h, kIdShotAimSlot));
        Pick(h, kIdShotAimKind, 1);
        EXPECT_FALSE(Enabled(h, kIdShotAimSlot));
        // Row 0 is stored as 1, and the line reads it as "001 猫".
        Pick(h, kIdSummonEntry, 0);
        Click(h, kIdEdOk);
    });
    EXPECT_EQ(cmd.m_pShot->m_nSummonEntry, 1);
    EXPECT_EQ(cmd.m_pShot->m_cRangeOn, 0);
    EXPECT_EQ(Line(cmd), J("P-14 ◆ キャラ召喚 ◆ 「001 猫」"));
}

TEST_F(SwordSummon, ItemSummonAndTheCommonPaletteEntryScope) {
    cEdCmd cmd = PartCommand(15);
    // Scope 0 with entry 1 is the common palette's "コイン".
    cmd.m_pShot->m_cSummonPalette = 0;
    cmd.m_pShot->m_nSummonEntry = 1;
    CmdEditContext ctx = Context(cmd, 0);
    // While a common-palette entry is edited, only one scope row is offered.
    ctx.editMode = 2;
    platform::AddDialogScript([](HWND h) {
        EXPECT_EQ(Count(h, kIdSummonScope), 1);
        EXPECT_EQ(Item(h, kIdSummonEntry, 0), J("001 コイン"));
        Type(h, kIdSummonLife, "40");
        Click(h, kIdEdOk);
    });
    // The script ends with OK, so the open call returns 1.
    EXPECT_EQ(OpenCommandDialog(nullptr, kIdCmdSummonItemDialog, nullptr, ctx, &group_), 1);
    // The life edit writes m_nRange, so the stored 250 becomes the typed 40.
    EXPECT_EQ(cmd.m_pShot->m_nRange, 40);
    EXPECT_EQ(Line(cmd), J("P-14 ◆ アイテム召喚 ◆ 「001 コイン」"));
}
