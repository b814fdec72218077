/*
 * Checks the engine's blits, fills and text drawing against small pictures whose pixel values
 * encode their own coordinates, so each expected target pixel can be worked out from where it came
 * from. BlitTest runs each of its cases on the three back ends listed in Setup. It writes an 8 x 4
 * source bitmap, loads it as a surface and creates a 6 x 5 target, which Clear floods with kBack
 * so untouched pixels read 0x777777. BatchTest loads two one-pixel pictures and reads draw order
 * back from which colour ends on top of a shared back-buffer pixel. The remaining tests build
 * their own surfaces on RenderTest and release them before returning.
 */
#include "render_fixture.h"

using namespace render_test;

namespace {

// Each back end in its ways of holding a target: the GPU path (render
// targets), the software path (system memory) and DirectDraw.
struct Setup {
    const char* name;
    // Passed to Init; 0 runs the DirectDraw path, whose instance also passes 0 as memoryKind.
    int useD3D;
    int memoryKind;  // of source and target under Direct3D
};

// Lets gtest print a parameter by its name in messages instead of dumping its bytes.
void PrintTo(const Setup& s, std::ostream* os) { *os << s.name; }

class BlitTest : public RenderTest, public ::testing::WithParamInterface<Setup> {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A failed start is a fatal failure in SetUp, so gtest does not run the test body.
        ASSERT_TRUE(Init(GetParam().useD3D, 32, 1));
        // Magenta is the transmit colour, and the source pixel set at (1, 0) below holds it.
        DDSetTransmit(255, 0, 255);
        // Source: 8 x 4, pixel (x, y) = colour 0x10*x + y, the transmit colour at (1, 0).
        Picture pic{8, 4, std::vector<std::uint32_t>(32)};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) pic.At(x, y) = Colour(x, y);
        pic.At(1, 0) = 0xFF00FF;
        WritePicture("src.bmp", pic, 24);
        // The third argument 1 matches the load of the colour-keyed source in
        // WholeCopiesFromColourKeyedSourcesClearTheirRectangleFirst.
        ASSERT_EQ(DDCreateSurfaceFromFile(&src, "src.bmp", 1, 32, 0, GetParam().memoryKind, nullptr, 0, 0, 0, 0), 0);
        // The 6 x 5 target is smaller than the source, so copies run off its edges.
        ASSERT_TRUE(DDCreateSurface(&dst, 6, 5, 1, 0, GetParam().memoryKind, nullptr, 0));
        Clear();
    }
    void TearDown() override {
        // Both surfaces are released before the base class tears down, reversing SetUp.
        DDReleaseSurface(&src);
        DDReleaseSurface(&dst);
        RenderTest::TearDown();
    }
    // Coordinates are packed into the low byte, with a fixed 0x10 in the upper bytes: Colour(4, 1)
    // = 0x101041. No pixel of the 8 x 4 picture comes out as magenta.
    static std::uint32_t Colour(int x, int y) { return static_cast<std::uint32_t>(0x101000 + 0x10 * x + y); }
    void Clear() {
        cSurfaceLock lock;
        // A failed lock returns from Clear only; the calling test carries on.
        ASSERT_TRUE(lock.Lock(&dst));
        for (int y = 0; y < lock.Height(); ++y)
            for (int x = 0; x < lock.Width(); ++x) lock.Bits32()[y * lock.Pitch() + x] = kBack;
    }
    // The target's pixels as source colours: 'x,y' codes, "." for untouched, "T" for transparent.
    std::uint32_t At(int x, int y) { return PixelAt(&dst, x, y) & 0xFFFFFF; }
    // Opaque grey; checks compare it with the alpha byte masked off, 0x777777, as At does.
    static constexpr std::uint32_t kBack = 0xFF777777;
    // Filled by each SetUp and released in TearDown; every test of the suite draws from src into
    // dst.
    DDSURFACEDATA src, dst;
};

