/*
 * Checks how a stage scene draws a frame, under both back ends. Each test picture is filled so
 * that every pixel encodes its picture id and source point, so one back-buffer read shows what was
 * drawn and from where. The fixture saves the global stage, system, save and draw-target data,
 * builds the sheets, installs a scene scrolled to (340, 330), and restores everything in TearDown.
 * Each test then adds blocks, shots, pictures or items, calls Draw and compares chosen pixels with
 * the expected sheet point, tile or colour 16.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/renderer.h"
#include "game/records/database.h"
#include "game/records/stage_data.h"
#include "game/scenes/stage_scene.h"
#include "game/state/save_data.h"
#include "game/world/chara_draw.h"
#include "game/world/shot.h"
#include "stage_draw_fixture.h"

using namespace stage_draw_test;

namespace {

// Picture `id`: every pixel names the picture and its place.
constexpr std::uint32_t Id(int id, int x, int y) { return static_cast<std::uint32_t>(id << 20 | x << 10 | y); }

// Ids painted into the sheets by Sheet; user surface 43 is painted with id 4 directly, which the
// mark check reads.
enum : int { kBlockSheet = 1, kShotSheet = 2, kStatusSheet = 5, kSystemSheet = 6, kDigitSheet = 7, kTile = 8 };

// Fixture over StageRenderTest; every test runs once per back end through the instantiation below.
class StageDrawTest : public StageRenderTest {
protected:
    // Globals are copied before any change, so TearDown can put back whatever a test altered.
    void SetUp() override {
        StageRenderTest::SetUp();
        savedStage = CurrentStage;
        savedSystem = SystemData;
        savedSave = SaveData;
        savedTargets = CharaDrawTargets;
        // Surfaces 20 and 21 both carry kShotSheet, so a shot pixel reads the same whichever of
        // the two is used.
        Sheet(2, kBlockSheet, 480, 480);
        Sheet(20, kShotSheet, 128, 480);
        Sheet(21, kShotSheet, 128, 480);
        Sheet(43, 4, 480, 480);
        Sheet(47, kStatusSheet, 640, 20);
        Sheet(50, kSystemSheet, 128, 192);
        Sheet(52, kDigitSheet, 320, 192);
        Sheet(56, kTile, 64, 64);
        UpdateDrawTargets();
        scene = std::make_unique<cStageScene>();
        // SetWorldStage hands back the previous stage, which TearDown reinstalls.
        before = SetWorldStage(scene.get());
        // Both axes get the same 2000 limits, so the positions set below lie within them.
        for (cScroll* s : {&scene->m_ScrollX, &scene->m_ScrollY})
            s->m_nScrollMax = s->m_nLimitMax = s->m_nStageSize = 2000;
        scene->m_ScrollX.m_dPos = 340;
        scene->m_ScrollY.m_dPos = 330;
        // Row shift 6 means 64 cells per row, matching the indexing in Cell; the vector then holds
        // 64 by 40 cells.
        scene->m_ScrollX.m_nRowShift = 6;
        scene->m_vBlocks.assign(64 * 40, cEdBlock());
        // The default is the play state with no time limit, one background layer scrolling 1:1
        // with the view, depth on, and no status window; tests opt into the rest.
        scene->m_nState = cStageScene::kStatePlay;
        scene->m_bNoTimeLimit = 1;
        cEdBackground layer;
        layer.m_dScrollRatioX = layer.m_dScrollRatioY = 1.0;
        CurrentStage.m_vBackground = {layer};
        CurrentStage.m_bDepth = 1;
        CurrentStage.m_bStatusWindow = 0;
        CurrentStage.m_bTimeLimit = 0;
    }
    void TearDown() override {
        // The previous world stage is reinstalled before the scene is freed, so the global never
        // names a destroyed scene.
        SetWorldStage(before);
        scene.reset();
        CharaDrawTargets = savedTargets;
        SaveData = savedSave;
        SystemData = savedSystem;
        CurrentStage = savedStage;
        StageRenderTest::TearDown();
    }
    // Creates a w by h surface in the numbered slot and writes Id(id, x, y) into each pixel. A
    // failed ASSERT only returns from this helper.
    static void Sheet(int number, int id, int w, int h) {
        DDSURFACEDATA& sd = UserSurfaces[number];
        ASSERT_TRUE(DDCreateSurface(&sd, w, h, 1, 0, 0, nullptr, 0));
        cSurfaceLock lock;
        ASSERT_TRUE(lock.Lock(&sd));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) lock.Bits32()[y * lock.Pitch() + x] = 0xFF000000u | Id(id, x, y);
    }
    // The tiled background at a screen point (scroll 340, 330 less the
    // 10-cell margins: offsets 20, 10).
    static std::uint32_t Tile(int x, int y) { return Id(kTile, (x + 20) % 64, (y + 10) % 64); }
    // With 32-dot cells, cell (11, 11) sits at stage (352, 352), which is screen (12, 22) after
    // scrolling by (340, 330).
    cEdBlock& Cell(int col, int row) { return scene->m_vBlocks[static_cast<std::size_t>((row << 6) + col)]; }
    // Spawns a shot with the given graphic and z order at stage (440, 430), which is screen (100,
    // 100).
    void AddShot(int graphic, int layer) {
        cEdShot r;
        r.m_cForceAsUser = 0;
        r.m_nGraphic = static_cast<std::int16_t>(graphic);
        r.m_cZOrder = static_cast<std::int8_t>(layer);
        ShotSpawnParams p;
        p.nX = 440;  // screen (100, 100)
        p.nY = 430;
        cShot s;
        s.Setup(1, nullptr, kShotObjectKind, r, p);
        AddShot(s);
    }
    void AddShot(const cShot& s) { ::AddShot(scene->m_Shots, s); }
    // The argument set every play-state test uses; the pause and picture tests pass their own.
    void DrawPlay() { scene->Draw(1, 1, 1, 0); }

    std::unique_ptr<cStageScene> scene;
    cWorldStage* before = nullptr;
    cStageData savedStage;
    cSystemData savedSystem;
    cSaveData savedSave;
    cCharaDrawTargets savedTargets;
};

// Block (11, 11) spans screen 12..43 by 22..53. The transparent cell at column 12 shows the tile
// at (50, 30). Column 13 starts at x 76, where its mark is drawn. The digits 1 and 3 of time 123
// are 64 dots apart on screen and in the digit sheet.
TEST_P(StageDrawTest, FrameOfBackgroundBlocksShotsAndTimeLimit) {
    Cell(11, 11).m_nGraphicNo = 1;  // cell (0, 32) of the block picture
    Cell(12, 11).m_nGraphicNo = 16;
    Cell(12, 11).m_cTransparent = 1;
    Cell(13, 11).m_nGraphicNo = 2;
    Cell(13, 11).m_cFront = 1;
    Cell(13, 11).m_cMarkDisp = 1;
    Cell(13, 11).m_nMarkNo = 16;  // mark cell (32, 32)
    AddShot(0, 5);
    AddShot(1, 2);
    CurrentStage.m_bTimeLimit = 1;
    scene->m_bNoTimeLimit = 0;
    scene->m_nTime = 123;
    DrawPlay();
    struct Case {
        const char* what;
        int x, y;
        std::uint32_t want;
    };
    const Case cases[] = {
        {"background", 0, 0, Tile(0, 0)},
        {"background far corner", 639, 479, Tile(639, 479)},
        {"block top left", 12, 22, Id(kBlockSheet, 0, 32)},
        {"block bottom right", 43, 53, Id(kBlockSheet, 31, 63)},
        {"transparent block", 50, 30, Tile(50, 30)},
        {"front block under its mark", 76, 22, Id(4, 32, 32)},
        {"layer 5 shot over layer 2", 100, 100, Id(kShotSheet, 0, 0)},
        {"time limit digit 1", 275, 28, Id(kDigitSheet, 35, 164)},
        {"time limit digit 3", 339, 28, Id(kDigitSheet, 99, 164)},
    };
    for (const Case& c : cases) EXPECT_EQ(Back(c.x, c.y), c.want) << c.what;
}

// Z orders 7, 0, 8 and -1: only layers 0 to 7 are drawn, so layer 7 (row 0) lies on top. Moving it
// to 9 leaves layer 0 (row 16), and with every shot at 8 only the tile remains.
TEST_P(StageDrawTest, WithDepthOnlyLayersZeroToSevenDrawInLayerOrder) {
    // Graphics 0 to 3 are rows 0, 16, 32 and 48 of the shot picture.
    AddShot(0, 7);
    AddShot(1, 0);
    AddShot(2, 8);
    AddShot(3, -1);
    DrawPlay();
    EXPECT_EQ(Back(100, 100), Id(kShotSheet, 0, 0));
    scene->m_Shots.m_lShots.front().m_Shot.m_cZOrder = 9;
    DrawPlay();
    EXPECT_EQ(Back(100, 100), Id(kShotSheet, 0, 16));
    for (cShot& shot : scene->m_Shots.m_lShots) shot.m_Shot.m_cZOrder = 8;
    DrawPlay();
    EXPECT_EQ(Back(100, 100), Tile(100, 100));
}

// Without depth the later shot, graphic 1, covers the first despite its lower layer.
TEST_P(StageDrawTest, WithoutDepthShotsDrawInListOrder) {
    CurrentStage.m_bDepth = 0;
    AddShot(0, 5);
    AddShot(1, 2);
    DrawPlay();
    EXPECT_EQ(Back(100, 100), Id(kShotSheet, 0, 16));
}

// Palette entry 16 is set to 0x102030 by the fixture, which kColour16 matches.
TEST_P(StageDrawTest, NoShownBackgroundClearsToColour16) {
    CurrentStage.m_vBackground[0].m_bShowAtStart = 0;
    DrawPlay();
    EXPECT_EQ(Back(0, 0), kColour16);
    EXPECT_EQ(Back(639, 479), kColour16);
}

// The front colour layer is drawn after the block at (12, 22) and replaces it.
TEST_P(StageDrawTest, ColourLayerInFrontCoversTheObjects) {
    cEdBackground front;
    front.m_bFront = 1;
    front.m_bByColour = 1;
    front.m_nColour = 16;
    CurrentStage.m_vBackground.push_back(front);
    Cell(11, 11).m_nGraphicNo = 1;
    DrawPlay();
    EXPECT_EQ(Back(12, 22), kColour16);
}

TEST_P(StageDrawTest, PauseWithPlacementsHiddenDrawsOnlyBackgrounds) {
    SystemData.m_bHidePlacedInPause = 1;
    scene->m_nState = cStageScene::kStatePause;
    Cell(11, 11).m_nGraphicNo = 1;
    CurrentStage.m_bTimeLimit = 1;
    scene->m_bNoTimeLimit = 0;
    scene->m_nTime = 123;
    // With the first argument 0, neither the block nor the time limit appears, only the tile.
    scene->Draw(0, 1, 0, 1);
    EXPECT_EQ(Back(12, 22), Tile(12, 22));
    EXPECT_EQ(Back(275, 28), Tile(275, 28));
    // Drawing everything (the overlays of the pause state) shows them.
    scene->Draw(1, 1, 0, 1);
    EXPECT_EQ(Back(12, 22), Id(kBlockSheet, 0, 32));
}

// Speed 5 moves the offset to -5, and it wraps to 59. At x 49 the column is (20 + 59 + 49) mod 64
// = 0.
TEST_P(StageDrawTest, AutoScrolledLayerWrapsItsOffset) {
    CurrentStage.m_vBackground[0].m_bAutoScrollX = 1;
    CurrentStage.m_vBackground[0].m_dAutoSpeedX = 5;
    DrawPlay();
    // Offset -5 wraps to 59: the source column is (20 + 59) mod 64 = 15.
    EXPECT_EQ(CurrentStage.m_vBackground[0].m_dAutoOffsetX, 59.0);
    EXPECT_EQ(Back(0, 0), Id(kTile, 15, 10));
    EXPECT_EQ(Back(49, 0), Id(kTile, 0, 10));
    // Paused, the layers stand still.
    scene->m_nState = cStageScene::kStatePause;
    // In the pause state the offset stays at 59 after another draw.
    scene->Draw(1, 1, 0, 0);
    EXPECT_EQ(CurrentStage.m_vBackground[0].m_dAutoOffsetX, 59.0);
}

// Item x positions: 52, then 52 + 64 + 52 = 168, 168 + 64 + 52 = 284, 284 + 66 + 52 = 402, 402 +
// 66 + 52 = 520.
TEST_P(StageDrawTest, StatusBarSpreadsTheItemsEvenly) {
    CurrentStage.m_bStatusWindow = 1;
    for (cSysStatusItem& item : SystemData.m_vStatusItems) {
        item.m_bShow = 1;
        item.m_bSymbol = 1;
        item.m_nDigits = 3;
        item.m_bShowNumber = 0;
    }
    // HP 2 of 10 falls within warning level 3, so the HP bar is read from the low-fill row, 165.
    // SP 4 of 4 fills all 50 dots on row 149.
    SystemData.m_vStatusItems[2].m_nWarnUnit = 0;
    SystemData.m_vStatusItems[2].m_nWarnLevel = 3;
    auto player = std::make_unique<cPlayer>();
    player->m_Chara.m_nHP = 10;
    player->m_nHp = 2;
    player->m_Chara.m_nSP = 4;
    player->m_nSp = 4;
    scene->m_vPlayers.push_back(std::move(player));
    // Widths 64, 64, 66, 66, 64: gap (638 - 324) / 6 = 52.
    DrawPlay();
    struct Case {
        const char* what;
        int x, y;
        std::uint32_t want;
    };
    const Case cases[] = {
        {"bar", 10, 1, Id(kStatusSheet, 10, 1)},
        {"world score icon", 52, 3, Id(kSystemSheet, 0, 32)},
        {"score icon", 168 + 15, 3 + 15, Id(kSystemSheet, 31, 47)},
        {"HP icon", 284, 3, Id(kSystemSheet, 32, 32)},
        {"HP low fill (10 of 50 dots)", 305, 8, Id(kSystemSheet, 5, 165)},
        {"HP frame past the fill", 320, 8, Id(kSystemSheet, 20, 133)},
        {"SP icon", 402, 3, Id(kSystemSheet, 48, 32)},
        {"SP full fill", 418 + 49, 8, Id(kSystemSheet, 64 + 49, 149)},
        {"lives icon", 520, 3, Id(kSystemSheet, 64, 32)},
    };
    for (const Case& c : cases) EXPECT_EQ(Back(c.x, c.y), c.want) << c.what;
}

// The effect moves the stage image 100 dots right, so the block drawn at 12 appears at 112 with
// colour 16 to its left. The time-limit digit stays at x 275.
TEST_P(StageDrawTest, ScreenEffectLeavesTheStatusAndTimeLimitInPlace) {
    Database.m_vScrEffect.assign(2, cEdScrEffect());
    Database.m_vScrEffect[1].m_nKind = 1;
    const std::int32_t params[5] = {10, 100, 0, 100, 0};
    std::copy(params, params + 5, Database.m_vScrEffect[1].m_nParam);
    scene->m_ScrEffect.Init(1, 0);
    Cell(11, 11).m_nGraphicNo = 1;
    CurrentStage.m_bTimeLimit = 1;
    scene->m_bNoTimeLimit = 0;
    scene->m_nTime = 123;
    DrawPlay();
    EXPECT_EQ(Back(112, 22), Id(kBlockSheet, 0, 32));
    EXPECT_EQ(Back(99, 22), kColour16);
    EXPECT_EQ(Back(275, 28), Id(kDigitSheet, 35, 164));
    // Database is not restored by TearDown, so the test empties the effect list itself.
    Database.m_vScrEffect.clear();
}

// Parameter 1 runs Direct3D and 0 runs DirectDraw, named by BackEndName.
INSTANTIATE_TEST_SUITE_P(BackEnds, StageDrawTest, ::testing::Values(1, 0), BackEndName);

}  // namespace

namespace {

// A 32 by 32 picture placed over block (11, 11) in layer 0 and in layer 1. Two draws leave it in
// the list; the next removes it, uncovering the block.
TEST_P(StageDrawTest, PicturesDrawOnTheirSideAndLeaveWhenTheirTimeIsUp) {
    Sheet(3, 9, 32, 32);  // the picture's bitmap
    Cell(11, 11).m_nGraphicNo = 1;
    for (int layer : {0, 1}) {
        cPicture picture;
        picture.m_nPlacement = kPlaceScreenTopLeft;
        picture.m_nUnit = 1;
        picture.m_nX = 12;
        picture.m_nY = 22;
        picture.m_nWidth = picture.m_nHeight = 32;
        picture.m_nLayer = layer;
        picture.m_nTimeKind = kShowForTime;
        picture.m_nFrames = 1;
        picture.m_pSurface = &UserSurfaces[3];
        scene->m_lPictures = {picture};
        // Frozen frames do not count its time.
        scene->Draw(1, 1, 0, 0);
        scene->Draw(1, 0, 0, 0);
        // Behind the blocks the block covers it; in front it covers the block.
        EXPECT_EQ(Back(12, 22), layer ? Id(9, 0, 0) : Id(kBlockSheet, 0, 32)) << layer;
        EXPECT_EQ(Back(43, 53), layer ? Id(9, 31, 31) : Id(kBlockSheet, 31, 63)) << layer;
        EXPECT_EQ(scene->m_lPictures.size(), 1u);
        scene->Draw(1, 0, 0, 0);
        EXPECT_TRUE(scene->m_lPictures.empty()) << layer;
        EXPECT_EQ(Back(12, 22), Id(kBlockSheet, 0, 32));
    }
    // Leaves no picture pointing at the slot-3 surface when the fixture releases every surface.
    scene->m_lPictures.clear();
}

// Parameters 255, 0, 0 and 100 give pure red at 100 %, which is what the Direct3D case reads back.
TEST_P(StageDrawTest, ColourCommandTintsTheFinishedFrame) {
    cEdCmd cmd;
    cmd.m_vnParam = {255, 0, 0, 100, 0, 0, 0, 0};
    scene->StartColourEffect(cmd);
    DrawPlay();
    // Direct3D covers the frame with the colour at 100 %; 32-bit DirectDraw
    // drops the effect.
    EXPECT_EQ(Back(0, 0), GetParam() ? 0xFF0000u : Tile(0, 0));
    EXPECT_EQ(Back(639, 479), GetParam() ? 0xFF0000u : Tile(639, 479));
}

// Layers are numbered from 1: 1 gives the first layer's flag, while 0 and 2 fall outside the
// single layer. Clearing the flag through the pointer hides the layer on the next draw.
TEST_P(StageDrawTest, BackgroundShownNamesTheWorkingStagesLayers) {
    EXPECT_EQ(scene->BackgroundShown(1), &CurrentStage.m_vBackground[0].m_bShowAtStart);
    EXPECT_EQ(scene->BackgroundShown(0), nullptr);
    EXPECT_EQ(scene->BackgroundShown(2), nullptr);
    *scene->BackgroundShown(1) = 0;
    DrawPlay();
    EXPECT_EQ(Back(5, 5), kColour16);
}

}  // namespace

namespace {

TEST_P(StageDrawTest, ItemsOnTheScreenAndNotCarriedAreDrawn) {
    // Source 0 with graphic 3 draws from the block sheet, at cell (0, 96).
    cEdItem entry;
    entry.m_cGraphicSrc = 0;
    entry.m_nGraphicNo = 3;  // block picture cell (0, 96)
    struct Case {
        const char* what;
        int onScreen, carried;
        bool drawn;
    };
    const Case cases[] = {{"shown", 1, 0, true}, {"off screen", 0, 0, false}, {"carried", 1, 1, false}};
    for (const Case& c : cases) {
        scene->m_lItems.clear();
        scene->m_lItems.emplace_back();
        cItem& item = scene->m_lItems.back();
        item.Setup(1, entry, 0);
        // The item's picture sits 2 dots up and left of its position.
        item.m_dX = 482;  // screen (140, 22)
        item.m_dY = 354;
        item.m_bOnScreen = c.onScreen;
        item.m_bCarried = c.carried;
        DrawPlay();
        // Only an item that is on screen and not carried covers the tile at both corners of its
        // 32-dot picture.
        EXPECT_EQ(Back(140, 22), c.drawn ? Id(kBlockSheet, 0, 96) : Tile(140, 22)) << c.what;
        EXPECT_EQ(Back(171, 53), c.drawn ? Id(kBlockSheet, 31, 127) : Tile(171, 53)) << c.what;
    }
}

}  // namespace
