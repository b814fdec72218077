// "アニメパターン": the patterns of one animation edited in a copy, with
// insert and delete limits, the execute flag, and the still preview.
#include "db_test_support.h"
#include "editor/app/graphic_sheets_fixture.h"
#include "editor/database/anime_pattern_dialog.h"
#include "editor/dialogs/graphic_cell.h"

namespace {

using namespace dbt;
using D = cAnimePatternDialog;

// Each pattern's cell is set to its index, so the cells of n patterns read 0, 1, ..., n-1 and show
// which pattern an insert or delete touched. An n of 0 gives an animation with no patterns.
cEdAnime WithPatterns(int n) {
    cEdAnime a;
    a.m_vPattern.assign(static_cast<std::size_t>(n), cEdAnimePattern());
    for (int i = 0; i < n; ++i) a.m_vPattern[static_cast<std::size_t>(i)].m_nCell = i;
    return a;
}

// Reduces the patterns to their cell numbers so that a whole result can be compared in one
// expectation.
std::vector<int> Cells(const std::vector<cEdAnimePattern>& v) {
    std::vector<int> out;
    for (const auto& p : v) out.push_back(p.m_nCell);
    return out;
}

// Dialog scripts are cleared before and after each test so that a script left queued never answers
// a later dialog. beeps_ keeps the beep counter at set-up, so Beeps() counts only the beeps since
// then.
class PatternDialogTest : public GraphicSheetsTest {
protected:
    void SetUp() override {
        GraphicSheetsTest::SetUp();
        platform::ClearDialogScripts();
        beeps_ = platform::MessageBeepCount();
    }
    void TearDown() override {
        platform::ClearDialogScripts();
        GraphicSheetsTest::TearDown();
    }
    // The script runs when the modal dialog opens. It reads holder through the reference capture,
    // so it sees the dialog object that RunAnimePatternDialog has stored by then. Once the dialog
    // returns, holder must be null again, so no pointer to the ended dialog survives. The result
    // is 1 after OK and 0 after Cancel.
    int Run(const AnimePatternTarget& target, std::function<void(HWND, D&)> answer) {
        D* holder = nullptr;
        platform::AddDialogScript([&](HWND h) { answer(h, *holder); });
        int result = RunAnimePatternDialog(nullptr, &group_, nullptr, target, &holder);
        EXPECT_EQ(holder, nullptr);
        return result;
    }
    int Beeps() const { return platform::MessageBeepCount() - beeps_; }
    cWindowGroup group_;
    int beeps_ = 0;
};

}  // namespace

// An empty stored list means the animation must keep its cells as they were. A click the dialog
// refuses beeps once and changes nothing: deleting the only pattern leaves {0}, and inserting into
// 99 patterns leaves 99.
TEST_F(PatternDialogTest, InsertDeleteAndTheirLimitsThenOkOrCancel) {
    struct Case {
        const char* name;
        int patterns;
        std::vector<int> clicks;  // insert or delete, in order
        bool ok;
        std::vector<int> stored;
        int beeps;
    } cases[] = {
        {"insert then cancel", 2, {D::kInsert}, false, {0, 1}, 0},
        {"insert then OK", 2, {D::kInsert}, true, {0, 0, 1}, 0},
        {"delete then OK", 2, {D::kDelete}, true, {1}, 0},
        {"the last is never deleted", 1, {D::kDelete}, true, {0}, 1},
        {"no 100th pattern", 99, {D::kInsert}, true, {}, 1},
    };
    for (const auto& c : cases) {
        cEdAnime anime = WithPatterns(c.patterns);
        std::vector<int> before = Cells(anime.m_vPattern);
        // The counter is taken again for each case, so each case's expected beeps start from zero.
        beeps_ = platform::MessageBeepCount();
        int result = Run({&anime, 0, -1, 0}, [&](HWND h, D&) {
            for (int id : c.clicks) Click(h, id);
            Click(h, c.ok ? kIdEdOk : kIdEdCancel);
        });
        EXPECT_EQ(result, c.ok ? 1 : 0) << c.name;
        EXPECT_EQ(Cells(anime.m_vPattern), c.stored.empty() ? before : c.stored) << c.name;
        EXPECT_EQ(Beeps(), c.beeps) << c.name;
    }
}