// Each case runs a rectangle off a different edge of the target, and every one of the 30 target
// pixels is checked against the clipped copy.
TEST_P(BlitTest, PlainCopiesClipAtEveryEdge) {
    struct Case {
        // Target rectangle x, y, w, h and the source corner sx, sy it starts from.
        int x, y, w, h, sx, sy;
    };
    // Case one runs off the left edge: target columns -2..1 clip to 0..1, and target (0, 0) reads
    // source (2 + 0 + 2, 1) = (4, 1). The last case covers the target from (-1, -1), so target row
    // y reads source row y + 1, and rows 3 and 4 fall past the source's 4 rows and keep kBack.
    const Case cases[] = {{-2, 0, 4, 2, 2, 1}, {4, 1, 4, 2, 0, 2}, {1, -3, 3, 4, 4, 0}, {2, 3, 3, 4, 3, 0},
                          {-1, -1, 8, 7, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // Every case starts from an all-kBack target, so pixels from the previous case cannot show
        // through.
        Clear();
        DDBlt(&dst, c.x, c.y, c.w, c.h, &src, c.sx, c.sy, 0);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 6; ++x) {
                // The source pixel this target pixel should come from. It is never below sx, sy,
                // because inside requires x and y to be at or past the rectangle's start, so only
                // the far source edges need checking.
                const int sx = c.sx + x - c.x, sy = c.sy + y - c.y;
                const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h && sx < 8 && sy < 4;
                std::uint32_t want = kBack & 0xFFFFFF;
                // With flag 0 the transmit pixel is still special: Direct3D reads it back as 0 in
                // the low 24 bits, while DirectDraw copies the magenta value itself.
                if (inside) want = sx == 1 && sy == 0 ? (GetParam().useD3D ? 0u : 0xFF00FFu) : Colour(sx, sy);
                EXPECT_EQ(At(x, y), want) << x << "," << y;
            }
        }
    }
}

TEST_P(BlitTest, TheTransmitColourIsLeftOutWithFlagOne) {
    // Copies source row 0, columns 0..2, with flag 1. Column 1 is the transmit pixel, so target
    // (1, 0) must keep kBack.
    DDBlt(&dst, 0, 0, 3, 1, &src, 0, 0, 1);
    EXPECT_EQ(At(0, 0), Colour(0, 0));
    EXPECT_EQ(At(1, 0), kBack & 0xFFFFFF);
    EXPECT_EQ(At(2, 0), Colour(2, 0));
}

TEST_P(BlitTest, StretchedCopiesScaleByWholePixels) {
    // Source columns 2..4 and rows 0..1 are drawn into 6 x 4, so each source pixel covers a 2 x 2
    // block. Target (5, 3) reads source (2 + 5 / 2, 3 / 2) = (4, 1).
    DDStretchBlt(&dst, 0, 0, 6, 4, &src, 2, 0, 3, 2, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(At(x, y), Colour(2 + x / 2, y / 2)) << x << "," << y;
}

TEST_P(BlitTest, NegativeSourceSizesMirror) {
    if (!GetParam().useD3D) GTEST_SKIP() << "DirectDraw copies are never mirrored";
    DDStretchBlt(&dst, 0, 0, 4, 2, &src, 6, 0, -4, 2, 0);  // columns 5 down to 2
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(x, 1), Colour(5 - x, 1)) << x;
    Clear();
    DDStretchBlt(&dst, 0, 0, 2, 3, &src, 3, 3, 2, -3, 0);  // rows 2 down to 0
    // Only target column 1 is checked. Source columns 3 and 4 map onto 2 target columns, so column
    // 1 shows source column 4, and target row 0 shows source row 2.
    for (int y = 0; y < 3; ++y) EXPECT_EQ(At(1, y), Colour(4, 2 - y)) << y;
}

// Counts by source, kept while the test runs.
struct CountingTally : engine::BlitTally {
    // The conditional picks the counter to increment: a blit from watched adds to hits, one from
    // any other surface adds to others.
    void Count(const DDSURFACEDATA* from) override { ++(from == watched ? hits : others); }
    // Null until a test sets it, so before that every call counts in others.
    const DDSURFACEDATA* watched = nullptr;
    int hits = 0, others = 0;
};

