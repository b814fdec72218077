// The block data sheet "ブロックデータ": what each edit mode offers and where
// OK writes, the inheritance groups, the reactions of the graphic, mark and
// action controls, stepping, the appearance conditions and their copy
// buffer, and a record that keeps "no graphic".
#include "record_sheet_fixture.h"

#include "editor/database/block_page.h"
#include "editor/flow/cond_dialog.h"
#include "editor/model/record_compare.h"

namespace {

using namespace dbt;

using P = cBlockPage;
constexpr int kPage = 0;

cEdBlock Named(const char* name) {
    cEdBlock b;
    b.m_strName = name;
    b.m_nGraphicNo = 1;
    return b;
}

class BlockPageTest : public RecordSheetTest<cBlockDataWindow, cEdBlock> {
protected:
    void SetUp() override {
        RecordSheetTest::SetUp();
        CommonPalette.m_vBlock = {Named("c0"), Named("c1"), Named("c2"), Named("c3")};
        CurrentStage.m_vPaletteBlock = {Named("s0"), Named("s1"), Named("s2")};
        CommonPalette.m_vItem.resize(3);
        CommonPalette.m_vItem[1].m_strName = "coin";
        CommonPalette.m_vItem[2].m_strName = "key";
    }
    cBlockPage& Page() const { return *static_cast<cBlockPage*>(sheet_->Page(kPage)); }
    // The pixel at the top left of preview i.
    std::uint32_t PreviewPixel(int i) const {
        const cMemDC& image = Page().graphic.previews[i].image;
        const BYTE* p = image.bits;
        return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
               static_cast<std::uint32_t>(p[2]) << 16;
    }
};

// Per edit mode: the inheritance choices, the arrows and label, the item
// palettes, and where OK writes with what it reports to the stage editor.
TEST_F(BlockPageTest, EachModeOffersItsChoicesAndCommitsToItsTarget) {
    const std::vector<std::string> inherit = {Sjis("継承しない"), Sjis("コモンパレット"), Sjis("ステージパレット")};
    struct Case {
        int mode;
        std::size_t inheritChoices;
        bool inheritEnabled;
        bool stepping;
        std::size_t itemPalettes;
        int undos, stageModified, paletteModified;
    } cases[] = {
        {0, 3, true, false, 3, 1, 1, 0},
        {1, 2, true, true, 3, 0, 1, 0},
        {2, 1, false, true, 2, 0, 0, 1},
        {3, 1, false, false, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        cEdBlock placed = Named("placed"), defaults = Named("default");
        cEdBlock* record = c.mode == 0 ? &placed : &defaults;
        std::vector<cEdBlock>* palette = nullptr;
        if (c.mode == 1) palette = &CurrentStage.m_vPaletteBlock;
        if (c.mode == 2) palette = &CommonPalette.m_vBlock;
        if (palette) record = &(*palette)[2];
        undos_ = stageModified_ = paletteModified_ = afterEdits_ = 0;
        Open(c.mode, record, palette, 2);

        std::vector<std::string> choices = ComboItems(kPage, P::kInheritPalette);
        EXPECT_EQ(choices, std::vector<std::string>(inherit.begin(), inherit.begin() + c.inheritChoices));
        EXPECT_EQ(IsEnabled(kPage, P::kInheritPalette), c.inheritEnabled);
        EXPECT_FALSE(IsEnabled(kPage, P::kInheritEntry));
        EXPECT_EQ(ComboItems(kPage, P::kItemPalette).size(), c.itemPalettes);
        for (WORD id : std::initializer_list<WORD>{cRecordPageBase::kPrev, cRecordPageBase::kNext, cRecordPageBase::kNumber})
            EXPECT_EQ(IsVisible(kPage, id), c.stepping) << id;
        if (c.stepping) { EXPECT_EQ(Shown(kPage, cRecordPageBase::kNumber), "No.2"); }
        // Nothing is inherited: every box unchecked and disabled, every
        // group editable.
        for (WORD box = 1024; box <= 1034; ++box) {
            EXPECT_FALSE(IsChecked(kPage, box)) << box;
            EXPECT_FALSE(IsEnabled(kPage, box)) << box;
        }
        for (WORD id : std::initializer_list<WORD>{P::kName, 1044, cGraphicFields::kSource, P::kBlockType, P::kAction,
                                                 P::kNoSummon})
            EXPECT_TRUE(IsEnabled(kPage, id)) << id;

        TypeInto(kPage, P::kName, "renamed");
        EXPECT_EQ(record->m_strName, c.mode == 0 ? "placed" : c.mode == 3 ? "default" : palette == &CommonPalette.m_vBlock ? "c2" : "s2");
        Close(true);
        EXPECT_EQ(sheet_, nullptr);
        cEdBlock& target = palette ? (*palette)[2] : *record;
        EXPECT_EQ(target.m_strName, "renamed");
        EXPECT_EQ(undos_, c.undos);
        EXPECT_EQ(stageModified_, c.stageModified);
        EXPECT_EQ(paletteModified_, c.paletteModified);
        EXPECT_EQ(afterEdits_, 1);
    }
}

// Checking a group's box copies the entry's values at once and disables the
// group; unchecking keeps them, editable. "継承しない" clears every flag.
TEST_F(BlockPageTest, InheritanceGroupsFollowTheirBoxes) {
    cEdBlock& parent = CommonPalette.m_vBlock[2];
    parent.m_cGraphicSrc = 1;
    parent.m_nGraphicNo = 5;
    parent.m_nFrame = 3;
    parent.m_cAction = 1;
    parent.m_nActionX = 12;
    cEdBlock placed = Named("placed");
    placed.m_cInheritPalette = 1;
    placed.m_nInheritNo = 2;
    placed.m_bbInherit.assign(11, 0);
    placed.m_bbInherit[0] = 1;  // the name
    Open(0, &placed);
    // Opening applies the inheritance again.
    EXPECT_EQ(Shown(kPage, P::kName), "c2");
    EXPECT_FALSE(IsEnabled(kPage, P::kName));
    EXPECT_EQ(ComboItems(kPage, P::kInheritEntry),
              (std::vector<std::string>{"001 c1", "002 c2", "003 c3"}));
    EXPECT_EQ(ComboPos(kPage, P::kInheritEntry), 1);
    for (WORD box = 1024; box <= 1034; ++box) EXPECT_TRUE(IsEnabled(kPage, box)) << box;

    const WORD graphicGroup[] = {cGraphicFields::kSource, cGraphicFields::kNumber, cGraphicFields::kChooser,
                                 cGraphicFields::kFrame};
    ClickOn(kPage, 1026);
    EXPECT_EQ(Shown(kPage, cGraphicFields::kNumber), "5");
    EXPECT_EQ(Shown(kPage, cGraphicFields::kFrame), "3");
    EXPECT_EQ(ComboPos(kPage, cGraphicFields::kSource), 1);
    for (WORD id : graphicGroup) EXPECT_FALSE(IsEnabled(kPage, id)) << id;
    ClickOn(kPage, 1026);
    EXPECT_EQ(Shown(kPage, cGraphicFields::kNumber), "5");
    for (WORD id : graphicGroup) EXPECT_TRUE(IsEnabled(kPage, id)) << id;
    // The action group the same way; unchecking keeps the inherited X.
    ClickOn(kPage, 1032);
    EXPECT_EQ(Shown(kPage, P::kActionX), "12");
    ClickOn(kPage, 1032);
    EXPECT_EQ(Shown(kPage, P::kActionX), "12");
    EXPECT_TRUE(IsEnabled(kPage, P::kActionX));

    ClickOn(kPage, 1024);  // unchecked: the inherited name stays
    ClickOn(kPage, 1024);
    ClickOn(kPage, 1030);
    Choose(kPage, P::kInheritPalette, 0);
    EXPECT_FALSE(IsEnabled(kPage, P::kInheritEntry));
    for (WORD box = 1024; box <= 1034; ++box) {
        EXPECT_FALSE(IsChecked(kPage, box)) << box;
        EXPECT_FALSE(IsEnabled(kPage, box)) << box;
    }
    EXPECT_TRUE(IsEnabled(kPage, P::kName));
    EXPECT_TRUE(IsEnabled(kPage, P::kBlockType));
    EXPECT_EQ(Page().work.m_bbInherit, std::vector<std::uint8_t>(11, 0));
    Close(true);
    EXPECT_EQ(placed.m_cInheritPalette, 0);
    EXPECT_EQ(placed.m_strName, "c2");
    EXPECT_EQ(placed.m_nGraphicNo, 5);
    EXPECT_EQ(placed.m_bbInherit, std::vector<std::uint8_t>(11, 0));
}

// The source decides the graphic number's range, whether the frame can be
// edited and in what range, and whether "一覧" opens anything.
TEST_F(BlockPageTest, GraphicSourceSetsRangesAndTheChooser) {
    Database.m_vCharaExcBmp.resize(5);
    struct Case {
        int source;
        const char* numberMax;  // shown after typing 500
        bool frame;
        const char* frameMax;   // shown after typing 500 (frame editable)
        bool chooser;
    } cases[] = {
        {0, "119", false, nullptr, true}, {1, "119", true, "39", true},  {2, "119", false, nullptr, true},
        {3, "119", false, nullptr, true}, {4, "4", true, "239", false},
    };
    cEdBlock defaults = Named("d");
    Open(3, &defaults);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Choose(kPage, cGraphicFields::kSource, c.source);
        TypeInto(kPage, cGraphicFields::kNumber, "500");
        EXPECT_EQ(Shown(kPage, cGraphicFields::kNumber), c.numberMax);
        EXPECT_EQ(IsEnabled(kPage, cGraphicFields::kFrame), c.frame);
        EXPECT_EQ(IsEnabled(kPage, cGraphicFields::kChooser), c.chooser);
        if (c.frame) {
            TypeInto(kPage, cGraphicFields::kFrame, "500");
            EXPECT_EQ(Shown(kPage, cGraphicFields::kFrame), c.frameMax);
        }
    }
    // A new source clamps what is shown at once.
    Choose(kPage, cGraphicFields::kSource, 1);
    TypeInto(kPage, cGraphicFields::kNumber, "100");
    Choose(kPage, cGraphicFields::kSource, 4);
    EXPECT_EQ(Shown(kPage, cGraphicFields::kNumber), "4");
}

// The mark number and its chooser follow the mark mode; the previews show
// the block cell and the mark from what the controls show.
TEST_F(BlockPageTest, MarkModeAndPreviews) {
    cEdBlock defaults = Named("d");
    defaults.m_nGraphicNo = 17;
    Open(3, &defaults);
    EXPECT_FALSE(IsEnabled(kPage, cGraphicFields::kMarkNo));
    EXPECT_FALSE(IsEnabled(kPage, cGraphicFields::kMarkChooser));
    // Block 17: column 1, row 2 of the block sheet.
    EXPECT_EQ(Decode(PreviewPixel(0)), (SourcePixel{kPicBlock, 32, 64}));
    EXPECT_EQ(Decode(PreviewPixel(1)), (SourcePixel{kPicBlock, 32, 64}));
    Choose(kPage, cGraphicFields::kMarkMode, 1);
    EXPECT_TRUE(IsEnabled(kPage, cGraphicFields::kMarkNo));
    EXPECT_TRUE(IsEnabled(kPage, cGraphicFields::kMarkChooser));
    TypeInto(kPage, cGraphicFields::kMarkNo, "3");
    EXPECT_EQ(Decode(PreviewPixel(0)), (SourcePixel{kPicMark, 0, 96}));
    TypeInto(kPage, cGraphicFields::kNumber, "2");
    Choose(kPage, cGraphicFields::kMarkMode, 0);
    EXPECT_EQ(Decode(PreviewPixel(1)), (SourcePixel{kPicBlock, 0, 64}));
    EXPECT_FALSE(IsEnabled(kPage, cGraphicFields::kMarkNo));
}

// A block without a graphic (0) shows 0 and keeps it through OK, even with
// a mark; what the user types is still held to 1 .. 119. An action value
// outside its action's range is kept the same way.
TEST_F(BlockPageTest, NoGraphicAndOutOfRangeXAreShownAndKept) {
    cEdBlock defaults = Named("d");
    defaults.m_nGraphicNo = 0;
    defaults.m_cMarkDisp = 1;
    defaults.m_nMarkNo = 3;
    Open(3, &defaults);
    EXPECT_EQ(Shown(kPage, cGraphicFields::kNumber), "0");
    EXPECT_EQ(Page().work.m_nGraphicNo, 0);
    // Nothing drawn, not even the mark.
    EXPECT_EQ(PreviewPixel(0), 0u);
    TypeInto(kPage, P::kName, "still none");
    Close(true);
    EXPECT_EQ(defaults.m_nGraphicNo, 0);
    EXPECT_EQ(defaults.m_strName, "still none");

    Open(3, &defaults);
    TypeInto(kPage, cGraphicFields::kNumber, "5");
    TypeInto(kPage, cGraphicFields::kNumber, "0");
    EXPECT_EQ(Shown(kPage, cGraphicFields::kNumber), "1");
    Close(true);
    EXPECT_EQ(defaults.m_nGraphicNo, 1);

    // "ジャンプ" holds X to 1 .. 20; a stored 0 or 50 stays until typed over.
    for (int x : {0, 50}) {
        defaults.m_cAction = 1;
        defaults.m_nActionX = x;
        Open(3, &defaults);
        EXPECT_EQ(Shown(kPage, P::kActionX), std::to_string(x));
        Close(true);
        EXPECT_EQ(defaults.m_nActionX, x);
    }
    Open(3, &defaults);
    TypeInto(kPage, P::kActionX, "30");
    EXPECT_EQ(Shown(kPage, P::kActionX), "20");
    Close(true);
    EXPECT_EQ(defaults.m_nActionX, 20);
}

// Choosing an action by hand gives X the action's default and range; a
// record's own X survives opening and stepping.
TEST_F(BlockPageTest, ActionSetsXDefaultsOnlyWhenChangedByHand) {
    std::vector<cEdBlock>& palette = CommonPalette.m_vBlock;
    palette[1].m_cAction = 0;
    palette[2].m_cAction = 3;
    palette[2].m_nActionX = 150;
    palette[3].m_cAction = 1;
    palette[3].m_nActionX = 4;
    Open(2, &palette[1], &palette, 1);
    EXPECT_FALSE(IsEnabled(kPage, P::kActionX));
    struct Case {
        int action;
        const char* x;
        bool enabled;
        const char* typedMax;  // shown after typing 999
    } cases[] = {{1, "7", true, "20"}, {2, "0", false, nullptr}, {3, "200", true, "500"},
                 {4, "30", true, "200"}, {5, "30", true, "200"}, {0, "0", false, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Choose(kPage, P::kAction, c.action);
        EXPECT_EQ(Shown(kPage, P::kActionX), c.x);
        EXPECT_EQ(IsEnabled(kPage, P::kActionX), c.enabled);
        if (c.typedMax) {
            TypeInto(kPage, P::kActionX, "999");
            EXPECT_EQ(Shown(kPage, P::kActionX), c.typedMax);
        }
    }
    Choose(kPage, P::kAction, 1);
    ClickOn(kPage, cRecordPageBase::kNext);
    EXPECT_EQ(Shown(kPage, P::kActionX), "150");
    ClickOn(kPage, cRecordPageBase::kNext);
    EXPECT_EQ(Shown(kPage, P::kActionX), "4");
    Close(true);
    EXPECT_EQ(palette[1].m_cAction, 1);
    EXPECT_EQ(palette[1].m_nActionX, 7);
    EXPECT_EQ(palette[2].m_nActionX, 150);
    EXPECT_EQ(palette[3].m_nActionX, 4);
}

// The disabled force: "なし" is 255, "0" .. "7" the forces; the item got:
// its palette's entries, disabled for none.
TEST_F(BlockPageTest, ForceAndItemCombos) {
    cEdBlock placed = Named("p");
    placed.m_cIgnoreForce = 255;
    Open(0, &placed);
    EXPECT_EQ(ComboPos(kPage, P::kForce), 0);
    EXPECT_FALSE(IsEnabled(kPage, P::kItemEntry));
    Choose(kPage, P::kForce, 4);
    Choose(kPage, P::kItemPalette, 1);
    EXPECT_TRUE(IsEnabled(kPage, P::kItemEntry));
    EXPECT_EQ(ComboItems(kPage, P::kItemEntry), (std::vector<std::string>{"001 coin", "002 key"}));
    Choose(kPage, P::kItemEntry, 1);
    Close(true);
    EXPECT_EQ(placed.m_cIgnoreForce, 3);
    EXPECT_EQ(placed.m_cItemPalette, 1);
    EXPECT_EQ(placed.m_nItemNo, 2);

    placed.m_cIgnoreForce = 7;
    Open(0, &placed);
    EXPECT_EQ(ComboPos(kPage, P::kForce), 8);
    Choose(kPage, P::kForce, 0);
    Choose(kPage, P::kItemPalette, 0);
    EXPECT_FALSE(IsEnabled(kPage, P::kItemEntry));
    Close(true);
    EXPECT_EQ(placed.m_cIgnoreForce, 255);
}

// Stepping wraps over entries 1 .. last; every stepped edit waits in the
// copy for OK and goes with Cancel; an inherited group of one entry is
// disabled, the next entry's free one enabled again.
TEST_F(BlockPageTest, SteppingKeepsEditsUntilOkAndSwitchesGroups) {
    std::vector<cEdBlock>& palette = CurrentStage.m_vPaletteBlock;
    palette[1].m_cInheritPalette = 1;
    palette[1].m_nInheritNo = 3;
    palette[1].m_bbInherit.assign(11, 0);
    palette[1].m_bbInherit[2] = 1;
    CommonPalette.m_vBlock[3].m_nGraphicNo = 9;
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        Open(1, &palette[1], &palette, 1);
        EXPECT_FALSE(IsEnabled(kPage, cGraphicFields::kSource));
        EXPECT_EQ(Shown(kPage, cGraphicFields::kNumber), "9");
        TypeInto(kPage, P::kName, "one");
        ClickOn(kPage, cRecordPageBase::kNext);
        EXPECT_EQ(Shown(kPage, cRecordPageBase::kNumber), "No.2");
        EXPECT_TRUE(IsEnabled(kPage, cGraphicFields::kSource));
        EXPECT_EQ(Shown(kPage, P::kName), "s2");
        TypeInto(kPage, P::kName, "two");
        ClickOn(kPage, cRecordPageBase::kNext);  // wraps to 1
        EXPECT_EQ(Shown(kPage, cRecordPageBase::kNumber), "No.1");
        EXPECT_EQ(Shown(kPage, P::kName), "one");
        EXPECT_FALSE(IsEnabled(kPage, cGraphicFields::kSource));
        ClickOn(kPage, cRecordPageBase::kPrev);  // wraps to the last
        EXPECT_EQ(Shown(kPage, P::kName), "two");
        Close(ok);
        EXPECT_EQ(palette[1].m_strName, ok ? "one" : "s1");
        EXPECT_EQ(palette[2].m_strName, ok ? "two" : "s2");
        EXPECT_EQ(palette[1].m_nGraphicNo, ok ? 9 : 1);
    }
}

// Conditions: inserted and edited through the chooser with the block's
// context; a cancelled insert leaves no row; a copied condition outlives
// the sheet; a distance condition is never pasted.
TEST_F(BlockPageTest, ConditionsGoThroughTheChooserAndTheSharedBuffer) {
    using Chooser = StandInDialog<CondEditContext>;
    Chooser::Install(kIdCondChooser);
    Chooser::edit = [](CondEditContext& c) {
        c.condition->m_cKind = 1;
        c.condition->m_nValue = 42;
    };
    cEdBlock defaults = Named("d");
    Open(3, &defaults);
    HWND list = GetDlgItem(PageWindow(kPage), 1044);
    ClickOn(kPage, 1041);
    ASSERT_EQ(Page().work.m_vCond.size(), 1u);
    EXPECT_EQ(Page().work.m_vCond[0].m_nValue, 42);
    ASSERT_EQ(Chooser::seen.size(), 1u);
    EXPECT_EQ(Chooser::seen[0].isNew, 1);
    EXPECT_EQ(Chooser::seen[0].allowDistance, 0);
    EXPECT_EQ(Chooser::seen[0].sheet, kCondSheetBlock);
    EXPECT_EQ(Chooser::seen[0].objectKind, 0);
    EXPECT_EQ(Chooser::seen[0].stageModified, &stageModifiedFlag_);
    EXPECT_EQ(Rows(list).size(), 2u);  // and the separator

    Chooser::answer = IDCANCEL;
    Command(kPage, 40033, 1);  // Ctrl+I
    EXPECT_EQ(Page().work.m_vCond.size(), 1u);

    Chooser::answer = IDOK;
    Chooser::edit = [](CondEditContext& c) { c.condition->m_nValue = 43; };
    platform::UserDoubleClickRow(list, 0);
    EXPECT_EQ(Chooser::seen.back().isNew, 0);
    EXPECT_EQ(Page().work.m_vCond[0].m_nValue, 43);

    Command(kPage, 40001, 1);  // Ctrl+C
    Close(true);
    ASSERT_EQ(defaults.m_vCond.size(), 1u);
    ASSERT_EQ(SharedCondCopyBuffer().size(), 1u);
    EXPECT_EQ(SharedCondCopyBuffer()[0].m_nValue, 43);

    // A later sheet pastes it; a buffer with a distance condition is refused.
    cEdBlock other = Named("o");
    Open(3, &other);
    platform::UserFocus(GetDlgItem(PageWindow(kPage), 1044));
    Command(kPage, 40007, 1);
    EXPECT_EQ(Page().work.m_vCond.size(), 1u);
    Close(false);
    SharedCondCopyBuffer()[0].m_cKind = 7;
    Open(3, &other);
    platform::UserFocus(GetDlgItem(PageWindow(kPage), 1044));
    const int changes = CountChangeReports([&] { Command(kPage, 40040, 0); });  // the popup menu's paste
    EXPECT_TRUE(Page().work.m_vCond.empty());
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "「距離条件」の貼り付けはできません！");
    EXPECT_EQ(boxes[0].caption, "エラー");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(CountChangeReports([&] { Command(kPage, 40039, 0); }), 1);  // a copy reports
    Close(true);
    EXPECT_TRUE(other.m_vCond.empty());
    RegisterListDialog(kIdCondChooser, nullptr);
}

