// The flow page as the character sheet's fourth page: row texts, the
// timing rules, the four lists and their copy buffers, inheritance, and
// the commit of its edits by the sheet.
#include "editor/model/flow_model.h"
#include "flow_page_fixture.h"

namespace {

using namespace fpt;

// A character with two flows, one of them with conditions, key conditions
// and commands.
cEdChara FlowChara() {
    cEdChara c;
    c.m_vFlow = {Flow(3, 1, 2), Flow(0, 0, 0)};
    cEdFlow& f = c.m_vFlow[0];
    f.m_vCmd[0].m_cCmdKind = 1;
    f.m_vCmd[0].m_nTime = 60;
    f.m_vCmd[1].m_cCmdKind = 1;
    f.m_vCmd[1].m_nTime = 5;
    f.m_vCmd[2].m_cCmdKind = 3;  // no dialog and no text yet
    f.m_vKeyCond.resize(2);
    f.m_vKeyCond[0].m_cTimeOpen = 1;
    f.m_vKeyCond[0].m_vcKey[1] = 1;
    f.m_vKeyCond[0].m_vcKey[11] = 1;
    f.m_vKeyCond[1].m_nTimeMin = 2;
    f.m_vKeyCond[1].m_nTimeMax = 8;
    f.m_vKeyCond[1].m_vcKey[12] = 2;  // 離 is not shown
    f.m_vCond.resize(1);
    return c;
}

TEST_F(FlowPageTest, RowsShowFlowsKeysAndCommands) {
    palette[1] = FlowChara();
    P& page = OpenEntry(1);
    ASSERT_TRUE(IsWindow(page.hWnd));
    const std::string& dashes = dbt::kSeparator;
    EXPECT_EQ(Rows(GetDlgItem(Wnd(), P::kFlows)),
              (std::vector<std::string>{"1 " + Sjis("×3 A b"), "2 " + Sjis("×0 - -"), dashes}));
    EXPECT_EQ(Rows(GetDlgItem(Wnd(), P::kKeys)),
              (std::vector<std::string>{Sjis("1～∞ ： ← + Z "), Sjis("2～8 ： "), dashes}));
    auto commands = Rows(GetDlgItem(Wnd(), P::kCmds));
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0], Sjis("60 ◆ ウエイト ◆"));
    EXPECT_EQ(commands[1], Sjis("5 ◆ ウエイト ◆"));
    EXPECT_EQ(commands[3], dashes);
    EXPECT_EQ(Rows(GetDlgItem(Wnd(), P::kConds)).size(), 2u);
    // The second flow's lists are empty but for the separator.
    platform::UserClickRow(GetDlgItem(Wnd(), P::kFlows), 1);
    Pump();
    EXPECT_EQ(Rows(GetDlgItem(Wnd(), P::kCmds)), std::vector<std::string>{dashes});
    EXPECT_EQ(Rows(GetDlgItem(Wnd(), P::kKeys)), std::vector<std::string>{dashes});
    // The sheet's controls: arrows and number in mode 2, no OK of its own.
    EXPECT_EQ(Text(Wnd(), cRecordPageBase::kNumber), "No.1");
    EXPECT_TRUE(Shown(Wnd(), cRecordPageBase::kNext));
    EXPECT_FALSE(Shown(Wnd(), kIdEdOk));
    EXPECT_FALSE(Shown(Wnd(), kIdEdCancel));
    EXPECT_FALSE(Shown(Wnd(), P::kTest));
    EXPECT_TRUE(Shown(Wnd(), P::kPreview));
}

