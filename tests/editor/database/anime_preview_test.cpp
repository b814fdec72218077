// The animation previews: the player's sequence built from an animation's
// patterns, and the 32 x 32 cell they draw, read back by exact pixels.
#include "editor/app/graphic_sheets_fixture.h"
#include "editor/database/anime_preview.h"
#include "editor/dialogs/graphic_cell.h"
#include "engine/window/ctrl_picture.h"
#include "game/records/anime_records.h"

namespace {

cEdAnime Anime(std::initializer_list<std::pair<int, int>> patterns) {
    cEdAnime a;
    a.m_vPattern.clear();
    for (auto [frame, time] : patterns) {
        cEdAnimePattern p;
        p.m_nCell = frame;
        p.m_nTime = time;
        a.m_vPattern.push_back(p);
    }
    return a;
}

}  // namespace

TEST(PreviewSequence, PatternsBecomeStepsOfSixTicksATenthThenTheLoop) {
    cAnimeSeq player;
    ASSERT_EQ(BuildPreviewSequence(Anime({{3, 5}, {4, 1}}), player), 2);
    ASSERT_EQ(player.Sequences().size(), 1u);
    const AnimeSequence& s = player.Sequences()[0];
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].frame, 3);
    EXPECT_EQ(s[0].duration, 30);
    EXPECT_EQ(s[1].frame, 4);
    EXPECT_EQ(s[1].duration, 6);
    EXPECT_EQ(s[2].frame, kAnimeLoop);
    // Display time 5 stays 30 ticks, the next pattern 6, then it loops.
    std::vector<int> frames;
    for (int t = 0; t < 37; ++t) frames.push_back(PreviewPlayerFrame(player, 1));
    for (int t = 0; t < 29; ++t) EXPECT_EQ(frames[static_cast<std::size_t>(t)], 3) << t;
    for (int t = 29; t < 35; ++t) EXPECT_EQ(frames[static_cast<std::size_t>(t)], 4) << t;
    EXPECT_EQ(frames[35], 3);
    EXPECT_EQ(PreviewPlayerFrame(player, 0), 3);
}

TEST(PreviewSequence, AnAnimationWithoutPatternsLeavesThePlayerEmpty) {
    cAnimeSeq player;
    BuildPreviewSequence(Anime({{1, 1}}), player);
    cEdAnime none = Anime({});
    EXPECT_EQ(BuildPreviewSequence(none, player), 0);
    EXPECT_TRUE(player.Sequences().empty());
    // Stepping an empty player gives frame 0 and reports nothing.
    for (int t = 0; t < 3; ++t) EXPECT_EQ(PreviewPlayerFrame(player, 1), 0);
    EXPECT_EQ(StopFlag.load(), 0);
}

class CellPreviewTest : public GraphicSheetsTest {
protected:
    void SetUp() override {
        GraphicSheetsTest::SetUp();
        ASSERT_EQ(picture.image.Create(32, 32, 32, 0), 1);
        picture.image.Fill(RGB(9, 9, 9));
    }
    cCtrlPicture picture;  // no window: drawn into its image only
};

TEST_F(CellPreviewTest, DrawsTheCellOfSourceNumberAndFrameFacingLeft) {
    struct Case {
        int source, number, frame;
        SourcePixel topLeft;
    } cases[] = {
        // Character 1: row 1 of the first sheet, frame = column.
        {kSourceChara, 1, 0, {kPicChara1, 0, 32}},
        {kSourceChara, 1, 3, {kPicChara1, 96, 32}},
        // Character 17: second sheet, row 2.
        {kSourceChara, 17, 2, {kPicChara1 + 2, 64, 64}},
        // Special bitmap 1 (3 cells a row): cell 4 is column 1 of row 1.
        {kSourceCharaBitmap, 1, 4, {kCharaBitmapCode + 2, 32, 32}},
    };
    for (const auto& c : cases) {
        DrawCellPreview(picture, c.source, c.number, c.frame);
        EXPECT_EQ(At(picture.image, 0, 0), c.topLeft) << c.source << "/" << c.number << "/" << c.frame;
        EXPECT_EQ(At(picture.image, 31, 31), (SourcePixel{c.topLeft.sheet, c.topLeft.x + 28, c.topLeft.y + 28}));
    }
}

TEST_F(CellPreviewTest, FramesOutsideTheSheetAndNumberZeroDrawNothing) {
    struct Case {
        int source, number, frame;
    } cases[] = {
        {kSourceChara, 1, 10},       // the sheet has 10 columns
        {kSourceChara, 1, -1},
        {kSourceChara, 0, 0},
        {kSourceCharaBitmap, 1, 9},  // 3 x 3 cells
        {kSourceCharaBitmap, 5, 0},  // no such entry
        {9, 1, 0},                   // no such source
    };
    for (const auto& c : cases) {
        DrawCellPreview(picture, c.source, c.number, c.frame);
        EXPECT_EQ(Drawn(picture.image), 0) << c.source << "/" << c.number << "/" << c.frame;
    }
}
