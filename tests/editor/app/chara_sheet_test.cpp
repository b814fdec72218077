// The character data sheet through the stage editor: what each edit mode
// offers and where OK writes, the hand-over between pages, the remembered
// page, inheritance groups and the operation rule, the reactions of pages 2
// and 3, and the faults it mends (the default flow of a cancelled sheet,
// graphic 0, stepping past the palette).
#include "editor/database/chara_page1.h"
#include "editor/database/chara_page2.h"
#include "editor/database/chara_page3.h"
#include "editor/flow/cond_chooser.h"
#include "editor/flow/cond_install.h"
#include "editor/flow/key_cond_dialog.h"
#include "editor/listctrl/list_instances.h"
#include "editor/model/record_compare.h"
#include "editor/app/app_startup.h"
#include "editor/app/palette_window.h"
#include "editor/dialogs/editor_project.h"
#include "platform/win/frame_view.h"
#include "record_sheet_fixture.h"

namespace stage_window_test {
namespace {

using P1 = cCharaPage1;
using P2 = cCharaPage2;
using P3 = cCharaPage3;

cEdChara Named(const char* name, int hp) {
    cEdChara c;
    c.m_strName = name;
    c.m_nHP = hp;
    c.m_nGraphicNo = 1;
    return c;
}

class CharaSheet : public RecordSheetTest {
protected:
    void SetUp() override {
        RecordSheetTest::SetUp();
        StageEditState.m_nLayer = kLayerChara;
        StageEditState.m_nReturnLayer = kLayerChara;
        CommonPalette.m_vChara = {cEdChara(), Named("common1", 555), Named("common2", 777)};
        CurrentStage.m_vPaletteChara = {cEdChara(), Named("stage1", 20), Named("stage2", 30)};
    }
    // A stage palette entry inheriting from a common entry, no group flagged.
    cEdChara& InheritingStageEntry(int commonEntry) {
        cEdChara& e = CurrentStage.m_vPaletteChara[1];
        e.m_cInheritPalette = 1;
        e.m_nInheritNo = static_cast<std::int16_t>(commonEntry);
        return e;
    }
    cEdChara& PlacedChara() {
        PutChara(2, 3, 5, 1);
        return CurrentStage.m_vChara.Edit((3LL << CurrentStage.m_nPitchShift) + 2);
    }
    static std::string J(const char* utf8) { return dbt::Sjis(utf8); }
};

// The idle tick repaints the current page of a sheet opened from a palette
// window: a preview whose picture changed while the sheet sat idle shows the
// change; a tick with nothing changed hands the preview no frame. A sheet on
// a placed character belongs to no palette window and is left alone.
TEST_F(CharaSheet, TheIdleTickRepaintsTheCurrentPageOfASheetOpenedFromAPalette) {
    InstallPaletteWindows();
    window_->CreatePaletteWindows();
    Database.m_vAnimeSet.assign(1, cEdAnimeSet{});
    const struct {
        int mode;
        bool repainted;
    } cases[] = {{1, true}, {2, true}, {0, false}};
    for (const auto& c : cases) {
        // Graphic 1 of the first character sheet: the cell at (0, 32).
        ASSERT_EQ(StdPictures[kPicChara1].Create(320, 480, 32, 0), 1);
        StdPictures[kPicChara1].Fill(RGB(0, 0, 200));
        cEdChara* record = c.mode == 1   ? &CurrentStage.m_vPaletteChara[1]
                           : c.mode == 2 ? &CommonPalette.m_vChara[1]
                                         : &PlacedChara();
        record->m_cGraphicSrc = 1;
        record->m_nGraphicNo = 1;
        record->m_nGraphicOffset = 0;
        record->m_nAnimeSet = 0;
        ASSERT_NE(OpenChara(c.mode, record), nullptr) << c.mode;
        HWND preview = PageAt<P1>(0)->preview.hWnd;
        auto shown = [preview] {
            const auto frame = platform::LatestFrame(preview);
            return frame && frame->pixels.size() == 32u * 32u ? frame->pixels[16 * 32 + 16] : 0xFFFFFFFFu;
        };
        EXPECT_EQ(shown(), 0x0000C8u) << c.mode;
        auto tick = [] {
            PostThreadMessage(GetCurrentThreadId(), WM_USER + 9, 0, 0);
            ActiveFlag = 1;
            EXPECT_TRUE(IdleTick());
            PumpManaged();
        };
        StdPictures[kPicChara1].Fill(RGB(0, 200, 0));
        tick();
        EXPECT_EQ(shown(), c.repainted ? 0x00C800u : 0x0000C8u) << c.mode;
        const int frames = platform::PresentedFrameCount(preview);
        tick();
        EXPECT_EQ(platform::PresentedFrameCount(preview), frames) << c.mode;
        Cancel();
        ASSERT_EQ(Sheet(), nullptr) << c.mode;
    }
    StdPictures[kPicChara1].Destroy();
}

// What each edit mode shows on page 1 for a record that inherits nothing.
TEST_F(CharaSheet, EditModesShapeTheFirstPage) {
    const struct {
        int mode;
        int inheritKinds;
        bool inheritEnabled;
        bool arrows;
        bool operation;
    } cases[] = {{0, 3, true, false, false}, {1, 2, true, true, true}, {2, 1, false, true, true},
                 {3, 1, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        cEdChara* record = c.mode == 0   ? &PlacedChara()
                           : c.mode == 1 ? &CurrentStage.m_vPaletteChara[2]
                           : c.mode == 2 ? &CommonPalette.m_vChara[2]
                                         : &PrjOption.m_DefChara;
        ASSERT_NE(OpenChara(c.mode, record), nullptr);
        char title[64] = {};
        GetWindowTextA(Sheet()->hSheet, title, sizeof title);
        EXPECT_EQ(std::string(title), J("キャラデータ"));
        EXPECT_EQ(ComboCount(0, P1::kInheritKind), c.inheritKinds);
        EXPECT_EQ(On(0, P1::kInheritKind), c.inheritEnabled);
        EXPECT_FALSE(On(0, P1::kInheritEntry));  // 継承しない
        for (int page = 0; page < 4; ++page) {
            Show(page);
            EXPECT_EQ(Visible(page, cRecordPageBase::kPrev), c.arrows);
            EXPECT_EQ(Visible(page, cRecordPageBase::kNext), c.arrows);
            EXPECT_EQ(Visible(page, cRecordPageBase::kNumber), c.arrows);
            if (c.arrows) { EXPECT_EQ(Shown(page, cRecordPageBase::kNumber), "No.2"); }
        }
        Show(0);
        EXPECT_EQ(On(0, P1::kControl), c.operation);
        EXPECT_FALSE(On(0, 1025));
        EXPECT_FALSE(Visible(0, P1::kPlayerNo));
        Cancel();
        EXPECT_EQ(Sheet(), nullptr);
        EXPECT_TRUE(IsWindowEnabled(Wnd()));
    }
}

// OK writes the first page's working record where the mode says, with its
// undo snapshot or modified flag; the default record changes nothing else.
TEST_F(CharaSheet, OkCommitsByEditMode) {
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        StageEditState.m_bStageModified = 0;
        StageEditState.m_bPaletteModified = 0;
        const int undo = StageEditState.m_nUndoCount;
        cEdChara* record = mode == 0   ? &PlacedChara()
                           : mode == 1 ? &CurrentStage.m_vPaletteChara[1]
                           : mode == 2 ? &CommonPalette.m_vChara[1]
                                       : &PrjOption.m_DefChara;
        ASSERT_NE(OpenChara(mode, record), nullptr);
        TypeInto(0, P1::kName, "edited");
        Ok();
        const cEdChara& written = mode == 0   ? CurrentStage.m_vChara[(3LL << CurrentStage.m_nPitchShift) + 2]
                                  : mode == 1 ? CurrentStage.m_vPaletteChara[1]
                                  : mode == 2 ? CommonPalette.m_vChara[1]
                                              : PrjOption.m_DefChara;
        EXPECT_EQ(written.m_strName, "edited");
        EXPECT_EQ(StageEditState.m_nUndoCount, undo + (mode == 0 ? 1 : 0));
        EXPECT_EQ(StageEditState.m_bStageModified, mode <= 1 ? 1 : 0);
        EXPECT_EQ(StageEditState.m_bPaletteModified, mode == 2 ? 1 : 0);
    }
}

TEST_F(CharaSheet, EveryApplyInModeZeroLeavesOneUndoSnapshot) {
    cEdChara& placed = PlacedChara();
    const int undo = StageEditState.m_nUndoCount;
    ASSERT_NE(OpenChara(0, &placed), nullptr);
    TypeInto(0, P1::kName, "a");
    Apply();
    ASSERT_NE(Sheet(), nullptr);
    TypeInto(0, P1::kName, "b");
    Apply();
    EXPECT_EQ(StageEditState.m_nUndoCount, undo + 2);
    EXPECT_EQ(CurrentStage.m_vChara[(3LL << CurrentStage.m_nPitchShift) + 2].m_strName, "b");
    Cancel();
}

// The page left hands its record to the others: an edit on page 2 reaches
// the commit from page 4, and from page 2 itself (left before the apply).
TEST_F(CharaSheet, EditsOnLaterPagesReachTheCommit) {
    for (int okOn : {1, 3}) {
        SCOPED_TRACE(okOn);
        CommonPalette.m_vChara[1].m_cDepth = 3;
        ASSERT_NE(OpenCommonChara(1), nullptr);
        Show(1);
        TypeInto(1, P2::kDepth, "6");
        Show(okOn);
        Ok();
        EXPECT_EQ(CommonPalette.m_vChara[1].m_cDepth, 6);
    }
}

TEST_F(CharaSheet, ReopensOnThePageItWasClosedOn) {
    ASSERT_NE(OpenCommonChara(1), nullptr);
    Show(2);
    Cancel();
    ASSERT_NE(OpenCommonChara(1), nullptr);
    EXPECT_EQ(Sheet()->GetCurPage(), 2);
    EXPECT_TRUE(IsWindow(Sheet()->Page(0)->hWnd));  // the first page commits
    TypeInto(2, P3::kHp, "321");
    Ok();
    EXPECT_EQ(CommonPalette.m_vChara[1].m_nHP, 321);
    ASSERT_NE(OpenCommonChara(1), nullptr);
    Show(3);
    Apply();
    Show(0);
    Ok();
    EXPECT_EQ(RememberedRecordPage(kRecordChara), 0);
}

// "継承→" loads the group from the entry inherited from at once and
// disables it; unchecking keeps the values, now editable.
TEST_F(CharaSheet, CheckingAnInheritanceBoxLoadsItsGroup) {
    InheritingStageEntry(1);
    ASSERT_NE(OpenChara(1, &CurrentStage.m_vPaletteChara[1]), nullptr);
    EXPECT_TRUE(On(0, P1::kInheritEntry));
    Show(2);
    EXPECT_EQ(Shown(2, P3::kHp), "20");
    ASSERT_TRUE(On(2, 1024));
    Press(2, 1024);
    EXPECT_EQ(Shown(2, P3::kHp), "555");
    EXPECT_FALSE(On(2, P3::kHp));
    Press(2, 1024);
    EXPECT_EQ(Shown(2, P3::kHp), "555");
    EXPECT_TRUE(On(2, P3::kHp));
    // Another entry to inherit from: the checked group follows it.
    Press(2, 1024);
    Show(0);
    Pick(0, P1::kInheritEntry, 1);  // entry 2
    Show(2);
    EXPECT_EQ(Shown(2, P3::kHp), "777");
    Ok();
    const cEdChara& e = CurrentStage.m_vPaletteChara[1];
    EXPECT_EQ(e.m_nInheritNo, 2);
    EXPECT_EQ(e.m_bbInherit[23], 1);
    EXPECT_EQ(e.m_nHP, 777);
}

TEST_F(CharaSheet, NotInheritingClearsEveryFlagAndDisablesTheBoxes) {
    cEdChara& e = InheritingStageEntry(1);
    e.m_bbInherit.assign(37, 0);
    e.m_bbInherit[0] = e.m_bbInherit[12] = e.m_bbInherit[30] = e.m_bbInherit[36] = 1;
    ASSERT_NE(OpenChara(1, &e), nullptr);
    EXPECT_EQ(Checked(0, 1024), 1);
    EXPECT_FALSE(On(0, P1::kName));
    Pick(0, P1::kInheritKind, 0);
    for (WORD box = 1024; box <= 1032; ++box) {
        EXPECT_EQ(Checked(0, box), 0) << box;
        EXPECT_FALSE(On(0, box)) << box;
    }
    EXPECT_TRUE(On(0, P1::kName));
    EXPECT_FALSE(On(0, P1::kInheritEntry));
    Show(1);
    EXPECT_FALSE(On(1, 1024));
    EXPECT_EQ(Checked(1, 1027), 0);
    Ok();
    EXPECT_EQ(e.m_cInheritPalette, 0);
    EXPECT_EQ(e.m_bbInherit, std::vector<std::uint8_t>(37, 0));
}

// A player character has the groups marked Op disabled on pages 1 to 3; a
// computer character has them enabled unless inherited.
TEST_F(CharaSheet, PlayerCharactersHaveTheOperationGroupsDisabled) {
    const WORD page1[] = {1044, 1041, 1042, 1043, 1255, 1051, 1259};
    const WORD page3[] = {1257, 1078, 1180, 1071, 1077};
    ASSERT_NE(OpenChara(1, &CurrentStage.m_vPaletteChara[1]), nullptr);
    for (int control : {0, 1, 0}) {
        SCOPED_TRACE(control);
        Show(0);
        Pick(0, P1::kControl, control);
        for (WORD id : page1) EXPECT_EQ(On(0, id), control == 1) << id;
        Show(1);
        EXPECT_EQ(On(1, P2::kBlock), control == 1);
        EXPECT_EQ(On(1, P2::kSight), control == 1);
        EXPECT_FALSE(On(1, P2::kSightRange));  // sight "画面内全て"
        Show(2);
        for (WORD id : page3) EXPECT_EQ(On(2, id), control == 1) << id;
        EXPECT_FALSE(On(2, P3::kGroupNo));  // グループあり is clear
    }
    Ok();
    EXPECT_EQ(CurrentStage.m_vPaletteChara[1].m_cControl, 0);
}

TEST_F(CharaSheet, InheritedOperationGroupsStayDisabledForComputers) {
    cEdChara& e = InheritingStageEntry(1);
    e.m_bbInherit.assign(37, 0);
    e.m_bbInherit[4] = e.m_bbInherit[33] = 1;
    ASSERT_NE(OpenChara(1, &e), nullptr);
    EXPECT_FALSE(On(0, P1::kConds));
    EXPECT_TRUE(On(0, P1::kClones));
    Show(2);
    EXPECT_FALSE(On(2, P3::kInGroup));
    EXPECT_FALSE(On(2, P3::kGroupNo));
    EXPECT_TRUE(On(2, P3::kScore));
    Cancel();
}

// Page 2: the graphic source narrows the number and the shift.
TEST_F(CharaSheet, GraphicSourceSetsTheRanges) {
    Database.m_vCharaExcBmp.resize(5);
    const struct {
        int source;
        const char* highest;  // what "999" becomes
        bool shift;
        const char* widestShift;  // what "999" becomes in the shift
        bool chooser;
    } cases[] = {{0, "119", false, "", true},   {1, "119", true, "19", true},  {2, "119", false, "", true},
                 {3, "119", false, "", true},   {4, "4", true, "239", false}};
    ASSERT_NE(OpenCommonChara(1), nullptr);
    Show(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Pick(1, P2::kSource, c.source);
        TypeInto(1, P2::kGraphicNo, "999");
        EXPECT_EQ(Shown(1, P2::kGraphicNo), c.highest);
        EXPECT_EQ(On(1, P2::kShift), c.shift);
        if (c.shift) {
            TypeInto(1, P2::kShift, "999");
            EXPECT_EQ(Shown(1, P2::kShift), c.widestShift);
        }
        EXPECT_EQ(On(1, P2::kChooseGraphic), c.chooser);
    }
    Ok();
    EXPECT_EQ(CommonPalette.m_vChara[1].m_cGraphicSrc, 4);
    EXPECT_EQ(CommonPalette.m_vChara[1].m_nGraphicNo, 4);
    EXPECT_EQ(CommonPalette.m_vChara[1].m_nGraphicOffset, 239);
}

TEST_F(CharaSheet, MarkScaleAndSightReactions) {
    Database.m_vCharaEffect.resize(3);
    Database.m_vCharaEffect[2].m_strName = "burst";
    Database.m_vEffect.resize(2);
    Database.m_vEffect[1].m_strName = "spark";
    ASSERT_NE(OpenCommonChara(1), nullptr);
    Show(1);
    const struct {
        int page;
        WORD combo;
        int row;
        const char* text;
    } names[] = {{1, P2::kStartEffect, 0, "なし"}, {1, P2::kDeathEffect, 2, "002 burst"}, {2, P3::kBodyEffect, 0, "なし"},
                 {2, P3::kBodyEffect, 1, "01 spark"}};
    for (const auto& n : names) {
        Show(n.page);
        char text[64] = {};
        SendMessage(Item(n.page, n.combo), CB_GETLBTEXT, static_cast<WPARAM>(n.row), reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(std::string(text), J(n.text)) << n.combo;
    }
    Show(1);
    EXPECT_FALSE(On(1, P2::kMarkNo));
    EXPECT_FALSE(On(1, P2::kChooseMark));
    Pick(1, P2::kMarkMode, 2);
    EXPECT_TRUE(On(1, P2::kMarkNo));
    EXPECT_TRUE(On(1, P2::kChooseMark));
    Pick(1, P2::kSight, 3);
    EXPECT_TRUE(On(1, P2::kSightRange));
    Pick(1, P2::kScale, 9);
    Ok();
    EXPECT_EQ(CommonPalette.m_vChara[1].m_cScale, 10);  // "×100"
    EXPECT_EQ(CommonPalette.m_vChara[1].m_cMarkDisp, 2);
    EXPECT_EQ(CommonPalette.m_vChara[1].m_cSightShape, 3);
    ASSERT_NE(OpenCommonChara(1), nullptr);
    Show(1);
    Pick(1, P2::kScale, 0);
    Ok();
    EXPECT_EQ(CommonPalette.m_vChara[1].m_cScale, 1);  // "しない"
}

// Page 3: the ranges the edits keep and the group number following
// "グループあり".
TEST_F(CharaSheet, AbilityRangesAndTheGroupNumber) {
    ASSERT_NE(OpenCommonChara(1), nullptr);
    Show(2);
    const struct {
        WORD id;
        const char* typed;
        const char* kept;
    } cases[] = {{P3::kHp, "0", "1"},           {P3::kHp, "9999999", "999999"}, {P3::kPower, "-999999", "-999999"},
                 {P3::kScore, "-5", "-5"},      {P3::kImpact, "-25", "-20"},    {P3::kStopping, "300", "200"},
                 {P3::kGroupNo, "70", "59"}};
    for (const auto& c : cases) {
        TypeInto(2, c.id, c.typed);
        EXPECT_EQ(Shown(2, c.id), c.kept) << c.id << " " << c.typed;
    }
    EXPECT_FALSE(On(2, P3::kGroupNo));
    Press(2, P3::kInGroup);
    EXPECT_TRUE(On(2, P3::kGroupNo));
    Press(2, P3::kInGroup);
    EXPECT_FALSE(On(2, P3::kGroupNo));
    EXPECT_FALSE(Visible(2, P3::kEx));
    EXPECT_FALSE(Visible(2, P3::kMoney));
    Ok();
    const cEdChara& e = CommonPalette.m_vChara[1];
    EXPECT_EQ(e.m_nHP, 999999);
    EXPECT_EQ(e.m_nBodyPower, -999999);
    EXPECT_EQ(e.m_nScore, -5);
    EXPECT_EQ(e.m_cBodyImpact, -20);
    EXPECT_EQ(e.m_nStopping, 200);
    EXPECT_EQ(e.m_nGroupNo, 59);
}

// Mends: a cancelled sheet leaves a flowless record without the default
// flow; a record without a graphic keeps 0 through OK; stepping with a
// single entry stays on it.
TEST_F(CharaSheet, CancelLeavesAFlowlessRecordAsItWas) {
    ASSERT_TRUE(CommonPalette.m_vChara[1].m_vFlow.empty());
    ASSERT_NE(OpenCommonChara(1), nullptr);
    Show(3);
    Show(1);
    Cancel();
    EXPECT_TRUE(CommonPalette.m_vChara[1].m_vFlow.empty());
    // OK gives it the default flow: the sheet's own normalisation.
    ASSERT_NE(OpenCommonChara(1), nullptr);
    Ok();
    ASSERT_EQ(CommonPalette.m_vChara[1].m_vFlow.size(), 1u);
    cEdFlow fresh;
    EXPECT_EQ(CompareRecords(CommonPalette.m_vChara[1].m_vFlow[0], fresh), 1);
}

TEST_F(CharaSheet, NoGraphicStaysNoGraphic) {
    CommonPalette.m_vChara[1].m_nGraphicNo = 0;
    ASSERT_NE(OpenCommonChara(1), nullptr);
    Show(1);
    EXPECT_EQ(Shown(1, P2::kGraphicNo), "0");
    Show(2);
    Ok();
    EXPECT_EQ(CommonPalette.m_vChara[1].m_nGraphicNo, 0);
    // Once another number is typed, 1 is the least again.
    ASSERT_NE(OpenCommonChara(1), nullptr);
    Show(1);
    TypeInto(1, P2::kGraphicNo, "7");
    TypeInto(1, P2::kGraphicNo, "0");
    EXPECT_EQ(Shown(1, P2::kGraphicNo), "1");
    Ok();
    EXPECT_EQ(CommonPalette.m_vChara[1].m_nGraphicNo, 1);
}

TEST_F(CharaSheet, ArrowsStayOnTheOnlyEntry) {
    CommonPalette.m_vChara.resize(2);
    ASSERT_NE(OpenCommonChara(1), nullptr);
    for (WORD arrow : {cRecordPageBase::kNext, cRecordPageBase::kPrev}) {
        Press(0, arrow);
        EXPECT_EQ(Sheet()->Entry(), 1);
        EXPECT_EQ(Shown(0, cRecordPageBase::kNumber), "No.1");
    }
    Ok();
    EXPECT_EQ(CommonPalette.m_vChara.size(), 2u);
}

// Stepping on page 3 carries page 3's edit into the copy, and the other
// pages receive the stepped-to entry when page 3 is left.
TEST_F(CharaSheet, SteppingOnALaterPageMovesThePagesAlong) {
    ASSERT_NE(OpenCommonChara(1), nullptr);
    Show(2);
    TypeInto(2, P3::kHp, "11");
    Press(2, cRecordPageBase::kNext);
    EXPECT_EQ(Shown(2, P3::kHp), "777");
    Show(0);
    EXPECT_EQ(Shown(0, P1::kName), "common2");
    EXPECT_EQ(Shown(0, cRecordPageBase::kNumber), "No.2");
    TypeInto(0, P1::kName, "renamed");
    Ok();
    EXPECT_EQ(CommonPalette.m_vChara[1].m_nHP, 11);
    EXPECT_EQ(CommonPalette.m_vChara[1].m_strName, "common1");
    EXPECT_EQ(CommonPalette.m_vChara[2].m_strName, "renamed");
    EXPECT_EQ(CommonPalette.m_vChara[2].m_nHP, 777);
}

class CharaConditions : public CharaSheet {
protected:
    void SetUp() override {
        CharaSheet::SetUp();
        InstallCondEditors();
        platform::ClearDialogScripts();
    }
    void TearDown() override {
        platform::ClearDialogScripts();
        SetCondDescriber(nullptr);
        RegisterListDialog(kIdCondChooser, nullptr);
        RegisterListDialog(kIdKeyCondDialog, nullptr);
        CharaSheet::TearDown();
    }
    void ListCommand(WORD id) {
        SendMessage(Sheet()->Page(0)->hWnd, WM_COMMAND, MAKEWPARAM(id, 1), 0);
    }
    std::vector<std::string> CondRows() { return dbt::Rows(Item(0, P1::kConds)); }
};

// Ctrl+I inserts through the chooser like "挿入"; conditions copied in one
// sheet paste in the next, after the first closed.
TEST_F(CharaConditions, InsertAndCopyAcrossSheets) {
    ASSERT_NE(OpenCommonChara(1), nullptr);
    platform::AddDialogScript([](HWND chooser) { dbt::Click(chooser, CondChooserButton(3)); });
    platform::AddDialogScript([](HWND dialog) { dbt::Click(dialog, kIdEdOk); });
    ListCommand(P1::kAccelInsert);
    ASSERT_EQ(PageAt<P1>(0)->work.m_vCond.size(), 1u);
    EXPECT_EQ(PageAt<P1>(0)->work.m_vCond[0].m_cKind, 3);
    // A chooser closed unanswered takes its row away again.
    platform::AddDialogScript([](HWND chooser) { PostMessage(chooser, WM_CLOSE, 0, 0); });
    Press(0, P1::kCondInsert);
    EXPECT_EQ(PageAt<P1>(0)->work.m_vCond.size(), 1u);
    platform::UserClickRow(Item(0, P1::kConds), 0);
    ListCommand(40001);  // Ctrl+C
    Cancel();
    EXPECT_TRUE(CommonPalette.m_vChara[1].m_vCond.empty());
    ASSERT_EQ(SharedCondCopyBuffer().size(), 1u);

    ASSERT_NE(OpenCommonChara(2), nullptr);
    platform::UserClickRow(Item(0, P1::kConds), 0);
    ListCommand(40007);  // Ctrl+V
    ListCommand(40007);
    EXPECT_EQ(CondRows().size(), 3u);  // two and the separator
    ListCommand(40032);  // Delete
    Ok();
    ASSERT_EQ(CommonPalette.m_vChara[2].m_vCond.size(), 1u);
    EXPECT_EQ(CommonPalette.m_vChara[2].m_vCond[0].m_cKind, 3);
}

}  // namespace
}  // namespace stage_window_test