// A blit counts once when some part of it lands on the target, and not at all when clipping leaves
// nothing.
TEST_P(BlitTest, TheTallyCountsBlitsThatReachTheTarget) {
    struct Case {
        const char* what;
        int x, y, w, h, sw, sh;  // sw 0: a plain blit
        // Expected hits for the case: 0 or 1.
        int counted;
    };
    // Plain cases copy from source (0, 0) with flag 1; stretched ones copy sw x sh from source (2,
    // 0). "Right of the target" starts at x 20, past the 6-wide target.
    const Case cases[] = {{"drawn", 0, 0, 3, 2, 0, 0, 1},          {"clipped, partly drawn", -2, 0, 4, 2, 0, 0, 1},
                          {"right of the target", 20, 0, 3, 2, 0, 0, 0}, {"above it", 0, -4, 3, 2, 0, 0, 0},
                          {"stretched", 0, 0, 6, 4, 3, 2, 1},      {"stretched, below it", 0, 20, 6, 4, 3, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh tally for each case, so counts never carry over.
        CountingTally tally;
        tally.watched = &src;
        engine::SetBlitTally(&tally);
        if (c.sw) DDStretchBlt(&dst, c.x, c.y, c.w, c.h, &src, 2, 0, c.sw, c.sh, 0);
        else DDBlt(&dst, c.x, c.y, c.w, c.h, &src, 0, 0, 1);
        // Uninstalled before tally is destroyed at the end of the iteration.
        engine::SetBlitTally(nullptr);
        EXPECT_EQ(tally.hits, c.counted);
        // Only src is drawn from in the loop, so others must stay 0.
        EXPECT_EQ(tally.others, 0);
    }
    CountingTally tally;
    tally.watched = &src;
    engine::SetBlitTally(&tally);
    // Copying dst into src counts under others: the tally is keyed by the source surface, not the
    // target.
    DDBlt(&src, 0, 0, 2, 2, &dst, 0, 0, 0);  // from another source
    engine::SetBlitTally(nullptr);
    // Drawn after SetBlitTally(nullptr), so neither counter moves.
    DDBlt(&dst, 0, 0, 3, 2, &src, 0, 0, 1);  // no longer counted
    EXPECT_EQ(tally.hits, 0);
    EXPECT_EQ(tally.others, 1);
}

// The prefix is empty and the generator names each instance after Setup::name, so test names end
// in GpuPath, SoftwarePath or DirectDraw.
INSTANTIATE_TEST_SUITE_P(, BlitTest,
                         ::testing::Values(Setup{"GpuPath", 1, DTMEMORYTYPE_VIDEO_RT},
                                           Setup{"SoftwarePath", 1, DTMEMORYTYPE_SYSTEM},
                                           Setup{"DirectDraw", 0, 0}),
                         [](const testing::TestParamInfo<Setup>& info) { return info.param.name; });

// As the expectations show, the aliased surface draws each four-wide cell mirrored. Source x at
// offset o in cell c shows picture column 4c + 3 - o, so source x 4 (cell 1, offset 0) shows
// column 7.
TEST_F(RenderTest, MirrorAliasesDrawTheirCellsFromTheFarEdge) {
    ASSERT_TRUE(Init(1, 32, 1));
    Picture pic = Gradient(8, 1);
    WritePicture("p.bmp", pic, 24);
    DDSURFACEDATA plain, mirrored, target;
    ASSERT_EQ(DDCreateSurfaceFromFile(&plain, "p.bmp", 0, 32, 0, 0, nullptr, 0, 0, 0, 0), 0);
    // Loaded from the same file, passing plain and 4 where the plain load passes nullptr and 0.
    ASSERT_EQ(DDCreateSurfaceFromFile(&mirrored, "p.bmp", 0, 32, 0, 0, &plain, 0, 4, 0, 0), 0);
    mirrored.lpAlias = &plain;
    ASSERT_TRUE(DDCreateSurface(&target, 8, 1, 0, 0, 0, nullptr, 0));
    DDBlt(&target, 0, 0, 4, 1, &mirrored, 4, 0, 0);  // a whole cell
    // Source x 1..2 lies in cell 0 at offsets 1 and 2, giving picture columns 3 - 1 = 2 and 3 - 2
    // = 1.
    DDBlt(&target, 4, 0, 2, 1, &mirrored, 1, 0, 0);  // part of a cell: columns 2 and 1
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(&target, x, 0) & 0xFFFFFF, pic.At(7 - x, 0)) << x;
    EXPECT_EQ(PixelAt(&target, 4, 0) & 0xFFFFFF, pic.At(2, 0));
    EXPECT_EQ(PixelAt(&target, 5, 0) & 0xFFFFFF, pic.At(1, 0));
    // The alias is released before plain, the surface it names.
    DDReleaseSurface(&mirrored);
    DDReleaseSurface(&plain);
    DDReleaseSurface(&target);
}

