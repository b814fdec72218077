// Page "アニメ": patterns through "アニメパターン", the moving preview and a
// stored sample outside its range left as it is.
#include "editor/database/anime_page.h"
#include "page_fixture.h"

namespace {

using namespace dbt;
using P = cAnimePage;
using S = cAnimeSampleControls;

// Each test starts from two equal animations named "walk", sampling character 1 at cell 2, whose
// two patterns show cell 0 for time 10 and cell 1 for time 1; the tests work on entry 1.
class AnimePageTest : public PageTest<cAnimePage> {
protected:
    void SetUp() override {
        PageTest::SetUp();
        cEdAnime a;
        a.m_strName = "walk";
        a.m_cSampleKind = kSourceChara;
        a.m_nSampleNo = 1;
        a.m_nSampleCell = 2;
        a.m_vPattern.assign(2, cEdAnimePattern());
        a.m_vPattern[0].m_nCell = 0;
        a.m_vPattern[0].m_nTime = 10;
        a.m_vPattern[1].m_nCell = 1;
        a.m_vPattern[1].m_nTime = 1;
        Database.m_vAnime.assign(2, a);
    }
};

TEST_F(AnimePageTest, ThePatternDialogEditsTheSelectedEntryWithTheCheckBoxOn) {
    // Both answers run on a fresh page, and the patterns are cut back to two with the flag
    // cleared, since the OK pass stores a third.
    for (bool ok : {true, false}) {
        page.reset();
        Database.m_vAnime[1].m_vPattern.resize(2);
        for (auto& pattern : Database.m_vAnime[1].m_vPattern) pattern.m_nExecCmd = 0;
        Open(kIdAnimePage);
        bool execEnabled = false;
        platform::AddDialogScript([&](HWND h) {
            execEnabled = Enabled(h, cAnimePatternDialog::kExecCmd);
            Click(h, cAnimePatternDialog::kInsert);
            Click(h, cAnimePatternDialog::kExecCmd);
            Click(h, ok ? kIdEdOk : kIdEdCancel);
        });
        ClickOn(P::kPatterns);
        EXPECT_TRUE(execEnabled);
        page->Commit();
        const auto& patterns = Database.m_vAnime[1].m_vPattern;
        // OK keeps the inserted pattern and the check box's flag on the first one; Cancel leaves
        // the two stored patterns untouched.
        ASSERT_EQ(patterns.size(), ok ? 3u : 2u) << ok;
        EXPECT_EQ(patterns[0].m_nExecCmd, ok ? 1 : 0);
    }
}

TEST_F(AnimePageTest, PreviewLoopsAtSixtyTicksASecond) {
    Open(kIdAnimePage);
    TypeInto(P::kName, "run");  // a command builds the sequence
    // Display time 10 is 60 ticks of the first pattern (column 2 + 0), then
    // 6 of the second, then the loop.
    std::vector<int> columns;
    // A cell is 32 pixels wide, so x / 32 is the column. The image is read after each tick, so the
    // 60th tick (t = 59) already shows the second pattern, and t = 65 shows the first again.
    for (int t = 0; t < 67; ++t) {
        page->TickPreview(1);
        columns.push_back(At(page->sample.preview.image, 0, 0).x / 32);
    }
    for (int t = 0; t < 59; ++t) EXPECT_EQ(columns[static_cast<std::size_t>(t)], 2) << t;
    for (int t = 59; t < 65; ++t) EXPECT_EQ(columns[static_cast<std::size_t>(t)], 3) << t;
    EXPECT_EQ(columns[65], 2);
}

TEST_F(AnimePageTest, IdlePassesLeaveAnOutOfRangeSampleAsStored) {
    Database.m_vAnime[1].m_nSampleNo = 0;
    Database.m_vAnime[1].m_nSampleCell = 25;  // characters: 0..19
    Open(kIdAnimePage);
    // The sample is shown clamped to the characters' ranges (number 0 as 1, cell 25 as 19), but
    // neither the refreshes nor the commit write those values back; only the name changes.
    EXPECT_EQ(Shown(S::kNumber), "1");
    EXPECT_EQ(Shown(S::kFrame), "19");
    for (int pass = 0; pass < 3; ++pass) page->Refresh();
    TypeInto(P::kName, "other");
    for (int pass = 0; pass < 3; ++pass) page->Refresh();
    page->Commit();
    EXPECT_EQ(Database.m_vAnime[1].m_nSampleNo, 0);
    EXPECT_EQ(Database.m_vAnime[1].m_nSampleCell, 25);
    EXPECT_EQ(Database.m_vAnime[1].m_strName, "other");
}

}  // namespace

namespace {

TEST_F(AnimePageTest, ASpecialBitmapSampleIsLoadedUnderItsOwnRanges) {
    // With 300 special bitmaps, 250 is a valid number, so both values are shown and stored
    // unclamped.
    Database.m_vCharaExcBmp.resize(300);
    Database.m_vAnime[1].m_cSampleKind = kSourceCharaBitmap;
    Database.m_vAnime[1].m_nSampleNo = 250;   // above the characters' 119
    Database.m_vAnime[1].m_nSampleCell = 200;  // above the characters' 19
    Open(kIdAnimePage);
    EXPECT_EQ(Shown(S::kNumber), "250");
    EXPECT_EQ(Shown(S::kFrame), "200");
    TypeInto(P::kName, "x");  // stored before any idle pass
    page->Commit();
    EXPECT_EQ(Database.m_vAnime[1].m_nSampleNo, 250);
    EXPECT_EQ(Database.m_vAnime[1].m_nSampleCell, 200);
}

}  // namespace
