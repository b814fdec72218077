/*
 * Tests the stage's picture handling. It covers the list of picture numbers the stage uses and how
 * the shot sheets are laid out into the larger shot pictures. It also covers how
 * character-exclusive bitmaps from the database are loaded four per entry and found again by
 * character drawing, and how missing layer and sheet files are reported. StagePicturesTest builds
 * on StageRenderTest: it keeps the database's exclusive-bitmap list in SetUp and releases the
 * loaded surfaces and restores the list in TearDown. The two later fixtures build their renderer
 * from the game's own picture table instead, one under DirectDraw only and one under both back
 * ends.
 */
#include "game/scenes/stage_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/records/database.h"
#include "game/records/graphic_records.h"
#include "game/state/game_objects.h"
#include "game/state/ini_data.h"
#include "game/world/chara.h"
#include "game/world/chara_draw.h"
#include "stage_draw_fixture.h"

using namespace stage_draw_test;

namespace {

// With 2 first and 44 at index 42, indices 0..42 are exactly 2..44 with nothing missing; the next
// six skip 45, 49, 51 and 53 to 55, and 57..71 follow, so 43 + 6 + 15 = 64 entries.
TEST(StagePictureNumbersTest, SixtyFourPicturesWithoutTheOtherScenesOnes) {
    const auto& list = StagePictureNumbers();
    EXPECT_EQ(list.front(), 2);
    EXPECT_EQ(list[42], 44);
    EXPECT_EQ((std::vector<int>(list.begin() + 43, list.begin() + 49)), (std::vector<int>{46, 47, 48, 50, 52, 56}));
    EXPECT_EQ(list.back(), 71);
    // Counted over the whole list, so an absent number showing up anywhere fails, not just at the
    // positions checked above.
    for (int absent : {0, 1, 45, 49, 51, 53, 54, 55})
        EXPECT_EQ(std::count(list.begin(), list.end(), absent), 0) << absent;
}

class StagePicturesTest : public StageRenderTest {
protected:
    void SetUp() override {
        StageRenderTest::SetUp();
        // The tests overwrite the database's exclusive-bitmap list; this copy is what TearDown
        // writes back.
        bitmaps = Database.m_vCharaExcBmp;
    }
    void TearDown() override {
        // LoadExclusiveBitmaps fills Off_CharaBmp and Off_CharaBmpParam; they are released and
        // emptied so the next test, or the other back end, starts with none loaded.
        DDReleaseSurfaces(Off_CharaBmp);
        Off_CharaBmp.clear();
        Off_CharaBmpParam.clear();
        Database.m_vCharaExcBmp = bitmaps;
        StageRenderTest::TearDown();
    }
    // A picture whose every pixel names the picture and its place.
    static void Sheet(DDSURFACEDATA& sd, int id, int w, int h) {
        // Each pixel packs the id from bit 20 up, x in bits 10 to 19 and y in bits 0 to 9, with
        // alpha full; x and y below 1024 fit, so every pixel of a 128 x 480 or 256 x 960 sheet is
        // distinct.
        ASSERT_TRUE(DDCreateSurface(&sd, w, h, 1, 0, 0, nullptr, 0));
        cSurfaceLock lock;
        ASSERT_TRUE(lock.Lock(&sd));
        // Pitch() is used as a count of 32-bit pixels, since it indexes Bits32() directly.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                lock.Bits32()[y * lock.Pitch() + x] = 0xFF000000u | static_cast<std::uint32_t>(id << 20 | x << 10 | y);
    }
    std::vector<cEdCharaExcBmp> bitmaps;
};

TEST_P(StagePicturesTest, ShotSheetsCentreEachCellInThirtyTwoDots) {
    Sheet(UserSurfaces[20], 1, 128, 480);
    Sheet(UserSurfaces[21], 2, 128, 480);
    // Pictures 64 and 65 start filled with id 3, so the final check shows PrepareShotSheets clears
    // them instead of drawing over what was there.
    Sheet(UserSurfaces[64], 3, 256, 960);
    Sheet(UserSurfaces[65], 3, 256, 960);
    PrepareShotSheets();
    // The pixel at (0, 0) lies in the margin outside every cell and is taken as the cleared colour
    // for the gap checks.
    const std::uint32_t empty = PixelAt(&UserSurfaces[64], 0, 0);
    struct Case {
        int x, y;
        std::uint32_t sheet64, sheet65;
    };
    // Cell (k, c) of the shot picture lands at (8 + 32k, 8 + 32c).
    const Case cases[] = {
        {8, 8, 1u << 20 | 0, 2u << 20 | 0},
        {8 + 32 * 7 + 15, 8 + 32 * 29 + 15, 1u << 20 | 127 << 10 | 479, 2u << 20 | 127 << 10 | 479},
        {8 + 32 * 3 + 2, 8 + 32 * 5 + 9, 1u << 20 | 50 << 10 | 89, 2u << 20 | 50 << 10 | 89},
    };
    // Cells are 16 x 16: source (16k + dx, 16c + dy) lands at (8 + 32k + dx, 8 + 32c + dy), so 8 x
    // 30 cells of a 128 x 480 sheet fill 256 x 960 exactly. The second case is source (127, 479),
    // the last dot of cell (7, 29); the third is source (50, 89), dot (2, 9) of cell (3, 5).
    for (const Case& c : cases) {
        // Alpha is masked off; only the id and position bits are compared.
        EXPECT_EQ(PixelAt(&UserSurfaces[64], c.x, c.y) & 0xFFFFFF, c.sheet64) << c.x << "," << c.y;
        EXPECT_EQ(PixelAt(&UserSurfaces[65], c.x, c.y) & 0xFFFFFF, c.sheet65) << c.x << "," << c.y;
    }
    // (7, 8) is just left of the first cell, (24, 8) just right of it (8 + 16), (8, 24) just below
    // it, and (255, 959) is the picture's last dot, in the bottom-right margin.
    for (auto [x, y] : {std::pair{7, 8}, {24, 8}, {8, 24}, {255, 959}}) {
        EXPECT_EQ(PixelAt(&UserSurfaces[64], x, y), empty) << x << "," << y;
        EXPECT_EQ(PixelAt(&UserSurfaces[65], x, y), empty) << x << "," << y;
    }
    // The cleared colour must differ from the id-3 fill, otherwise the gap checks could pass on
    // pictures that were never cleared.
    EXPECT_NE(empty & 0xFFFFFF, 3u << 20);
}

// A list holding only entry 0 loads nothing, because entry 0 is skipped; with three entries,
// entries 1 and 2 give four pictures each, eight in all.
TEST_P(StagePicturesTest, ExclusiveBitmapsFourPerEntryFromEntryOne) {
    render_test::WritePicture("giant.bmp", render_test::Gradient(128, 64), 24);
    Database.m_vCharaExcBmp.assign(1, cEdCharaExcBmp());
    LoadExclusiveBitmaps();
    EXPECT_TRUE(Off_CharaBmp.empty());

    Database.m_vCharaExcBmp.assign(3, cEdCharaExcBmp());
    Database.m_vCharaExcBmp[1].m_strFile = "giant.bmp";
    Database.m_vCharaExcBmp[1].m_nGiant = 1;
    Database.m_vCharaExcBmp[1].m_nGiantSize = 2;
    Database.m_vCharaExcBmp[2].m_strFile = "absent.bmp";
    LoadExclusiveBitmaps();
    ASSERT_EQ(Off_CharaBmp.size(), 8u);
    ASSERT_EQ(Off_CharaBmpParam.size(), 8u);
    const int mirror[4] = {0, 64, 0, 64};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(Off_CharaBmp[k].nWidth, 128) << k;
        // For entry 1 (128 dots wide, m_nGiantSize 2) the odd places carry a mirror width of 64
        // and the even places 0.
        EXPECT_EQ(Off_CharaBmpParam[k].nMirrorWidth, mirror[k]) << k;
        EXPECT_EQ(Off_CharaBmpParam[4 + k].nMirrorWidth, k % 2 ? 32 : 0) << k;
        // The missing file still takes its four places, with no surface under either back end and
        // a mirror width of 32 on the odd places, so entry n keeps starting at 4 (n - 1).
        EXPECT_FALSE(Off_CharaBmp[4 + k].lpDT || Off_CharaBmp[4 + k].lpDD) << k;
    }
    EXPECT_NE(Report().find("専用bmp absent.bmp 読み込み失敗！"), std::string::npos) << Report();
}