// A plain flag-0 copy from a colour-keyed source does not leave the old target pixel showing under
// a transparent one. Target (0, 0) starts as 0xFFABCDEF and ends as 0, alpha included.
TEST_F(RenderTest, WholeCopiesFromColourKeyedSourcesClearTheirRectangleFirst) {
    ASSERT_TRUE(Init(1, 32, 1));
    DDSetTransmit(255, 0, 255);
    Picture pic{2, 1, {0xFF00FF, 0x123456}};
    WritePicture("k.bmp", pic, 24);
    DDSURFACEDATA keyed, target;
    ASSERT_EQ(DDCreateSurfaceFromFile(&keyed, "k.bmp", 1, 32, 0, 0, nullptr, 0, 0, 0, 0), 0);
    ASSERT_TRUE(DDCreateSurface(&target, 4, 1, 1, 0, 0, nullptr, 0));
    SetPixelAt(&target, 0, 0, 0xFFABCDEF);
    DDBlt(&target, 0, 0, 2, 1, &keyed, 0, 0, 0);
    EXPECT_EQ(PixelAt(&target, 0, 0), 0u) << "fully transparent, as in the source";
    EXPECT_EQ(PixelAt(&target, 1, 0), 0xFF123456u);
    DDReleaseSurface(&keyed);
    DDReleaseSurface(&target);
}

// Draw order of a batch, read back from which source wins a shared pixel.
class BatchTest : public RenderTest {
protected:
    // Both pictures go through the same file, so each one is loaded before the next write
    // overwrites it.
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_TRUE(Init(1, 32, 1));
        for (int i = 0; i < 2; ++i) {
            // Picture 0 (A) is 0xAA0000 and picture 1 (B) is 0x00BB00.
            Picture p{1, 1, {i == 0 ? 0xAA0000u : 0x00BB00u}};
            WritePicture("b.bmp", p, 24);
            ASSERT_EQ(DDCreateSurfaceFromFile(&pics[i], "b.bmp", 0, 32, 0, 0, nullptr, 0, 0, 0, 0), 0);
        }
    }
    void TearDown() override {
        for (auto& p : pics) DDReleaseSurface(&p);
        RenderTest::TearDown();
    }
    // Draws A at x 0, B at x 0 and A at x 1 into one sorted batch and says which
    // picture ended on top at x 0.
    std::uint32_t TopAfter(DDSURFACEDATA* registered) {
        // 1 asks for a sorted batch.
        DDBeginBatch(1);
        if (registered) DDRegisterBatchTexture(registered);
        DDBlt(&BackBuffer, 0, 0, 1, 1, &pics[0], 0, 0, 0);
        DDBlt(&BackBuffer, 0, 0, 1, 1, &pics[1], 0, 0, 0);
        DDBlt(&BackBuffer, 1, 0, 1, 1, &pics[0], 0, 0, 0);
        // draws holds the device count left by the previous call (0 before the first), so this
        // checks that the three blits were held back.
        EXPECT_EQ(lpDevice->DrawCount(), draws) << "nothing drawn before the batch ends";
        DDEndBatch();
        // Stored so the next call's check starts from the draws this batch made.
        draws = lpDevice->DrawCount();
        return PixelAt(&BackBuffer, 0, 0) & 0xFFFFFF;
    }
    DDSURFACEDATA pics[2];
    int draws = 0;
};