// The timing table: its note, and which of the group and the target box a
// timing can use.
TEST_F(FlowPageTest, TimingGovernsNoteGroupAndTarget) {
    palette[1].m_vFlow = {Flow(0, 0, 0)};
    OpenEntry(1);
    const std::string p0 = Sjis("※実行時間0の並列実行コマンド（P-0）のみ実行可");
    const std::string pDash = Sjis("※移動・アクション系以外の並列実行コマンド（P-）のみ実行可");
    for (int timing = 0; timing <= 26; ++timing) {
        SCOPED_TRACE(timing);
        Pick(Wnd(), P::kTiming, timing);
        const bool target = timing == 1 || timing == 3 || timing == 6 || timing == 9 || timing == 18 ||
                            timing == 19 || timing == 20 || timing == 22 || timing == 24;
        EXPECT_EQ(Text(Wnd(), P::kNote), timing == 5 ? p0 : timing == 25 ? pDash : " ");
        EXPECT_EQ(Enabled(Wnd(), P::kGroup), timing == 0);
        EXPECT_EQ(Enabled(Wnd(), P::kTargetFlag), target);
        EXPECT_EQ(Page().work.m_vFlow[0].m_cTrigger, timing);
    }
}

// Choosing a timing drops what it cannot use; the target slot follows the
// target box.
TEST_F(FlowPageTest, ChangingTheTimingResetsGroupAndTarget) {
    palette[1].m_vFlow = {Flow(0, 0, 0)};
    OpenEntry(1);
    Pick(Wnd(), P::kGroup, 3);
    Pick(Wnd(), P::kTiming, 6);  // キャラに当たった時
    EXPECT_EQ(Sel(Wnd(), P::kGroup), 0);
    EXPECT_FALSE(Enabled(Wnd(), P::kGroup));
    EXPECT_FALSE(Enabled(Wnd(), P::kTargetSlot));
    Click(Wnd(), P::kTargetFlag);
    EXPECT_TRUE(Enabled(Wnd(), P::kTargetSlot));
    Pick(Wnd(), P::kTargetSlot, 2);
    const cEdFlow& f = Page().work.m_vFlow[0];
    EXPECT_EQ(f.m_cGroup, 0);
    EXPECT_EQ(f.m_cInvolvedTarget, 1);
    EXPECT_EQ(f.m_cInvolvedTargetNo, 2);
    Pick(Wnd(), P::kTiming, 10);  // アイテムに当たった時
    EXPECT_FALSE(Checked(Wnd(), P::kTargetFlag));
    EXPECT_FALSE(Enabled(Wnd(), P::kTargetFlag));
    EXPECT_FALSE(Enabled(Wnd(), P::kTargetSlot));
    EXPECT_EQ(Page().work.m_vFlow[0].m_cInvolvedTarget, 0);
    // The row shows the stored flow.
    EXPECT_EQ(Rows(GetDlgItem(Wnd(), P::kFlows))[0], "1 " + Sjis("×0 - -"));
}

// Viewing a flow changes nothing: a group or target that the timing does
// not use stays in the record through page changes and OK.
TEST_F(FlowPageTest, ViewingAFlowKeepsItsGroupAndTarget) {
    cEdFlow stored = Flow(1, 3, 2);
    stored.m_cTrigger = 7;  // ブロックキャラに当たった時: neither group nor target
    stored.m_cInvolvedTarget = 1;
    stored.m_cInvolvedTargetNo = 3;
    palette[1].m_vFlow = {stored, Flow(0, 0, 4)};
    const cEdChara before = palette[1];
    OpenEntry(1);
    EXPECT_EQ(Sel(Wnd(), P::kGroup), 2);
    EXPECT_FALSE(Enabled(Wnd(), P::kGroup));
    EXPECT_TRUE(Checked(Wnd(), P::kTargetFlag));
    EXPECT_FALSE(Enabled(Wnd(), P::kTargetFlag));
    platform::UserClickRow(GetDlgItem(Wnd(), P::kFlows), 1);
    Pump();
    platform::UserClickRow(GetDlgItem(Wnd(), P::kFlows), 0);
    Pump();
    sheet_->SetCurPage(0);
    sheet_->SetCurPage(P::kIndex);
    CloseSheet(true);
    EXPECT_TRUE(palette[1].m_vFlow == before.m_vFlow);
}

