// Page "基本アニメセット": enlargement, the four animations, the pattern
// dialog from the nested list, the sample rule and the moving preview.
#include "editor/database/anime_set_page.h"
#include "page_fixture.h"

namespace {

using namespace dbt;
using P = cAnimeSetPage;
using S = cAnimeSampleControls;

class AnimeSetPageTest : public PageTest<cAnimeSetPage> {};

// A set whose animations sample character `number` from frame `frame`;
// pattern i of animation a has frame 2a + i and display time 5.
cEdAnimeSet SampleSet(int number, int frame) {
    cEdAnimeSet set;
    for (int a = 0; a < kBaseAnimeCount; ++a) {
        cEdAnime& anime = set.m_vAnime[static_cast<std::size_t>(a)];
        anime.m_cSampleKind = kSourceChara;
        anime.m_nSampleNo = static_cast<std::int16_t>(number);
        anime.m_nSampleCell = static_cast<std::int16_t>(frame);
        // Two patterns per animation, so the animation list reads ×2 and the preview alternates
        // between columns 2a and 2a + 1.
        anime.m_vPattern.assign(2, cEdAnimePattern());
        for (int i = 0; i < 2; ++i) {
            anime.m_vPattern[static_cast<std::size_t>(i)].m_nCell = 2 * a + i;
            anime.m_vPattern[static_cast<std::size_t>(i)].m_nTime = 5;
        }
    }
    return set;
}

}  // namespace

// Opening the page on an empty table adds one set. Its row shows number 1 with an empty name, its
// three numbers show 4, 8 and 0, and each of the four animations has one pattern.
TEST_F(AnimeSetPageTest, AnEmptyTableBecomesOneDefaultSetWithFourAnimations) {
    Database.m_vAnimeSet.clear();
    Open(kIdAnimeSetPage);
    ASSERT_EQ(Database.m_vAnimeSet.size(), 1u);
    EXPECT_EQ(Rows(Item(P::kList)), (std::vector<std::string>{"1 ", kSeparator}));
    EXPECT_EQ(Shown(P::kInvincible), "4");
    EXPECT_EQ(Shown(P::kBlock), "8");
    EXPECT_EQ(Shown(P::kFly), "0");
    EXPECT_EQ(Rows(Item(P::kAnimeList)),
              (std::vector<std::string>{Sjis("立ち ×1"), Sjis("立ち移動 ×1"), Sjis("飛行 ×1"), Sjis("飛行移動 ×1")}));
}

// A stored sample number of 0 lies below the edit's range, so the edit shows 1. The repeated
// refreshes, the name edit, the change of set and the commit must still leave 0 stored. Only a
// value typed by the user is written back.
TEST_F(AnimeSetPageTest, ViewingAStoredSampleOutsideItsRangeChangesNothing) {
    // The first set samples number 0, which the edit shows as 1.
    Database.m_vAnimeSet.assign(2, SampleSet(0, 0));
    Database.m_vAnimeSet[1] = SampleSet(5, 2);
    Open(kIdAnimeSetPage);
    EXPECT_EQ(Shown(S::kNumber), "1");
    for (int pass = 0; pass < 3; ++pass) page->Refresh();
    // Another field of the same set is edited, then the other set viewed.
    TypeInto(P::kName, "abc");
    platform::UserClickRow(Item(P::kList), 1);
    for (int pass = 0; pass < 3; ++pass) page->Refresh();
    page->Commit();
    EXPECT_EQ(Database.m_vAnimeSet[0].m_vAnime[0].m_nSampleNo, 0);
    EXPECT_EQ(Database.m_vAnimeSet[0].m_strName, "abc");
    // Typing a number stores it.
    platform::UserClickRow(Item(P::kList), 0);
    TypeInto(S::kNumber, "7");
    page->Commit();
    EXPECT_EQ(Database.m_vAnimeSet[0].m_vAnime[0].m_nSampleNo, 7);
}

// Each source sets the ranges of the number and frame edits and whether those controls are
// enabled. With four special bitmaps the number tops out at 3. A block source disables the frame
// edit but keeps the chooser. The source chosen last is the one committed.
TEST_F(AnimeSetPageTest, SourceRuleSetsRangesEnablesAndTheChooser) {
    Database.m_vAnimeSet.assign(1, SampleSet(5, 2));
    Database.m_vCharaExcBmp.resize(4);
    Open(kIdAnimeSetPage);
    struct Case {
        int source;
        bool frameOn, chooserOn;
        int numberMax, frameMax;
    } cases[] = {
        {kSourceCharaBitmap, true, false, 3, 239},
        {kSourceChara, true, true, 119, 19},
        {kSourceBlock, false, true, 119, 19},
    };
    for (const auto& c : cases) {
        platform::UserSelect(Item(S::kSource), c.source);
        EXPECT_EQ(Enabled(page->hWnd, S::kFrame), c.frameOn) << c.source;
        EXPECT_EQ(Enabled(page->hWnd, S::kChooser), c.chooserOn) << c.source;
        EXPECT_EQ(page->sample.edits[0].ctrl.maximum, c.numberMax) << c.source;
        EXPECT_EQ(page->sample.edits[1].ctrl.maximum, c.frameMax) << c.source;
    }
    page->Commit();
    EXPECT_EQ(Database.m_vAnimeSet[0].m_vAnime[0].m_cSampleKind, kSourceBlock);
}