// A sorted batch orders textures by first draw. A came first, so both A blits go before B and B
// wins x 0. Registering B keeps that order; registering A moves A after B, so A wins.
TEST_F(BatchTest, SortedBatchesGroupTexturesAndPutRegisteredOnesLast) {
    EXPECT_EQ(TopAfter(nullptr), 0x00BB00u) << "A, A, B";
    EXPECT_EQ(TopAfter(&pics[1]), 0x00BB00u) << "A, A, B";
    EXPECT_EQ(TopAfter(&pics[0]), 0xAA0000u) << "B, A, A";
    // Unsorted: submission order.
    DDBeginBatch(0);
    DDBlt(&BackBuffer, 0, 0, 1, 1, &pics[1], 0, 0, 0);
    DDBlt(&BackBuffer, 0, 0, 1, 1, &pics[0], 0, 0, 0);
    DDEndBatch();
    // A was submitted last, so it ends on top.
    EXPECT_EQ(PixelAt(&BackBuffer, 0, 0) & 0xFFFFFF, 0xAA0000u);
}

// Batches of a few textures and of many are put in the same order: by the
// first draw of each texture, registered textures last, and in submission
// order within a texture. Texture i is one pixel of colour (i + 1) * 0x0A0B0C.
// The last texture draws at x 0 and 1 first; then every texture draws at
// x 1 in turn; then texture 0 draws at x 0.
TEST_F(BatchTest, FewAndManyTexturesSortAlike) {
    struct Case {
        int textures;
        bool sorted;
        bool registerSecond;  // texture 1 registered
        // Expected low 24 bits at x 0 and at x 1.
        std::uint32_t at0, at1;
    };
    // Colours: texture 0 is 0x0A0B0C, 1 is 0x141618, 3 is 0x282C30, 4 is 0x32373C, 10 is 11 *
    // 0x0A0B0C = 0x6E7984 and 11 is 0x788490. x 0 always ends with texture 0: sorted, its group
    // comes after the last texture's; unsorted, it is the final blit.
    const Case cases[] = {
        {5, true, false, 0x0A0B0Cu, 0x282C30u},   // 4 drawn first: 4 4 | 0 0 | 1 | 2 | 3
        {5, true, true, 0x0A0B0Cu, 0x141618u},    // 1 moved last
        {5, false, false, 0x0A0B0Cu, 0x32373Cu},  // submission order: 4 last at x 1
        {12, true, false, 0x0A0B0Cu, 0x6E7984u},  // 10 is the last first-drawn at x 1
        {12, true, true, 0x0A0B0Cu, 0x141618u},
        {12, false, false, 0x0A0B0Cu, 0x788490u},
    };
    for (const Case& c : cases) {
        // The vector is never resized after this, so pointers into it such as last stay valid for
        // the whole case.
        std::vector<DDSURFACEDATA> tex(static_cast<std::size_t>(c.textures));
        for (int i = 0; i < c.textures; ++i) {
            Picture p{1, 1, {static_cast<std::uint32_t>(i + 1) * 0x0A0B0Cu}};
            // Each texture is loaded before the next write reuses the file.
            WritePicture("t.bmp", p, 24);
            ASSERT_EQ(DDCreateSurfaceFromFile(&tex[i], "t.bmp", 0, 32, 0, 0, nullptr, 0, 0, 0, 0), 0);
        }
        DDSURFACEDATA* last = &tex.back();
        DDBeginBatch(c.sorted ? 1 : 0);
        if (c.registerSecond) DDRegisterBatchTexture(&tex[1]);
        DDBlt(&BackBuffer, 0, 0, 1, 1, last, 0, 0, 0);
        DDBlt(&BackBuffer, 1, 0, 1, 1, last, 0, 0, 0);
        // Includes the last texture again, so every texture writes x 1 once here.
        for (auto& t : tex) DDBlt(&BackBuffer, 1, 0, 1, 1, &t, 0, 0, 0);
        DDBlt(&BackBuffer, 0, 0, 1, 1, &tex[0], 0, 0, 0);
        DDEndBatch();
        EXPECT_EQ(PixelAt(&BackBuffer, 0, 0) & 0xFFFFFF, c.at0) << c.textures << " sorted " << c.sorted;
        EXPECT_EQ(PixelAt(&BackBuffer, 1, 0) & 0xFFFFFF, c.at1)
            << c.textures << " sorted " << c.sorted << " registered " << c.registerSecond;
        // Released per case, because each case creates a new set.
        for (auto& t : tex) DDReleaseSurface(&t);
    }
}