// Inserting and deleting flows: a default flow before the current row; the
// last flow cannot go.
TEST_F(FlowPageTest, FlowListKeepsAtLeastOneFlow) {
    palette[1].m_vFlow = {Flow(2, 1, 0)};
    OpenEntry(1);
    Click(Wnd(), P::kFlowInsert);
    ASSERT_EQ(Page().work.m_vFlow.size(), 2u);
    EXPECT_TRUE(Page().work.m_vFlow[0] == cEdFlow{});
    EXPECT_EQ(Page().work.m_vFlow[1].m_cFlowId, 1);
    EXPECT_EQ(Sel(Wnd(), P::kId), 0);
    EXPECT_EQ(Page().work.m_vFlow[0].m_cKeyTolerance, 3);
    EXPECT_EQ(Text(Wnd(), P::kKeyEase), "3");
    platform::UserClickRow(GetDlgItem(Wnd(), P::kFlows), 0);
    Click(Wnd(), P::kFlowDelete);
    ASSERT_EQ(Page().work.m_vFlow.size(), 1u);
    EXPECT_EQ(Sel(Wnd(), P::kId), 1);
    EXPECT_EQ(Rows(GetDlgItem(Wnd(), P::kCmds)).size(), 3u);
    int before = Beeps();
    Click(Wnd(), P::kFlowDelete);
    EXPECT_EQ(Beeps(), before + 1);
    EXPECT_EQ(Page().work.m_vFlow.size(), 1u);
}

// Every edit of a flow control is stored into its row at once.
TEST_F(FlowPageTest, EditsLandInTheCurrentFlow) {
    palette[1].m_vFlow = {Flow(0, 0, 0), Flow(0, 0, 0)};
    OpenEntry(1);
    platform::UserClickRow(GetDlgItem(Wnd(), P::kFlows), 1);
    Pump();
    Type(Wnd(), P::kMemo, "note");
    Pick(Wnd(), P::kId, 26);
    Pick(Wnd(), P::kCondLogic, 1);
    Click(Wnd(), P::kCondOnce);
    Click(Wnd(), P::kTestOnly);
    Click(Wnd(), P::kKeyRepeat);
    Type(Wnd(), P::kKeyEase, "12");
    const cEdFlow& f = Page().work.m_vFlow[1];
    EXPECT_EQ(f.m_sMemo, "note");
    EXPECT_EQ(f.m_cFlowId, 26);
    EXPECT_EQ(f.m_cCondLogic, 1);
    EXPECT_EQ(f.m_cCondOnce, 1);
    EXPECT_EQ(f.m_cTestPlayOnly, 1);
    EXPECT_EQ(f.m_cKeyRepeat, 1);
    EXPECT_EQ(f.m_cKeyTolerance, 12);
    EXPECT_TRUE(Page().work.m_vFlow[0] == cEdFlow{});
    EXPECT_EQ(Rows(GetDlgItem(Wnd(), P::kFlows))[1], "2 " + Sjis("×0 Z -"));
    // OK on page 4 commits through the first page.
    CloseSheet(true);
    EXPECT_EQ(palette[1].m_vFlow[1].m_sMemo, "note");
    EXPECT_EQ(palette[1].m_vFlow[1].m_cKeyTolerance, 12);
}

