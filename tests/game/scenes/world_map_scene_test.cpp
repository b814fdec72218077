#include "game/scenes/world_map_scene.h"

#include <gtest/gtest.h>

#include "menu_scene_fixture.h"

#include <cstdio>
#include <memory>

using namespace menu_test;
using render_test::Picture;

namespace {

cEdWorldEventPage Page(int kind, int condSwitch = 0, int condVar = 0, int compare = 0, int value = 0,
                       int score = 0) {
    cEdWorldEventPage page;
    page.m_nType = kind;
    page.m_nCondWorld = condSwitch;
    page.m_nCondVar = condVar;
    page.m_nCondCompare = compare;
    page.m_nCondValue = value;
    page.m_nCondScore = score;
    return page;
}

}  // namespace

TEST(WorldConditionTest, ComparesTheVariableByKind) {
    struct Case {
        int kind, v, n;
        bool holds;
    };
    const Case cases[] = {
        {0, 3, 3, true},   {0, 3, 4, false},  {1, 3, 4, true},   {1, 4, 4, false}, {2, 4, 4, true},
        {2, 3, 4, false},  {3, 4, 4, true},   {3, 5, 4, false},  {4, 5, 4, true},  {4, 4, 4, false},
        {5, 3, 4, true},   {5, 4, 4, false},  {6, 9, 3, true},   {6, -9, 3, true}, {6, 10, 3, false},
        {6, 7, 0, true},   {6, 0, 0, true},   {7, 10, 3, true},  {7, -9, 3, false}, {7, 7, 0, false},
        {7, 0, 0, false},  {8, 0, 0, false},  {6, -2147483647 - 1, -1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TestWorldCondition(c.kind, c.v, c.n), c.holds) << c.kind << " " << c.v << " " << c.n;
}

TEST(WorldConditionTest, TheFirstPageWhoseConditionsHoldIsActive) {
    cSaveData progress;
    progress.Reset(0);
    progress.m_vSwitches[4] = 1;
    progress.m_vCommon[12] = 7;
    progress.m_nBestTotal = 100;

    EXPECT_EQ(FindActivePage(nullptr, progress), nullptr);

    cEdWorldEvent event;
    event.m_vPages = {Page(0, 3), Page(1, 4), Page(2)};
    // Switch 3 is off; switch 4 is on: the second page wins over the third.
    EXPECT_EQ(FindActivePage(&event, progress), &event.m_vPages[1]);

    event.m_vPages = {Page(0, 0, 12, 0, 8), Page(1, 0, 12, 2, 7), Page(2)};
    EXPECT_EQ(FindActivePage(&event, progress), &event.m_vPages[1]);

    // Kind 7 with 0 never holds; kind 6 with 0 always does.
    event.m_vPages = {Page(0, 0, 12, 7, 0), Page(1, 0, 12, 6, 0)};
    EXPECT_EQ(FindActivePage(&event, progress), &event.m_vPages[1]);

    // The total score must reach the minimum.
    event.m_vPages = {Page(0, 0, 0, 0, 0, 101), Page(1, 0, 0, 0, 0, 100)};
    EXPECT_EQ(FindActivePage(&event, progress), &event.m_vPages[1]);

    // A variable number outside the list reads as 0; a switch outside it is off.
    event.m_vPages = {Page(0, 5000), Page(1, 0, 5000, 0, 0)};
    EXPECT_EQ(FindActivePage(&event, progress), &event.m_vPages[1]);

    event.m_vPages = {Page(0, 3), Page(1, 0, 12, 4, 7)};
    EXPECT_EQ(FindActivePage(&event, progress), nullptr);
}

TEST(WorldConditionTest, ClearedAndPassable) {
    cSaveData progress;
    progress.Reset(0);
    cEdWorldEventPage page = Page(0);
    page.m_nWorldNumber = 5;
    EXPECT_FALSE(IsCleared(page, progress));
    EXPECT_FALSE(MayPass(page, progress));
    page.m_bPassUncleared = 1;
    EXPECT_TRUE(MayPass(page, progress));
    page.m_bPassUncleared = 0;
    progress.m_vSwitches[5] = 1;
    EXPECT_TRUE(IsCleared(page, progress));
    EXPECT_TRUE(MayPass(page, progress));
}

namespace {

class WorldMapTest : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        DDSetTransmit(255, 0, 255);
        // Chip sheet of 5 x 2 cells (cell 9 transparent), icon sheet of
        // 2 x 4 cells, marks, and a background picture.
        Picture chips = Plain(160, 64, kClear);
        for (int n = 0; n < 9; ++n) Fill(chips, (n % 5) * 32, (n / 5) * 32, 32, 32, ChipColour(n));
        Picture icons = Plain(64, 128, kClear);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 2; ++column) Fill(icons, column * 32, row * 32, 32, 32, IconColour(column, row));
        Picture marks = Plain(128, 128, kClear);
        Fill(marks, 64, 0, 16, 16, kCursorColour);
        Fill(marks, 0, 48, 16, 16, kLifeColour);
        for (int y = 64; y < 128; y += 32)
            for (int x = 0; x < 128; x += 32) Fill(marks, x, y, 32, 32, MarkerColour(x, y));
        Picture back = Plain(64, 64, 0x00A000);
        Fill(back, 33, 32, 31, 32, 0x0000A0);
        render_test::WritePicture("chips.bmp", chips, 24);
        render_test::WritePicture("icons.bmp", icons, 24);
        render_test::WritePicture("marks.bmp", marks, 24);
        render_test::WritePicture("back.bmp", back, 24);
        std::snprintf(PictureList[53].szFileName, sizeof PictureList[53].szFileName, "chips.bmp");
        std::snprintf(PictureList[54].szFileName, sizeof PictureList[54].szFileName, "icons.bmp");
        std::snprintf(PictureList[50].szFileName, sizeof PictureList[50].szFileName, "marks.bmp");
        WorldMap.m_strBackImage = "back.bmp";
    }

    static constexpr std::uint32_t kClear = 0xFF00FF;
    static constexpr std::uint32_t kCursorColour = 0x0000F0;
    static constexpr std::uint32_t kLifeColour = 0x00F000;
    static std::uint32_t ChipColour(int n) { return 0x200000u + 0x001100u * static_cast<std::uint32_t>(n); }
    static std::uint32_t IconColour(int column, int row) {
        return 0x000040u + 0x110000u * static_cast<std::uint32_t>(row) + 0x000080u * static_cast<std::uint32_t>(column);
    }
    static std::uint32_t MarkerColour(int x, int y) {
        return 0x400000u + 0x10u * static_cast<std::uint32_t>(x / 32) + 0x1000u * static_cast<std::uint32_t>(y / 32);
    }
    static Picture Plain(int w, int h, std::uint32_t colour) {
        return Picture{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, colour)};
    }
    static void Fill(Picture& p, int x, int y, int w, int h, std::uint32_t colour) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) p.At(i, j) = colour;
    }
    static std::uint32_t Map(int x, int y) { return PixelAt(&UserSurfaces[68], x, y) & 0xFFFFFF; }
    static std::uint32_t Back(int x, int y) { return PixelAt(&BackBuffer, x, y) & 0xFFFFFF; }

    void TearDown() override {
        owned.reset();
        MenuSceneTest::TearDown();
    }

    std::unique_ptr<cWorldMapScene> owned = std::make_unique<cWorldMapScene>();
    cWorldMapScene& scene = *owned;
};

}  // namespace