// Character drawing finds each entry's pictures where the loader put them:
// entry n's pair starts at 4 (n - 1), the second set's two places further.
TEST_P(StagePicturesTest, CharacterDrawingFindsEachEntrysPictures) {
    // Both entries name the same file, so each gets its own four pictures and only the place of a
    // pair tells them apart.
    render_test::WritePicture("plain.bmp", render_test::Gradient(64, 32), 24);
    Database.m_vCharaExcBmp.assign(3, cEdCharaExcBmp());
    Database.m_vCharaExcBmp[1].m_strFile = "plain.bmp";
    Database.m_vCharaExcBmp[2].m_strFile = "plain.bmp";
    LoadExclusiveBitmaps();
    ASSERT_EQ(Off_CharaBmp.size(), 8u);
    // CharaDrawTargets and the stretch setting are globals that UpdateDrawTargets and the loop
    // change; both are put back at the end.
    const cCharaDrawTargets savedTargets = CharaDrawTargets;
    const std::int32_t savedStretch = IniData.DD_VideoStretch;
    cChara facingRight;
    facingRight.m_nDirection = 1;
    struct Case {
        int stretch, entry;
        std::size_t first;  // the picture for the facing; its mirror follows
    };
    const bool d3d = GetParam() == 1;
    // With stretch 0 both back ends use the first pair of an entry; with stretch 1 only Direct3D
    // moves two places on, so entry 2 gives 4, or 6 under Direct3D.
    const Case cases[] = {
        {0, 1, 0}, {0, 2, 4}, {1, 1, d3d ? 2u : 0u}, {1, 2, d3d ? 6u : 4u},
    };
    for (const Case& c : cases) {
        IniData.DD_VideoStretch = c.stretch;
        UpdateDrawTargets();
        cGraphicSource src;
        SelectGraphicCell(src, 1, 4, c.entry, 0, &facingRight, 0);
        EXPECT_EQ(src.surface[0], &Off_CharaBmp[c.first]) << c.stretch << " " << c.entry;
        EXPECT_EQ(src.surface[1], &Off_CharaBmp[c.first + 1]) << c.stretch << " " << c.entry;
    }
    // Entry 0 has no exclusive picture, so both surfaces stay null.
    cGraphicSource unused;
    SelectGraphicCell(unused, 1, 4, 0, 0, &facingRight, 0);
    EXPECT_EQ(unused.surface[0], nullptr);
    EXPECT_EQ(unused.surface[1], nullptr);
    IniData.DD_VideoStretch = savedStretch;
    CharaDrawTargets = savedTargets;
}