// OK without a change gives back the records as they were, in every mode;
// each Apply in mode 0 records one undo snapshot.
TEST_F(BlockPageTest, OkWithoutChangesKeepsRecordsAndApplyRecordsUndo) {
    cEdBlock varied = Named("varied");
    varied.m_nGraphicNo = 0;
    varied.m_cGraphicSrc = 1;
    varied.m_nFrame = 12;
    varied.m_cMarkDisp = 2;
    varied.m_nMarkNo = 7;
    varied.m_cAction = 1;
    varied.m_nActionX = 9;
    varied.m_cIgnoreForce = 255;
    varied.m_cItemPalette = 1;
    varied.m_nItemNo = 2;
    varied.m_cCondType = 1;
    varied.m_cCondOnce = 1;
    varied.m_vCond.resize(2);
    varied.m_vCond[1].m_cKind = 2;
    varied.m_bbInherit.assign(11, 0);
    for (const cEdBlock& original : {cEdBlock(), varied})
        OkInEveryMode(original, CurrentStage.m_vPaletteBlock, CommonPalette.m_vBlock, nullptr,
                      [&original](const cEdBlock& committed) {
                          EXPECT_EQ(CompareRecords(committed, original), 1);
                          EXPECT_EQ(committed.m_vCond.size(), original.m_vCond.size());
                      });
    cEdBlock placed = Named("p");
    undos_ = 0;
    Open(0, &placed);
    for (int i = 0; i < 2; ++i) {
        SendMessage(SheetWindow(), PSM_CHANGED, reinterpret_cast<WPARAM>(PageWindow(kPage)), 0);
        PressSheet(ID_APPLY_NOW);
    }
    EXPECT_EQ(undos_, 2);
}

}  // namespace