// The inner lists' inserts open their dialogs; a cancelled dialog takes
// the new row out again, OK keeps it and stores the flow.
TEST_F(FlowPageTest, InnerInsertsGoThroughTheirDialogs) {
    palette[1].m_vFlow = {Flow(0, 0, 0)};
    OpenEntry(1);
    std::vector<std::string> captions;
    auto closeIt = [&captions](HWND h) {
        captions.push_back(Caption(h));
        SendMessage(h, WM_CLOSE, 0, 0);
    };
    for (WORD insert : {P::kCondInsert, P::kKeyInsert, P::kCmdInsert}) {
        platform::AddDialogScript(closeIt);
        Click(Wnd(), insert);
    }
    EXPECT_EQ(captions, (std::vector<std::string>{Sjis("条件"), Sjis("キー条件"), Sjis("コマンド")}));
    EXPECT_TRUE(Page().work.m_vFlow[0] == cEdFlow{});

    // A wait through the picker, a key condition with ← pressed.
    platform::AddDialogScript([](HWND h) { Click(h, 1267); });
    platform::AddDialogScript([](HWND h) {
        Type(h, 1113, "25");
        Click(h, kIdEdOk);
    });
    Click(Wnd(), P::kCmdInsert);
    platform::AddDialogScript([](HWND h) {
        Pick(h, key_cond::kKeyCombos[1], 1);
        Click(h, kIdEdOk);
    });
    Click(Wnd(), P::kKeyInsert);
    const cEdFlow& f = Page().work.m_vFlow[0];
    ASSERT_EQ(f.m_vCmd.size(), 1u);
    EXPECT_EQ(f.m_vCmd[0].m_cCmdKind, 1);
    EXPECT_EQ(f.m_vCmd[0].m_nTime, 25);
    ASSERT_EQ(f.m_vKeyCond.size(), 1u);
    EXPECT_EQ(f.m_vKeyCond[0].m_vcKey[1], 1);
    EXPECT_EQ(Rows(GetDlgItem(Wnd(), P::kFlows))[0], "1 " + Sjis("×1 - -"));
    EXPECT_EQ(Rows(GetDlgItem(Wnd(), P::kKeys))[0], Sjis("1～1 ： ← "));
    // The selection moved past the new rows.
    EXPECT_EQ(SendDlgItemMessageA(Wnd(), P::kCmds, LB_GETCARETINDEX, 0, 0), 1);

    // Editing an existing command opens its dialog at once.
    platform::UserClickRow(GetDlgItem(Wnd(), P::kCmds), 0);
    platform::AddDialogScript([](HWND h) {
        Type(h, 1113, "40");
        Click(h, kIdEdOk);
    });
    Click(Wnd(), P::kCmdEdit);
    EXPECT_EQ(Page().work.m_vFlow[0].m_vCmd[0].m_nTime, 40);
    Click(Wnd(), P::kCmdDelete);
    EXPECT_TRUE(Page().work.m_vFlow[0].m_vCmd.empty());
}

// Ctrl+I inserts in each of the four lists while it has the focus: the
// flow list by itself, the others through their dialogs.
TEST_F(FlowPageTest, CtrlIInsertsInEveryList) {
    palette[1].m_vFlow = {Flow(0, 0, 0)};
    OpenEntry(1);
    Press('I', true, [this] { Pump(); });  // no list has the focus
    EXPECT_EQ(Page().work.m_vFlow.size(), 1u);
    platform::UserClickRow(GetDlgItem(Wnd(), P::kFlows), 0);
    Press('I', true, [this] { Pump(); });
    EXPECT_EQ(Page().work.m_vFlow.size(), 2u);
    std::vector<std::string> captions;
    for (WORD list : {P::kConds, P::kKeys, P::kCmds}) {
        platform::AddDialogScript([&captions](HWND h) {
            captions.push_back(Caption(h));
            SendMessage(h, WM_CLOSE, 0, 0);
        });
        platform::UserClickRow(GetDlgItem(Wnd(), list), 0);
        Press('I', true, [this] { Pump(); });
    }
    EXPECT_EQ(captions, (std::vector<std::string>{Sjis("条件"), Sjis("キー条件"), Sjis("コマンド")}));
    // Delete through the accelerator removes the current flow.
    platform::UserClickRow(GetDlgItem(Wnd(), P::kFlows), 0);
    Press(VK_DELETE, false, [this] { Pump(); });
    EXPECT_EQ(Page().work.m_vFlow.size(), 1u);
}

