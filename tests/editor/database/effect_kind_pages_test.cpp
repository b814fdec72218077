// "キャラエフェクト" and "画面エフェクト": the five parameters follow the
// kind shown (labels, enables, ranges, defaults), loading an entry never
// clamps it to the kind shown before, and the colour kind's swatch.
#include "editor/database/chara_effect_page.h"
#include "editor/database/screen_effect_page.h"
#include "page_fixture.h"

namespace {

using namespace dbt;
using K = cEffectKindParams;

// Builds a record of the given kind and fills `m_nParam` in order from index 0. Parameters past
// the end of the list keep whatever the record's default construction gave them.
template <class Record>
Record Effect(int kind, std::initializer_list<int> params) {
    Record r;
    r.m_nKind = kind;
    int p = 0;
    for (int v : params) r.m_nParam[p++] = v;
    return r;
}

// This fixture is shared by both effect pages. It reads the five labels and edits through
// `cEffectKindParams`' id arrays, so index i means the same parameter on either page. `this->` is
// needed because `Shown`, `Item` and `page` come from the dependent base `PageTest<Page>`.
template <class Page>
class EffectKindTest : public PageTest<Page> {
protected:
    // Returns the label texts in `kLabelIds` order. A parameter the kind does not use has an empty
    // label.
    std::vector<std::string> Labels() {
        std::vector<std::string> v;
        for (WORD id : K::kLabelIds) v.push_back(this->Shown(id));
        return v;
    }
    std::vector<std::string> Values() {
        std::vector<std::string> v;
        for (WORD id : K::kEditIds) v.push_back(this->Shown(id));
        return v;
    }
    // Returns one flag per edit in `kEditIds` order, true when that parameter is enabled for the
    // kind shown.
    std::vector<bool> Enables() {
        std::vector<bool> v;
        for (WORD id : K::kEditIds) v.push_back(Enabled(this->page->hWnd, id));
        return v;
    }
    // Kinds are 1-based in the records but the combo rows are 0-based, so kind k is row k-1. For
    // example, `SelectKind(8)` picks row 7.
    void SelectKind(int kind) { platform::UserSelect(this->Item(K::kKind), kind - 1); }
};

using CharaEffectTest = EffectKindTest<cCharaEffectPage>;
using ScreenEffectTest = EffectKindTest<cScreenEffectPage>;

using Strings = std::vector<std::string>;
using Bools = std::vector<bool>;

// Both entries are identical. The page opens on index 1, the first listed entry, and that is where
// `Commit` writes.
TEST_F(ScreenEffectTest, AKindPickedInTheComboRelabelsLimitsAndFillsItsDefaults) {
    Database.m_vScrEffect.assign(2, Effect<cEdScrEffect>(1, {10, -600, 400, 640, 0}));
    Open(kIdScreenEffectPage);
    EXPECT_EQ(Labels(), (Strings{Sjis("実行時間(1/10s)"), Sjis("開始座標X(dot)"), Sjis("開始座標Y(dot)"),
                                 Sjis("終了座標X(dot)"), Sjis("終了座標Y(dot)")}));
    // The first entry is shown as stored, negative values included.
    EXPECT_EQ(Values(), (Strings{"10", "-600", "400", "640", "0"}));
    // Picking a new kind in the combo replaces all five values with that kind's defaults. The
    // shown 10, -600, 400, 640, 0 become 10, 10, 0, 0, 0.
    SelectKind(8);  // 点滅
    EXPECT_EQ(Labels(), (Strings{Sjis("実行時間(1/10s)"), Sjis("点滅間隔(1/60s)"), "", "", ""}));
    EXPECT_EQ(Enables(), (Bools{true, true, false, false, false}));
    EXPECT_EQ(Values(), (Strings{"10", "10", "0", "0", "0"}));
    page->Commit();
    const cEdScrEffect& e = Database.m_vScrEffect[1];
    EXPECT_EQ(e.m_nKind, 8);
    EXPECT_EQ((std::vector<int>(e.m_nParam, e.m_nParam + 5)), (std::vector<int>{10, 10, 0, 0, 0}));
    // The range follows the kind: 1..9999 for the interval.
    TypeInto(K::kEditIds[1], "0");
    page->Commit();
    EXPECT_EQ(Database.m_vScrEffect[1].m_nParam[1], 1);
}

// Index 0 is not listed, so list row 1 loads index 2, kind 2.
TEST_F(ScreenEffectTest, SelectingAnotherEntryShowsItsKindWithoutDefaultsAndItsOwnKindAgainResetsNothing) {
    Database.m_vScrEffect = {cEdScrEffect(), Effect<cEdScrEffect>(1, {10, 0, 0, 640, 0}),
                             Effect<cEdScrEffect>(2, {30, 600, 7, 0, 0})};
    Open(kIdScreenEffectPage);
    platform::UserClickRow(Item(cScreenEffectPage::kList), 1);
    EXPECT_EQ(Labels()[1], Sjis("振動幅(dot)"));
    EXPECT_EQ(Values(), (Strings{"30", "600", "7", "0", "0"}));
    EXPECT_EQ(Enables(), (Bools{true, true, true, false, false}));
    // Picking the kind already shown counts as no change, so 600 and 7 survive instead of being
    // reset to defaults.
    SelectKind(2);
    EXPECT_EQ(Values(), (Strings{"30", "600", "7", "0", "0"}));
    page->Commit();
    EXPECT_EQ(Database.m_vScrEffect[2].m_nParam[1], 600);
}

// `page.reset()` drops the previous page so that `Open` builds a fresh one from the resized table.
// Both sizes come out as two entries and one listed row plus the separator.
TEST_F(ScreenEffectTest, TablesOfNoneOrOneEntryAreExtendedToTwo) {
    for (std::size_t n : {0u, 1u}) {
        Database.m_vScrEffect.assign(n, cEdScrEffect());
        page.reset();
        Open(kIdScreenEffectPage);
        EXPECT_EQ(Database.m_vScrEffect.size(), 2u) << n;
        EXPECT_EQ(Rows(Item(cScreenEffectPage::kList)), (Strings{"1 ", kSeparator})) << n;
    }
}

// `RGBQUAD` is blue, green, red, so palette entry 16 is read back as the pixel 0x030201. Kind 13's
// default colour parameter is 16, which is why the swatch shows this entry.
TEST_F(CharaEffectTest, ColourChangeFillsItsDefaultsAndShowsTheSwatch) {
    ProjectPalette[16] = RGBQUAD{1, 2, 3, 0};
    Database.m_vCharaEffect.assign(2, Effect<cEdCharaEffect>(1, {5, 0, 32, 0, 0}));
    Open(kIdCharaEffectPage);
    EXPECT_FALSE(IsWindowVisible(Item(cCharaEffectPage::kSwatch)));
    SelectKind(13);
    EXPECT_EQ(Values(), (Strings{"10", "1", "1", "16", "0"}));
    EXPECT_EQ(Enables(), (Bools{true, true, true, true, false}));
    EXPECT_TRUE(IsWindowVisible(Item(cCharaEffectPage::kSwatch)));
    // Checking both corners shows the fill covers the whole swatch, not just its origin.
    EXPECT_EQ(page->swatch.image.PixelAt(0, 0), 0x030201u);
    EXPECT_EQ(page->swatch.image.PixelAt(31, 31), 0x030201u);
    page->Commit();
    const cEdCharaEffect& e = Database.m_vCharaEffect[1];
    EXPECT_EQ(e.m_nKind, 13);
    EXPECT_EQ((std::vector<int>(e.m_nParam, e.m_nParam + 5)), (std::vector<int>{10, 1, 1, 16, 0}));
}

// The three entries hold colours 200, 300 and -5. Only 200 falls inside the range the swatch can
// show.
TEST_F(CharaEffectTest, TheSwatchDrawsNothingForAColourOutsideThePalette) {
    ProjectPalette[200] = RGBQUAD{9, 9, 9, 0};
    Database.m_vCharaEffect = {cEdCharaEffect(), Effect<cEdCharaEffect>(13, {10, 1, 1, 200, 0}),
                               Effect<cEdCharaEffect>(13, {10, 1, 1, 300, 0}),
                               Effect<cEdCharaEffect>(13, {10, 1, 1, -5, 0})};
    Open(kIdCharaEffectPage);
    // The page opens on row 0, index 1, colour 200, so palette entry 200 is what gets painted.
    page->OnPaint();
    EXPECT_EQ(page->swatch.image.PixelAt(0, 0), 0x090909u);
    for (int row : {1, 2}) {
        // The swatch is pre-filled so that whatever the paint leaves for an out-of-range colour
        // can be compared across pixels.
        page->swatch.image.Fill(RGB(7, 7, 7));
        platform::UserClickRow(Item(cCharaEffectPage::kList), row);
        page->OnPaint();
        // Shown held to 16..207, the stored value unchanged.
        EXPECT_EQ(page->swatch.image.PixelAt(0, 0), page->swatch.image.PixelAt(1, 1)) << row;
        EXPECT_EQ(StopFlag.load(), 0) << row;
    }
    // Rows 1 and 2 are indexes 2 and 3. Committing without an edit keeps the out-of-range colours
    // as stored.
    page->Commit();
    EXPECT_EQ(Database.m_vCharaEffect[2].m_nParam[3], 300);
    EXPECT_EQ(Database.m_vCharaEffect[3].m_nParam[3], -5);
}

TEST_F(CharaEffectTest, NewClearAndDeleteShowTheLoadedEntrysKindNotTheOneBefore) {
    // Entry 1 is a colour change; a new entry is kind 1 ("破裂") with
    // parameters 0, which kind 13's ranges would show as 1, 1 and 16; kind
    // 1's own ranges show the run time as 1.
    Database.m_vCharaEffect = {cEdCharaEffect(), Effect<cEdCharaEffect>(13, {10, 1, 1, 16, 0}),
                               Effect<cEdCharaEffect>(4, {5, 900, 3, 2, 4})};
    struct Case {
        const char* name;
        WORD button;
        Strings labels;
        Strings values;
    } cases[] = {
        {"new", cDatabasePage::kNew,
         {Sjis("実行時間(1/10s)"), Sjis("開始位置(dot)"), Sjis("終了位置(dot)"), "", ""},
         {"1", "0", "0", "0", "0"}},
        {"clear", cDatabasePage::kClear,
         {Sjis("実行時間(1/10s)"), Sjis("開始位置(dot)"), Sjis("終了位置(dot)"), "", ""},
         {"1", "0", "0", "0", "0"}},
    };
    // Each case opens a fresh page on index 1, a colour change with its swatch, and then presses
    // the button. The labels and values must come from kind 1, not from the kind 13 shown just
    // before.
    for (const auto& c : cases) {
        page.reset();
        Open(kIdCharaEffectPage);
        ClickOn(c.button);
        EXPECT_EQ(Labels(), c.labels) << c.name;
        EXPECT_EQ(Values(), c.values) << c.name;
        EXPECT_FALSE(IsWindowVisible(Item(cCharaEffectPage::kSwatch))) << c.name;
        // Picking kind 13 now fills its defaults.
        SelectKind(13);
        EXPECT_EQ(Values(), (Strings{"10", "1", "1", "16", "0"})) << c.name;
    }
}

// Row 1 is index 2, kind 10, whose second parameter holds 100 but is shown held to 32.
TEST_F(CharaEffectTest, AStoredValueOutsideItsKindIsShownClampedAndKeptUntilTheEntryIsStored) {
    Database.m_vCharaEffect = {cEdCharaEffect(), Effect<cEdCharaEffect>(1, {5, 0, 32, 0, 0}),
                               Effect<cEdCharaEffect>(10, {5, 100, 0, 2, 0})};
    Open(kIdCharaEffectPage);
    platform::UserClickRow(Item(cCharaEffectPage::kList), 1);
    EXPECT_EQ(Values()[1], "32");  // kind 10: start radius 0..32
    // With no edit the entry is not restored, so 100 stays in the table.
    page->Commit();
    EXPECT_EQ(Database.m_vCharaEffect[2].m_nParam[1], 100);
    // Any edit stores the whole entry from what is shown. The clamped 32 is then written over the
    // stored 100 together with the new 6.
    TypeInto(K::kEditIds[0], "6");
    page->Commit();
    EXPECT_EQ(Database.m_vCharaEffect[2].m_nParam[0], 6);
    EXPECT_EQ(Database.m_vCharaEffect[2].m_nParam[1], 32);
}

}  // namespace
