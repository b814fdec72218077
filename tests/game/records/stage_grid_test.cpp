/*
 * Exercises cStageData's grid: SetSize resizing with cells anchored to a chosen side, refusing bad
 * sizes, pulling scroll limits in and moving a player out of a cut strip; then finding, placing
 * and thinning players. The fixture marks every block with a graphic that encodes its own
 * coordinates, so after a resize each cell can be traced back to its source. Cells are addressed
 * row-major with rows m_nPitch wide; in these cases the expected pitch is the next power of two at
 * or above the width (32 for 20 or 30 columns, 64 for 40). Characters with control 0 and a nonzero
 * graphic count as players, control 1 as computers.
 */
#include "definition_fixture.h"

namespace {

class StageGridTest : public DefinitionTest {
protected:
    // Block (x, y) drawn with graphic 1 + x + 100 y.
    static void MarkBlocks(cStageData& s) {
        for (int y = 0; y < s.m_nHeight; ++y)
            for (int x = 0; x < s.m_nWidth; ++x) {
                cEdBlock b;
                // The 1 keeps cell (0, 0) apart from graphic 0, which the tests read as an empty
                // cell; cell (3, 2), for instance, gets 204.
                b.m_nGraphicNo = static_cast<std::int16_t>(1 + x + 100 * y);
                s.m_vBlock.Set(Cell(s, x, y), b);
            }
    }
    // Row y starts at y << m_nPitchShift, so with shift 5 (pitch 32) cell (3, 2) is index 67;
    // columns from the width up to the pitch are padding.
    static std::size_t Cell(const cStageData& s, int x, int y) { return static_cast<std::size_t>(x + (y << s.m_nPitchShift)); }
    static int BlockAt(const cStageData& s, int x, int y) { return s.m_vBlock[Cell(s, x, y)].m_nGraphicNo; }

    static cEdChara Chara(int control, int graphic) {
        cEdChara c;
        c.m_cControl = static_cast<std::int8_t>(control);
        c.m_nGraphicNo = static_cast<std::int16_t>(graphic);
        return c;
    }
    // Counts cells with a nonzero graphic and control 0, so a player cell emptied to graphic 0 no
    // longer counts.
    static int PlayerCount(const cStageData& s) {
        int n = 0;
        for (std::size_t i = 0; i < s.m_vChara.size(); ++i)
            n += s.m_vChara[i].m_nGraphicNo != 0 && s.m_vChara[i].m_cControl == 0;
        return n;
    }
};

}  // namespace

// Each case resizes a fully marked stage and checks every cell, padding included, against the
// shift (dx, dy). In the second case the stage grows from 20 to 30 columns on the left, so new
// cell (10, 0) must hold old (0, 0), graphic 1, and new columns 0 to 9 must be empty.
TEST_F(StageGridTest, ResizingKeepsCellsAnchoredToTheChosenSide) {
    struct Case {
        int fromW, fromH, toW, toH, left, top;
        // New cell (x, y) holds old cell (x + dx, y + dy) where that existed.
        int dx, dy, pitch;
    } cases[] = {
        {20, 15, 30, 15, 0, 0, 0, 0, 32},    // grown right: new columns on the right
        {20, 15, 30, 15, 1, 0, -10, 0, 32},  // grown left: old cells ten columns right
        {30, 15, 20, 15, 1, 0, 10, 0, 32},   // cut left: the right-hand 20 columns stay
        {30, 15, 20, 15, 0, 0, 0, 0, 32},    // cut right
        {20, 15, 20, 20, 0, 1, 0, -5, 32},   // grown at the top
        {20, 20, 20, 15, 0, 1, 0, 5, 32},    // cut at the top
        {20, 15, 40, 10, 1, 0, -20, 0, 64},  // wider and cut at the bottom
    };
    for (const Case& c : cases) {
        cStageData s;
        ASSERT_TRUE(s.SetSize(c.fromW, c.fromH, 0, 0));
        MarkBlocks(s);
        ASSERT_TRUE(s.SetSize(c.toW, c.toH, c.left, c.top));
        EXPECT_EQ(s.m_nWidth, c.toW);
        EXPECT_EQ(s.m_nHeight, c.toH);
        EXPECT_EQ(s.m_nPitch, c.pitch);
        // All three layers hold pitch times height cells, e.g. 64 × 10 = 640 in the last case.
        ASSERT_EQ(s.m_vBlock.size(), static_cast<std::size_t>(c.pitch * c.toH));
        ASSERT_EQ(s.m_vChara.size(), s.m_vBlock.size());
        ASSERT_EQ(s.m_vItem.size(), s.m_vBlock.size());
        for (int y = 0; y < c.toH; ++y)
            for (int x = 0; x < c.pitch; ++x) {
                const int ox = x + c.dx, oy = y + c.dy;
                // Padding columns at or past the new width must be empty, as must cells whose
                // source lies outside the old grid.
                const bool kept = x < c.toW && ox >= 0 && ox < c.fromW && oy >= 0 && oy < c.fromH;
                EXPECT_EQ(BlockAt(s, x, y), kept ? 1 + ox + 100 * oy : 0)
                    << c.toW << "x" << c.toH << " left " << c.left << " top " << c.top << " at " << x << "," << y;
            }
    }
}