// Flows and commands copied in one sheet are pasted into a character opened
// later; every pasted row's references to missing palette entries are
// repaired, the rows already there are left as they are.
TEST_F(FlowPageTest, PastesOutliveTheSheetAndAreRepairedRowByRow) {
    CommandRefSource refs;
    refs.paletteSize = [](int, PaletteList) { return 3; };
    SetCommandRefSource(refs);
    auto summon = [](int entry) {
        cEdCmd c;
        c.m_cCmdKind = 14;
        c.NewShot();
        c.m_pShot->m_cSummonPalette = 0;
        c.m_pShot->m_nSummonEntry = entry;
        return c;
    };
    palette[1].m_vFlow = {Flow(0, 1, 0), Flow(0, 2, 0)};
    palette[1].m_vFlow[0].m_vCmd = {summon(2), summon(7)};
    palette[1].m_vFlow[1].m_vCmd = {summon(9)};
    palette[2].m_vFlow = {Flow(0, 5, 0)};
    palette[2].m_vFlow[0].m_vCmd = {summon(8)};  // already there: kept
    OpenEntry(1);
    HWND flows = GetDlgItem(Wnd(), P::kFlows);
    platform::UserClickRow(flows, 0);
    platform::UserClickRow(flows, 1, true);
    Press('C', true, [this] { Pump(); });
    // The caret's flow is the current one: back to the first.
    platform::UserClickRow(flows, 0);
    Pump();
    HWND cmds = GetDlgItem(Wnd(), P::kCmds);
    platform::UserClickRow(cmds, 0);
    platform::UserClickRow(cmds, 1, true);
    Press('C', true, [this] { Pump(); });
    CloseSheet(false);
    EXPECT_EQ(FlowCopyBuffer().size(), 2u);
    EXPECT_EQ(FlowCommandCopyBuffer().size(), 2u);

    OpenEntry(2);
    platform::UserClickRow(GetDlgItem(Wnd(), P::kFlows), 0);
    Press('V', true, [this] { Pump(); });
    const auto& work = Page().work.m_vFlow;
    ASSERT_EQ(work.size(), 3u);
    EXPECT_EQ(work[0].m_vCmd[0].m_pShot->m_nSummonEntry, 2);
    EXPECT_EQ(work[0].m_vCmd[1].m_pShot->m_nSummonEntry, 1);
    EXPECT_EQ(work[1].m_vCmd[0].m_pShot->m_nSummonEntry, 1);
    EXPECT_EQ(work[2].m_vCmd[0].m_pShot->m_nSummonEntry, 8);
    // Commands pasted into the old flow, before its command.
    platform::UserClickRow(GetDlgItem(Wnd(), P::kFlows), 2);
    Pump();
    platform::UserClickRow(GetDlgItem(Wnd(), P::kCmds), 0);
    Press('V', true, [this] { Pump(); });
    const auto& cmds2 = Page().work.m_vFlow[2].m_vCmd;
    ASSERT_EQ(cmds2.size(), 3u);
    EXPECT_EQ(cmds2[0].m_pShot->m_nSummonEntry, 2);
    EXPECT_EQ(cmds2[1].m_pShot->m_nSummonEntry, 1);
    EXPECT_EQ(cmds2[2].m_pShot->m_nSummonEntry, 8);
    EXPECT_EQ(Rows(GetDlgItem(Wnd(), P::kFlows))[2], "3 " + Sjis("×3 E -"));
    // The palette changes only on OK.
    EXPECT_EQ(palette[2].m_vFlow.size(), 1u);
    CloseSheet(true);
    EXPECT_EQ(palette[2].m_vFlow.size(), 3u);
}