TEST_F(BatchTest, BatchesNestUpToAHundredAndPausedDrawsAreImmediate) {
    // Begins past the limit are dropped: 101 begins leave 100 open.
    for (int i = 0; i < 101; ++i) DDBeginBatch(0);
    EXPECT_EQ(engine::OpenBatchCount(), 100);
    DDEndBatch();
    EXPECT_EQ(engine::OpenBatchCount(), 99);
    // Drops every open batch, so the rest of the test starts with none open.
    engine::ClearBatches();
    DDEndBatch();  // none open: nothing happens
    DDBeginBatch(0);
    DDBlt(&BackBuffer, 0, 0, 1, 1, &pics[0], 0, 0, 0);
    // While the batch is paused, blits draw at once: B lands at x 0 before the batch's A does.
    DDPauseBatch();
    DDBlt(&BackBuffer, 0, 0, 1, 1, &pics[1], 0, 0, 0);
    EXPECT_EQ(PixelAt(&BackBuffer, 0, 0) & 0xFFFFFF, 0x00BB00u);
    DDResumeBatch();
    DDEndBatch();
    EXPECT_EQ(PixelAt(&BackBuffer, 0, 0) & 0xFFFFFF, 0xAA0000u) << "the batch's draws land on top";
    // Different per-blit colours make separate runs, drawn in order.
    DDBeginBatch(0);
    // The blit at x 2 is modulated by black and forms a run of its own. DDResetDiffuse returns
    // later blits to plain copies.
    DDSetDiffuse(0xFF000000);
    DDBlt(&BackBuffer, 2, 0, 1, 1, &pics[0], 0, 0, 0);
    DDResetDiffuse();
    DDBlt(&BackBuffer, 3, 0, 1, 1, &pics[0], 0, 0, 0);
    DDEndBatch();
    EXPECT_EQ(PixelAt(&BackBuffer, 2, 0) & 0xFFFFFF, 0u) << "modulated by black";
    EXPECT_EQ(PixelAt(&BackBuffer, 3, 0) & 0xFFFFFF, 0xAA0000u);
    // With StopFlag set, DDEndBatch leaves the batch open, so the count stays 1.
    StopFlag = 1;
    DDBeginBatch(0);
    DDEndBatch();
    EXPECT_EQ(engine::OpenBatchCount(), 1) << "a stopped program keeps its batch";
}

// DDBltClip rewrites its rectangle arguments in place and returns 1 when something remains, 0 when
// nothing does. A 20 x 20 source on a 10 x 10 target is a 2 : 1 scale, so each target column cut
// removes two source columns.
TEST(ClipTest, ScaledDirectDrawRectanglesAreCutAtTheTarget) {
    DDSURFACEDATA dst, src;
    dst.nWidth = 10, dst.nHeight = 10, src.nWidth = 20, src.nHeight = 20;
    int x = -5, y = 0, w = 10, h = 10, sx = 0, sy = 0, sw = 20, sh = 20;
    ASSERT_EQ(DDBltClip(&dst, x, y, w, h, &src, sx, sy, sw, sh), 1);
    // Cutting x -5 to 0 removes 5 target columns, leaving w 5, moving sx to 10 and shrinking sw to
    // 10.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(sx, 10);
    EXPECT_EQ(sw, 10);
    // Only the x values are reset; y, h, sy and sh carry over from the first call.
    x = 8, w = 4, sw = 8, sx = 0;
    ASSERT_EQ(DDBltClip(&dst, x, y, w, h, &src, sx, sy, sw, sh), 1);
    // Columns 8..11 are cut at 10, leaving 2, and sw 8 shrinks in proportion to 4.
    EXPECT_EQ(w, 2);
    EXPECT_EQ(sw, 4);
    x = 10, w = 4, sw = 8;
    // x 10 starts at the target's right edge, so nothing remains.
    EXPECT_EQ(DDBltClip(&dst, x, y, w, h, &src, sx, sy, sw, sh), 0);
    int zero = 0;
    EXPECT_EQ(DDBltClip(&dst, x, y, zero, h, &src, sx, sy, sw, sh), 0);
}