// Widths or heights of zero, below zero or above 512 must fail without touching size, pitch or
// blocks; 512 by 512 is still accepted.
TEST_F(StageGridTest, RefusedSizesChangeNothing) {
    cStageData s;
    ASSERT_TRUE(s.SetSize(20, 15, 0, 0));
    MarkBlocks(s);
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-5, 15}, std::pair{513, 15}, std::pair{20, 600}}) {
        EXPECT_FALSE(s.SetSize(w, h, 0, 0)) << w << "x" << h;
        EXPECT_EQ(s.m_nWidth, 20);
        EXPECT_EQ(s.m_nHeight, 15);
        EXPECT_EQ(s.m_nPitch, 32);
        // Old cell (19, 14) keeps its mark 1 + 19 + 100 × 14 = 1420.
        EXPECT_EQ(BlockAt(s, 19, 14), 1 + 19 + 1400);
    }
    EXPECT_TRUE(s.SetSize(512, 512, 0, 0));
    EXPECT_EQ(s.m_vBlock.size(), 512u * 512u);
}

// Shrinking from 40 × 30 to 25 × 20 must turn the limits {30, 39, 20, 29} into exactly {5, 24, 5,
// 19}, while limits that already fit the new size are left as set.
TEST_F(StageGridTest, ScrollLimitsFollowASmallerStage) {
    cStageData s;
    ASSERT_TRUE(s.SetSize(40, 30, 0, 0));
    s.m_nScrollLimit = {30, 39, 20, 29};
    ASSERT_TRUE(s.SetSize(25, 20, 0, 0));
    EXPECT_EQ(s.m_nScrollLimit, (std::array<std::int32_t, 4>{5, 24, 5, 19}));
    s.m_nScrollLimit = {3, 4, 2, 1};
    ASSERT_TRUE(s.SetSize(30, 20, 0, 0));
    EXPECT_EQ(s.m_nScrollLimit, (std::array<std::int32_t, 4>{3, 4, 2, 1}));
}

// A player in a strip the resize cuts away moves into the kept area and is never duplicated.
// Cutting 20 columns to 10 on the right moves (15, 4) to (9, 4); when a computer holds that cell,
// the player lands on (1, 0), since (0, 0) holds another computer.
TEST_F(StageGridTest, APlayerInACutStripMovesInsideAndStaysSingle) {
    struct Case {
        const char* what;
        int playerX, playerY, toW, toH, left, top;
        std::vector<std::pair<int, int>> computers;  // old cells holding a computer
        int wantX, wantY;                            // in the new grid
    } cases[] = {
        {"right side cut", 15, 4, 10, 15, 0, 0, {}, 9, 4},
        {"left side cut", 2, 6, 10, 15, 1, 0, {}, 0, 6},
        {"bottom cut", 3, 14, 20, 10, 0, 0, {}, 3, 9},
        {"corner cut", 19, 14, 10, 10, 1, 1, {}, 9, 9},
        {"nearest cell taken", 15, 4, 10, 15, 0, 0, {{9, 4}, {0, 0}}, 1, 0},
        {"player kept", 5, 5, 10, 10, 0, 0, {{0, 0}}, 5, 5},
    };
    for (const Case& c : cases) {
        cStageData s;
        ASSERT_TRUE(s.SetSize(20, 15, 0, 0));
        for (auto [x, y] : c.computers) s.m_vChara.Set(Cell(s, x, y), Chara(1, 2));
        s.m_vChara.Set(Cell(s, c.playerX, c.playerY), Chara(0, 5));
        ASSERT_TRUE(s.SetSize(c.toW, c.toH, c.left, c.top));
        int x = 0, y = 0;
        s.FindPlayer(x, y);
        EXPECT_EQ(x, c.wantX) << c.what;
        EXPECT_EQ(y, c.wantY) << c.what;
        EXPECT_EQ(PlayerCount(s), 1) << c.what;
        // Computers are never overwritten.
        int computers = 0;
        for (std::size_t i = 0; i < s.m_vChara.size(); ++i) computers += s.m_vChara[i].m_nGraphicNo == 2;
        EXPECT_EQ(computers, static_cast<int>(c.computers.size())) << c.what;
    }
}