// BackEndName from the draw fixture names each case after its back end.
INSTANTIATE_TEST_SUITE_P(BackEnds, StagePicturesTest, ::testing::Values(1, 0), BackEndName);

}  // namespace

namespace {

// The renderer made with the game's picture table, as the player makes it.
class StagePictureLoadTest : public render_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        W = 640;
        H = 480;
        client = RECT{0, 0, 640, 480};
        ResetPictureList();
        // Back end 0, DirectDraw only, with the table just reset by ResetPictureList.
        ASSERT_TRUE(DDInit(0, window, W, H, 32, 0, 1, 1, 60, 0, UserSurfaces, PictureList, kPictureCount, 0));
    }
    void TearDown() override {
        // Releases every UserSurfaces entry, not only the first kPictureCount.
        for (DDSURFACEDATA& sd : UserSurfaces) DDReleaseSurface(&sd);
        ResetPictureList();
        RenderTest::TearDown();
    }
};

TEST_F(StagePictureLoadTest, MissingBackgroundIsReportedAndTheStageGoesOn) {
    render_test::WritePicture("sky.bmp", render_test::Gradient(32, 16), 24);
    const char* names[8] = {"sky.bmp", "lost.bmp", "", "", "", "", "", ""};
    // Pictures 56 to 63 take the eight layer names: one existing file, one missing file, then six
    // empty names.
    for (int j = 0; j < 8; ++j) DDCopyName(PictureList[56 + j].szFileName, names[j]);
    // A missing layer picture does not make LoadStagePictures fail.
    EXPECT_TRUE(LoadStagePictures(true));
    EXPECT_EQ(UserSurfaces[56].nWidth, 32);
    // The missing picture has no surface, or one without pixels.
    EXPECT_TRUE(!UserSurfaces[57].lpDD || !UserSurfaces[57].lpDD->lpSurface);
    const std::string report = Report();
    EXPECT_NE(report.find("lost.bmp の読み込みに失敗！"), std::string::npos) << report;
    // A layer without a picture is no failure.
    const std::string failure = "の読み込みに失敗！";
    const std::size_t first = report.find(failure);
    // A second failure line would mean an empty name had been reported.
    EXPECT_EQ(report.find(failure, first + failure.size()), std::string::npos) << report;
    // A picture that loads is not mentioned in the report at all.
    EXPECT_EQ(report.find("sky.bmp"), std::string::npos) << report;
}