// Runs once per back end and tears the renderer down at the end of each pass, so the next Init
// starts afresh.
TEST_F(RenderTest, FillsFramesAndPoints) {
    for (int useD3D : {1, 0}) {
        SCOPED_TRACE(useD3D);
        ASSERT_TRUE(Init(useD3D, 32, 1));
        // Index 1, which the drawing calls below pass, becomes 0x112233.
        PaletteTable[1] = PALETTEENTRY{0x11, 0x22, 0x33, 0};
        DDSURFACEDATA sd;
        ASSERT_TRUE(DDCreateSurface(&sd, 6, 6, 1, 0, 0, nullptr, 0));
        DDFillRect(&sd, -10, 1, 12, 1, 1);  // covers columns 0 and 1
        EXPECT_EQ(PixelAt(&sd, 1, 1) & 0xFFFFFF, 0x112233u);
        // Column 2 lies past the fill and keeps the new surface's 0.
        EXPECT_EQ(PixelAt(&sd, 2, 1) & 0xFFFFFF, 0u);
        DDClearSurface(&sd, 0);
        EXPECT_EQ(PixelAt(&sd, 1, 1), 0u) << "colour 0 clears a keyed texture to transparent black";
        // The frame at (1, 1), 4 x 4, has its edges on columns 1 and 4 and rows 1 and 4. (2, 2) is
        // inside it and (5, 5) outside.
        DDDrawFrame(&sd, 1, 1, 4, 4, 1, 1);
        EXPECT_EQ(PixelAt(&sd, 1, 1) & 0xFFFFFF, 0x112233u);
        EXPECT_EQ(PixelAt(&sd, 4, 3) & 0xFFFFFF, 0x112233u);
        EXPECT_EQ(PixelAt(&sd, 2, 2) & 0xFFFFFF, 0u);
        EXPECT_EQ(PixelAt(&sd, 5, 5) & 0xFFFFFF, 0u);
        DDClearSurface(&sd, 0);
        // Radius 1 around (2, 2) sets exactly four pixels, (3, 2) among them.
        DDDrawCircle(&sd, 2, 2, 1, 1);
        int set = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) set += (PixelAt(&sd, x, y) & 0xFFFFFF) != 0;
        EXPECT_EQ(set, 4);
        EXPECT_EQ(PixelAt(&sd, 3, 2) & 0xFFFFFF, 0x112233u);
        DDSetPixel(&sd, 6, 0, 1);  // outside: ignored
        DDReleaseSurface(&sd);
        // Both run before the next pass calls Init.
        DDRelease();
        engine::ResetRendererForTest();
    }
}

// Index 2 is (0xFF, 0x80, 0x08). The system-memory surface packs A1R5G5B5 by scaling: red 31,
// green 0x80 * 31 / 255 = 15, blue 8 * 31 / 255 = 0, with the alpha bit set, giving 0xFDE0.
TEST_F(RenderTest, SixteenBitFillsPackTheirColour) {
    ASSERT_TRUE(Init(1, 16, 0));
    PaletteTable[2] = PALETTEENTRY{0xFF, 0x80, 0x08, 0};
    DDSURFACEDATA sys;
    ASSERT_TRUE(DDCreateSurface(&sys, 2, 2, 0, 0, DTMEMORYTYPE_SYSTEM, nullptr, 0));
    DDFillRect(&sys, 0, 0, 2, 2, 2);
    EXPECT_EQ(PixelAt(&sys, 1, 1), 0x8000u | 31u << 10 | (0x80 * 31 / 255) << 5 | 0u);
    DDFillRect(&BackBuffer, 0, 0, 1, 1, 2);  // R5G6B5 full-screen back buffer through the device
    // The back buffer packs R5G6B5 by shifting instead: green 0x80 >> 2 = 32 and blue 8 >> 3 = 1,
    // giving 0xFC01 with no alpha bit.
    EXPECT_EQ(PixelAt(&BackBuffer, 0, 0), 31u << 11 | (0x80 >> 2) << 5 | (0x08 >> 3));
    DDReleaseSurface(&sys);
}