// "継承" brings the inherited entry's flows and disables every flow
// control; unchecking keeps them editable; with no palette to inherit from
// the box is disabled.
TEST_F(FlowPageTest, InheritingReplacesTheFlows) {
    CommonPalette.m_vChara.assign(3, cEdChara());
    CommonPalette.m_vChara[2].m_vFlow = {Flow(4, 3, 0), Flow(1, 0, 0)};
    palette[1].m_vFlow = {Flow(0, 0, 0)};
    palette[1].m_cInheritPalette = 1;  // the common palette
    palette[1].m_nInheritNo = 2;
    palette[2].m_vFlow = {Flow(0, 0, 0)};
    OpenEntry(1);
    EXPECT_TRUE(Enabled(Wnd(), P::kInherit));
    EXPECT_TRUE(Enabled(Wnd(), P::kFlows));
    Click(Wnd(), P::kInherit);
    ASSERT_EQ(Page().work.m_vFlow.size(), 2u);
    EXPECT_EQ(Page().work.m_vFlow[0].m_vCmd.size(), 4u);
    EXPECT_EQ(Rows(GetDlgItem(Wnd(), P::kFlows))[0], "1 " + Sjis("×4 C -"));
    EXPECT_EQ(Sel(Wnd(), P::kId), 3);
    for (WORD id : {P::kFlows, P::kFlowInsert, P::kMemo, P::kTiming, P::kGroup, P::kId, P::kConds, P::kKeys, P::kCmds,
                    P::kCmdInsert, P::kKeyEase, P::kTargetSlot})
        EXPECT_FALSE(Enabled(Wnd(), id)) << id;
    EXPECT_EQ(Page().work.m_bbInherit[36], 1);
    Click(Wnd(), P::kInherit);
    EXPECT_TRUE(Enabled(Wnd(), P::kFlows));
    EXPECT_EQ(Page().work.m_vFlow.size(), 2u);
    EXPECT_EQ(Page().work.m_bbInherit[36], 0);
    CloseSheet(false);
    CommonPalette.m_vChara.clear();

    OpenEntry(2);
    EXPECT_FALSE(Enabled(Wnd(), P::kInherit));
}

// Stepping shows the next entry's flows from row 0; a flowless entry is
// shown with a default flow that reaches the palette only by OK.
TEST_F(FlowPageTest, SteppingAndTheDefaultFlow) {
    palette[1].m_vFlow = {Flow(0, 1, 0), Flow(0, 2, 0)};
    palette[3].m_vFlow = {Flow(5, 4, 0)};
    OpenEntry(1);
    platform::UserClickRow(GetDlgItem(Wnd(), P::kFlows), 1);
    Pump();
    Click(Wnd(), cRecordPageBase::kNext);  // entry 2: no flows
    EXPECT_EQ(Text(Wnd(), cRecordPageBase::kNumber), "No.2");
    EXPECT_EQ(Rows(GetDlgItem(Wnd(), P::kFlows)), (std::vector<std::string>{"1 " + Sjis("×0 - -"), dbt::kSeparator}));
    Click(Wnd(), cRecordPageBase::kNext);
    EXPECT_EQ(Sel(Wnd(), P::kId), 4);
    EXPECT_EQ(Rows(GetDlgItem(Wnd(), P::kCmds)).size(), 6u);
    CloseSheet(false);
    EXPECT_TRUE(palette[2].m_vFlow.empty());
    OpenEntry(2);
    CloseSheet(true);
    EXPECT_EQ(palette[2].m_vFlow.size(), 1u);
}

// The preview shows the working record's graphic.
TEST_F(FlowPageTest, PreviewDrawsTheCharacter) {
    palette[1].m_cGraphicSrc = 1;
    palette[1].m_nGraphicNo = 3;
    P& page = OpenEntry(1);
    page.OnPaint();
    ASSERT_TRUE(page.preview.image.Valid());
    cMemDC expected;
    MakeView(expected, 32, 32);
    PaintCharaGraphic(expected, 0, 0, page.work, false);
    ASSERT_GT(Drawn(expected), 0);
    for (int y = 0; y < 32; y += 7)
        for (int x = 0; x < 32; x += 7) EXPECT_EQ(page.preview.image.PixelAt(x, y), expected.PixelAt(x, y));
}

}  // namespace