TEST_P(WorldMapTest, TheMapIsRenderedFromChipsAndEventIcons) {
    WorldMap.Cell(5, 3) = 2;  // picture cell 7
    WorldMap.Cell(11, 0) = 1;
    Frame(scene);
    ASSERT_EQ(StopFlag.load(), 0);
    EXPECT_EQ(scene.ViewColumn(), 1);
    EXPECT_EQ(scene.ViewRow(), 0);
    scene.RenderMap();

    struct Case {
        const char* what;
        int x, y;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {"chip 0 at the view's origin", 0, 0, ChipColour(0)},
        {"chip 0 at the view's far corner", 639, 479, ChipColour(0)},
        {"chip 2 (picture 7) at map cell (5, 3)", 4 * 32, 3 * 32, ChipColour(7)},
        {"its last dot", 4 * 32 + 31, 3 * 32 + 31, ChipColour(7)},
        {"the next cell", 5 * 32, 3 * 32, ChipColour(0)},
        {"chip 1 at (11, 0)", 10 * 32 + 16, 16, ChipColour(1)},
        {"the uncleared entrance at (12, 7), icon row 1", 11 * 32 + 3, 7 * 32 + 30, IconColour(0, 1)},
    };
    for (const Case& c : cases) EXPECT_EQ(Map(c.x, c.y), c.colour) << c.what;

    // Cleared, the entrance takes the icon's second column; switch 7 puts
    // the blocking page on the map at (10, 9) with icon row 0.
    SaveData.m_vSwitches[5] = 1;
    SaveData.m_vSwitches[7] = 1;
    scene.RenderMap();
    EXPECT_EQ(Map(11 * 32 + 3, 7 * 32 + 3), IconColour(1, 1));
    EXPECT_EQ(Map(9 * 32 + 3, 9 * 32 + 3), IconColour(1, 0));
}

TEST_P(WorldMapTest, CellsOffTheMapShowTheBackgroundColourAndPicture) {
    SaveData.m_nMapX = 2;
    SaveData.m_nMapY = 3;  // view (-7, -4)
    Frame(scene);
    ASSERT_EQ(StopFlag.load(), 0);
    scene.RenderMap();
    EXPECT_EQ(Map(0, 0), kBackColour);
    EXPECT_EQ(Map(7 * 32 - 1, 4 * 32), kBackColour);
    EXPECT_EQ(Map(7 * 32, 4 * 32 - 1), kBackColour);
    EXPECT_EQ(Map(7 * 32, 4 * 32), ChipColour(0));

    // The background picture lies under the map, its origin at the map's.
    WorldMap.m_bBackImage = 1;
    WorldMap.m_vChips[0].m_nGraphic = 9;  // a chip cell left blank
    scene.RenderMap();
    EXPECT_EQ(Map(7 * 32 - 1, 4 * 32), kBackColour);
    EXPECT_EQ(Map(7 * 32, 4 * 32), 0x00A000u);
    EXPECT_EQ(Map(7 * 32 + 33, 4 * 32 + 32), 0x0000A0u);
    EXPECT_EQ(Map(7 * 32 + 64, 4 * 32), kBackColour);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, WorldMapTest, ::testing::Values(0, 1), stage_test::BackEnd);