// Draws numbers from a one-row digit strip and text from a 16 x 10 character sheet onto the back
// buffer, then checks single pixels by their colour codes.
TEST_F(RenderTest, NumbersAndSheetText) {
    ASSERT_TRUE(Init(1, 32, 1));
    // Digit picture: digit d is one pixel wide, of colour 0x10 + d.
    Picture digits{10, 1, {}};
    for (int d = 0; d < 10; ++d) digits.rgb.push_back(static_cast<std::uint32_t>(0x10 + d));
    WritePicture("d.bmp", digits, 24);
    DDSURFACEDATA pic;
    ASSERT_EQ(DDCreateSurfaceFromFile(&pic, "d.bmp", 0, 32, 0, 0, nullptr, 0, 0, 0, 0), 0);
    // Value 7, with 3 and 1 as the last two arguments: digit 7 lands at x 1 and x 0 stays 0.
    DDDrawNumber(&BackBuffer, 0, 0, 1, 1, &pic, 0, 0, 0, 7, 3, 1);
    EXPECT_EQ(PixelAt(&BackBuffer, 0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(PixelAt(&BackBuffer, 1, 0) & 0xFFFFFF, 0x17u) << "padding of two digits, halved";
    // 4000000009 is above INT_MAX but fits the unsigned value. Its ten digits fill x 0..9, from 4
    // at x 0 to 9 at x 9.
    DDDrawNumber(&BackBuffer, 0, 1, 1, 1, &pic, 0, 0, 0, 4000000009u, 1, 0);
    EXPECT_EQ(PixelAt(&BackBuffer, 0, 1) & 0xFFFFFF, 0x14u);
    EXPECT_EQ(PixelAt(&BackBuffer, 9, 1) & 0xFFFFFF, 0x19u);
    // pic is released here and reused for the character sheet.
    DDReleaseSurface(&pic);

    // Character sheet of 16 x 10 one-pixel cells; cell (c, r) has colour r * 16 + c + 1.
    Picture sheet{16, 10, {}};
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 16; ++c) sheet.rgb.push_back(static_cast<std::uint32_t>(r * 16 + c + 1));
    WritePicture("s.bmp", sheet, 24);
    ASSERT_EQ(DDCreateSurfaceFromFile(&pic, "s.bmp", 0, 32, 0, 0, nullptr, 0, 0, 0, 0), 0);
    // Opaque black, so untouched pixels read 0 in the compared byte.
    DDClearSurfaceRGB(&BackBuffer, 0xFF000000);
    DDSheetText(&BackBuffer, 2, 3, 1, 1, &pic, "AB\nC\xB1");
    // Only the low byte is compared, which holds every cell colour up to 160. A character reads
    // cell row code / 16, column code % 16, and the newline moves to y 4, back at x 2.
    EXPECT_EQ(PixelAt(&BackBuffer, 2, 3) & 0xFF, 4u * 16 + 1 + 1);  // 'A' = 0x41
    EXPECT_EQ(PixelAt(&BackBuffer, 3, 3) & 0xFF, 4u * 16 + 2 + 1);
    EXPECT_EQ(PixelAt(&BackBuffer, 2, 4) & 0xFF, 4u * 16 + 3 + 1);
    // 0xB1 reads row 1, column 1, colour 18.
    EXPECT_EQ(PixelAt(&BackBuffer, 3, 4) & 0xFF, 1u * 16 + 1 + 1) << "half-width katakana from row 1";
    DDReleaseSurface(&pic);
}

}  // namespace