// A row reads cell-time, with the execute mark in front when the flag is set, and the list ends in
// a separator row. The check before OK shows that the edits go to a copy and not to the animation.
TEST_F(PatternDialogTest, EditsReachTheSelectedPatternAndItsRowOnlyOnOk) {
    cEdAnime anime = WithPatterns(2);
    std::vector<std::string> rows;
    int result = Run({&anime, 0, -1, 0}, [&](HWND h, D&) {
        EXPECT_EQ(Rows(GetDlgItem(h, D::kList)), (std::vector<std::string>{"0-1", "1-1", kSeparator}));
        platform::UserClickRow(GetDlgItem(h, D::kList), 1);
        Type(h, D::kFrame, "300");  // held to 299
        Type(h, D::kTime, "25");
        Click(h, D::kExecCmd);
        rows = Rows(GetDlgItem(h, D::kList));
        EXPECT_EQ(anime.m_vPattern[1].m_nCell, 1) << "nothing reaches the animation before OK";
        Click(h, kIdEdOk);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(rows, (std::vector<std::string>{"0-1", Sjis("実行") + " 299-25", kSeparator}));
    ASSERT_EQ(anime.m_vPattern.size(), 2u);
    EXPECT_EQ(anime.m_vPattern[1].m_nCell, 299);
    EXPECT_EQ(anime.m_vPattern[1].m_nTime, 25);
    EXPECT_EQ(anime.m_vPattern[1].m_nExecCmd, 1);
}

// With no patterns the dialog still shows one pattern, "0-1". Only OK stores that pattern; after
// Cancel the vector stays empty.
TEST_F(PatternDialogTest, AnAnimationWithoutPatternsGetsOneOnlyThroughOk) {
    for (bool ok : {false, true}) {
        cEdAnime anime = WithPatterns(0);
        std::vector<std::string> rows;
        Run({&anime, 0, -1, 0}, [&](HWND h, D&) {
            rows = Rows(GetDlgItem(h, D::kList));
            Click(h, ok ? kIdEdOk : kIdEdCancel);
        });
        EXPECT_EQ(rows, (std::vector<std::string>{"0-1", kSeparator}));
        EXPECT_EQ(anime.m_vPattern.size(), ok ? 1u : 0u) << ok;
    }
}

// The second target value of 1 opens the dialog as the set page does. The execute box is then
// disabled, yet a stored flag still marks the row.
TEST_F(PatternDialogTest, TheExecuteFlagIsDisabledFromTheAnimeSetPageButStillShown) {
    for (int fromSet : {0, 1}) {
        cEdAnime anime = WithPatterns(1);
        anime.m_vPattern[0].m_nExecCmd = 1;
        bool enabled = false;
        std::vector<std::string> rows;
        Run({&anime, fromSet, 0, 0}, [&](HWND h, D&) {
            enabled = Enabled(h, D::kExecCmd);
            rows = Rows(GetDlgItem(h, D::kList));
            Click(h, kIdEdCancel);
        });
        EXPECT_EQ(enabled, fromSet == 0);
        EXPECT_EQ(rows, (std::vector<std::string>{Sjis("実行") + " 0-1", kSeparator}));
    }
}

// Column sums: a row of -1 or 1 gives start 1 + typed 2 = 3 (x 96), and the untyped preview is at
// column 1 (x 32). Rows 2 and 3 add the flying 3, giving column 6 (x 192), and the untyped preview
// is at column 4 (x 128).
TEST_F(PatternDialogTest, StillPreviewFollowsTheFrameAsTypedAndTheFlyingRows) {
    struct Case {
        int fromSet, row, flying;
        int column;  // start 1 + typed 2 (+ flying 3 on rows 2 and 3)
    } cases[] = {{0, -1, 3, 3}, {1, 1, 3, 3}, {1, 2, 3, 6}, {1, 3, 3, 6}};
    for (const auto& c : cases) {
        cEdAnime anime = WithPatterns(1);
        anime.m_cSampleKind = kSourceChara;
        anime.m_nSampleNo = 1;
        anime.m_nSampleCell = 1;
        SourcePixel before{}, after{};
        Run({&anime, c.fromSet, c.row, c.flying}, [&](HWND h, D& dlg) {
            before = At(dlg.preview.image, 0, 0);
            Type(h, D::kFrame, "2");
            after = At(dlg.preview.image, 0, 0);
            Click(h, kIdEdCancel);
        });
        // The shift is 0 on rows -1 and 1 and 3 on rows 2 and 3. It moves the preview shown before
        // typing by the same flying offset.
        const int shift = c.column - 3;
        EXPECT_EQ(before, (SourcePixel{kPicChara1, 32 * (1 + shift), 32})) << c.row;
        EXPECT_EQ(after, (SourcePixel{kPicChara1, 32 * c.column, 32})) << c.row;
    }
}