// The four pictures of a character sheet under either back end: three are
// copies of the first, and only a sheet that is missing is reported.
class StageSheetCopiesTest : public render_test::RenderTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        W = 640;
        H = 480;
        client = RECT{0, 0, 640, 480};
        ResetPictureList();
        // Every stage picture gets the name "E" and an 8 x 8 size before the test sets real names
        // on the sheets it uses.
        for (int number : StagePictureNumbers()) {
            DDCopyName(PictureList[number].szFileName, "E");
            PictureList[number].nWidth = PictureList[number].nHeight = 8;
        }
        LinkSurfaceAliases();
        ASSERT_TRUE(DDInit(GetParam(), window, W, H, 32, 0, 1, 1, 60, 0, UserSurfaces, PictureList, kPictureCount, 0));
    }
    void TearDown() override {
        for (DDSURFACEDATA& sd : UserSurfaces) DDReleaseSurface(&sd);
        ResetPictureList();
        RenderTest::TearDown();
    }
};

TEST_P(StageSheetCopiesTest, ALoadedSheetAndItsCopiesAreNotReported) {
    std::filesystem::create_directory("bmp");
    render_test::WritePicture("bmp/Sheet2.bmp", render_test::Gradient(64, 32), 24);
    // Pictures 6, 7, 24 and 25 name one existing sheet; 8, 9, 26 and 27 name one that does not
    // exist.
    for (int number : {6, 7, 24, 25}) DDCopyName(PictureList[number].szFileName, "bmp\\Sheet2.bmp");
    for (int number : {8, 9, 26, 27}) DDCopyName(PictureList[number].szFileName, "bmp\\Sheet3.bmp");
    ASSERT_TRUE(LoadStagePictures(false));
    const std::string report = Report();
    // Although four pictures name Sheet2, no line mentions it.
    EXPECT_EQ(report.find("Sheet2"), std::string::npos) << report;
    // The missing sheet: one line for each of its four pictures.
    std::size_t lines = 0;
    // Counts every occurrence by searching again from one past the last match.
    for (std::size_t at = report.find("bmp\\Sheet3.bmp の読み込みに失敗！"); at != std::string::npos;
         at = report.find("bmp\\Sheet3.bmp の読み込みに失敗！", at + 1))
        ++lines;
    EXPECT_EQ(lines, 4u) << report;

    // The mirrored copy draws the sheet's cell turned left to right.
    DDFillRect(&BackBuffer, 0, 0, 640, 480, 0);
    // Picture 6 is drawn at x 0 and its copy, picture 7, at x 100, both 32 x 32 from the cell at
    // (0, 0).
    DDBlt(&BackBuffer, 0, 0, 32, 32, &UserSurfaces[6], 0, 0, 0);
    DDBlt(&BackBuffer, 100, 0, 32, 32, &UserSurfaces[7], 0, 0, 0);
    for (int y : {0, 13, 31})
        for (int x : {0, 5, 31}) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            // Column x of the copy must equal column 31 - x of the original.
            EXPECT_EQ(render_test::PixelAt(&BackBuffer, 100 + x, y) & 0xFFFFFF,
                      render_test::PixelAt(&BackBuffer, 31 - x, y) & 0xFFFFFF);
        }
    // The gradient changes from left to right, so the mirror check cannot pass on a flat picture.
    EXPECT_NE(render_test::PixelAt(&BackBuffer, 0, 0) & 0xFFFFFF, render_test::PixelAt(&BackBuffer, 31, 0) & 0xFFFFFF);
}

// Names each case "Direct3D" or "DirectDraw" from its parameter.
INSTANTIATE_TEST_SUITE_P(BackEnds, StageSheetCopiesTest, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param ? "Direct3D" : "DirectDraw"; });

}  // namespace