// With no player FindPlayer gives (-1, -1), and GetPlayerPos fails and sets p.x to -1. With
// players at (3, 9) and (17, 2) the answer is (17, 2), because row 2 comes before row 9.
TEST_F(StageGridTest, FindPlayerGivesTheFirstInRowMajorOrder) {
    cStageData s;
    ASSERT_TRUE(s.SetSize(20, 15, 0, 0));
    int x = 0, y = 0;
    POINT p{7, 7};
    s.FindPlayer(x, y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    EXPECT_FALSE(s.GetPlayerPos(p));
    EXPECT_EQ(p.x, -1);

    s.m_vChara.Set(Cell(s, 3, 9), Chara(0, 1));
    s.m_vChara.Set(Cell(s, 17, 2), Chara(0, 1));
    s.m_vChara.Set(Cell(s, 1, 1), Chara(0, 0));  // empty: not a player
    ASSERT_TRUE(s.GetPlayerPos(p));
    EXPECT_EQ(p.x, 17);
    EXPECT_EQ(p.y, 2);
}

TEST_F(StageGridTest, PlacingCharactersKeepsOnePlayer) {
    cStageData s;
    ASSERT_TRUE(s.SetSize(20, 15, 0, 0));
    s.m_vPaletteChara.resize(1);
    s.m_vChara.Set(Cell(s, 0, 0), Chara(1, 2));
    s.m_vChara.Set(Cell(s, 1, 0), Chara(1, 2));
    s.m_vChara.Set(Cell(s, 5, 5), Chara(0, 5));

    // A computer on the player's cell: the player goes to the first empty cell.
    s.PlaceChara(static_cast<long long>(Cell(s, 5, 5)), Chara(1, 3));
    EXPECT_EQ(s.m_vChara[Cell(s, 5, 5)].m_nGraphicNo, 3);
    // The displaced player lands on (2, 0): (0, 0) and (1, 0) hold computers, so that is the first
    // empty cell in row-major order.
    EXPECT_EQ(s.m_vChara[Cell(s, 2, 0)].m_nGraphicNo, 5);
    EXPECT_EQ(s.m_vChara[Cell(s, 2, 0)].m_cControl, 0);
    EXPECT_EQ(PlayerCount(s), 1);

    // A player anywhere empties the other player cells.
    cEdChara player = Chara(0, 6);
    // All 37 inherit flags are set, so the checks below show which one the placement clears.
    player.m_bbInherit.assign(37, 1);
    s.PlaceChara(static_cast<long long>(Cell(s, 9, 9)), player);
    EXPECT_EQ(PlayerCount(s), 1);
    // The player moved to (2, 0) above is emptied when another is placed at (9, 9).
    EXPECT_EQ(s.m_vChara[Cell(s, 2, 0)].m_nGraphicNo, 0);
    EXPECT_EQ(s.m_vChara[Cell(s, 9, 9)].m_nGraphicNo, 6);
    // The control group is never inherited by a placed character.
    EXPECT_EQ(s.m_vChara[Cell(s, 9, 9)].m_bbInherit[1], 0);
    EXPECT_EQ(s.m_vChara[Cell(s, 9, 9)].m_bbInherit[0], 1);

    // Computer over computer, player over player: a plain write.
    s.PlaceChara(static_cast<long long>(Cell(s, 0, 0)), Chara(1, 4));
    EXPECT_EQ(s.m_vChara[Cell(s, 0, 0)].m_nGraphicNo, 4);
    s.PlaceChara(static_cast<long long>(Cell(s, 9, 9)), Chara(0, 7));
    EXPECT_EQ(s.m_vChara[Cell(s, 9, 9)].m_nGraphicNo, 7);
    EXPECT_EQ(PlayerCount(s), 1);
    EXPECT_EQ(s.m_vChara[Cell(s, 1, 0)].m_nGraphicNo, 2);
}

// With players at (4, 1), (2, 7) and (19, 3), the survivor must be (2, 7), the last in row-major
// order; the computer at (0, 0) stays, and a second call with one player changes nothing.
TEST_F(StageGridTest, KeepSinglePlayerLeavesTheLastOne) {
    cStageData s;
    ASSERT_TRUE(s.SetSize(20, 15, 0, 0));
    s.m_vChara.Set(Cell(s, 4, 1), Chara(0, 1));
    s.m_vChara.Set(Cell(s, 2, 7), Chara(0, 2));
    s.m_vChara.Set(Cell(s, 19, 3), Chara(0, 3));
    s.m_vChara.Set(Cell(s, 0, 0), Chara(1, 9));
    s.KeepSinglePlayer();
    EXPECT_EQ(PlayerCount(s), 1);
    EXPECT_EQ(s.m_vChara[Cell(s, 2, 7)].m_nGraphicNo, 2);
    EXPECT_EQ(s.m_vChara[Cell(s, 4, 1)].m_nGraphicNo, 0);
    EXPECT_EQ(s.m_vChara[Cell(s, 19, 3)].m_nGraphicNo, 0);
    EXPECT_EQ(s.m_vChara[Cell(s, 0, 0)].m_nGraphicNo, 9);
    s.KeepSinglePlayer();
    EXPECT_EQ(s.m_vChara[Cell(s, 2, 7)].m_nGraphicNo, 2);
}