// Pattern 0 of animation a has frame 2a. The flying rows add m_nShiftFly, so row 2 gives 4 + 1 = 5
// and row 3 gives 6 + 1 = 7. A display time of 5 lasts 30 ticks: after 29 single ticks the first
// column is still shown, and the 30th tick moves to the next column.
TEST_F(AnimeSetPageTest, PreviewLoopsTheSelectedAnimationAndShiftsTheFlyingRows) {
    Database.m_vAnimeSet.assign(1, SampleSet(1, 0));
    Database.m_vAnimeSet[0].m_nShiftFly = 1;
    Open(kIdAnimeSetPage);
    struct Case {
        int row;
        int firstColumn;  // pattern frame 2 x row, plus 1 on the flying rows
    } cases[] = {{0, 0}, {1, 2}, {2, 5}, {3, 7}};
    for (const auto& c : cases) {
        platform::UserSelect(Item(P::kAnimeList), c.row);
        // A zero step draws the newly selected animation without advancing it, so the first
        // pattern is shown.
        page->TickPreview(0);
        EXPECT_EQ(At(page->sample.preview.image, 0, 0), (SourcePixel{kPicChara1, 32 * c.firstColumn, 32})) << c.row;
        // Display time 5: the first pattern for 30 ticks, then the second.
        for (int t = 0; t < 29; ++t) page->TickPreview(1);
        EXPECT_EQ(At(page->sample.preview.image, 0, 0).x, 32 * c.firstColumn) << c.row;
        page->TickPreview(1);
        EXPECT_EQ(At(page->sample.preview.image, 0, 0).x, 32 * (c.firstColumn + 1)) << c.row;
    }
}

// Animation 2 is a flying row, and the dialog opened from this page has its execute box disabled.
// The insert makes three patterns after OK and leaves two after Cancel. Opening the dialog stores
// the first animation's sample number 5 over the 9 either way. The page is reset so that the next
// pass opens a new one.
TEST_F(AnimeSetPageTest, EditOpensThePatternsOfTheSelectedAnimationWithTheFirstOnesSample) {
    for (bool ok : {true, false}) {
        Database.m_vAnimeSet.assign(1, SampleSet(5, 2));
        Database.m_vAnimeSet[0].m_vAnime[2].m_nSampleNo = 9;
        Open(kIdAnimeSetPage);
        platform::UserSelect(Item(P::kAnimeList), 2);
        bool execEnabled = true;
        platform::AddDialogScript([&](HWND h) {
            execEnabled = Enabled(h, cAnimePatternDialog::kExecCmd);
            Click(h, cAnimePatternDialog::kInsert);
            Click(h, ok ? kIdEdOk : kIdEdCancel);
        });
        ClickOn(P::kEdit);
        EXPECT_FALSE(execEnabled);
        page->Commit();
        const cEdAnime& flying = Database.m_vAnimeSet[0].m_vAnime[2];
        EXPECT_EQ(flying.m_vPattern.size(), ok ? 3u : 2u);
        // The sample of the first animation is stored even when cancelled.
        EXPECT_EQ(flying.m_nSampleNo, 5);
        EXPECT_EQ(Rows(Item(P::kAnimeList))[2], ok ? Sjis("飛行 ×3") : Sjis("飛行 ×2"));
        page.reset();
    }
}

// The set holds only one animation, yet row 3 can be selected, edited, ticked and given a flying
// shift. The stored vector keeps its single animation, and the shift is still committed.
TEST_F(AnimeSetPageTest, ASetWithFewerAnimationsIsNeverReadPastItsEnd) {
    cEdAnimeSet shortSet = SampleSet(1, 0);
    shortSet.m_vAnime.resize(1);
    Database.m_vAnimeSet.assign(1, shortSet);
    Open(kIdAnimeSetPage);
    platform::UserSelect(Item(P::kAnimeList), 3);
    ClickOn(P::kEdit);
    page->TickPreview(1);
    TypeInto(P::kFly, "2");
    page->Commit();
    EXPECT_EQ(Database.m_vAnimeSet[0].m_vAnime.size(), 1u);
    EXPECT_EQ(Database.m_vAnimeSet[0].m_nShiftFly, 2);
}

namespace {

// The scripted click inside the chooser picks sample number 17, which is shown and then committed.
TEST_F(AnimeSetPageTest, TheChooserPicksTheSampleNumberAndSpecialBitmapsOpenNone) {
    Database.m_vAnimeSet.assign(1, SampleSet(5, 2));
    Database.m_vCharaExcBmp.resize(40);
    Open(kIdAnimeSetPage);
    int opened = 0;
    platform::AddDialogScript([&](HWND h) {
        ++opened;
        SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 70));
    });
    ClickOn(S::kChooser);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Shown(S::kNumber), "17");
    page->Commit();
    EXPECT_EQ(Database.m_vAnimeSet[0].m_vAnime[0].m_nSampleNo, 17);
    // Source 4: the button is off, and a click that still comes opens nothing.
    platform::UserSelect(Item(S::kSource), kSourceCharaBitmap);
    Command(S::kChooser, BN_CLICKED);
    EXPECT_EQ(opened, 1);
    platform::ClearDialogScripts();
}

}  // namespace
