// The builder's picture, sound and music files, byte by byte.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/demo_builder/demo_pictures.h"
#include "tools/demo_builder/pixel_art.h"
#include "tools/demo_builder/sound_synth.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t U32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST(DemoPictureTest, BitmapIsBottomUpWithPaddedRowsAndThePalette) {
    demo::Picture p(3, 2);
    p.Set(0, 0, demo::kRed);    // top left
    p.Set(2, 1, demo::kWhite);  // bottom right
    p.Set(5, 5, demo::kBlue);   // outside: ignored
    const Bytes b = p.BmpBytes();
    ASSERT_EQ(b.size(), 1078u + 8u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(U32(b, 2), 1086u);
    EXPECT_EQ(U32(b, 10), 1078u);
    EXPECT_EQ(U32(b, 18), 3u);
    EXPECT_EQ(U32(b, 22), 2u);
    EXPECT_EQ(b[28], 8);  // bits per pixel
    // Entry 0 is the transparent magenta, stored blue, green, red.
    EXPECT_EQ((Bytes{b[54], b[55], b[56], b[57]}), (Bytes{255, 0, 255, 0}));
    // Entry 240 black, 241 white.
    EXPECT_EQ((Bytes{b[54 + 960], b[55 + 960], b[56 + 960]}), (Bytes{0, 0, 0}));
    EXPECT_EQ((Bytes{b[54 + 964], b[55 + 964], b[56 + 964]}), (Bytes{255, 255, 255}));
    // Bottom row first, each row padded to 4 bytes.
    EXPECT_EQ(Bytes(b.begin() + 1078, b.end()), (Bytes{0, 0, 241, 0, 2, 0, 0, 0}));
}

TEST(DemoPictureTest, PalettePictureStartsWithTheTransparentColourAndEveryPictureUsesThePalette) {
    const auto pictures = demo::DemoPictures();
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(pictures[0].path, "bmp/plt/Palette.bmp");
    EXPECT_EQ(pictures[0].picture.At(0, 0), demo::kClear);
    // The colours lie at rows 8 to 23, one entry a pixel, as the game reads
    // them at 16 and 32 bits; the rows above stay transparent.
    const demo::Picture& palette = pictures[0].picture;
    EXPECT_EQ(palette.Width(), 16);
    EXPECT_EQ(palette.Height(), 24);
    EXPECT_EQ(palette.At(15, 7), demo::kClear);
    EXPECT_EQ(palette.At(0, 8), 0);
    EXPECT_EQ(palette.At(9, 8), demo::kBlue);
    EXPECT_EQ(palette.At(0, 9), demo::kSky);
    EXPECT_EQ(palette.At(0, 23), 240);
    EXPECT_EQ(palette.At(1, 23), demo::kWhite);
    EXPECT_EQ(palette.At(15, 23), 255);
    const Bytes reference = pictures[0].picture.BmpBytes();
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.path);
        const Bytes b = p.picture.BmpBytes();
        ASSERT_GE(b.size(), 1078u);
        EXPECT_EQ(b[28], 8);
        EXPECT_TRUE(std::equal(b.begin() + 54, b.begin() + 1078, reference.begin() + 54));
    }
}

TEST(DemoPictureTest, SheetsHoldTheirCellsWhereTheDataPointsAndKeyTheRest) {
    const auto pictures = demo::DemoPictures();
    auto find = [&](const std::string& path) -> const demo::Picture& {
        for (const auto& p : pictures)
            if (p.path == path) return p.picture;
        ADD_FAILURE() << path;
        return pictures[0].picture;
    };
    const demo::Picture& blocks = find("bmp/Block.bmp");
    EXPECT_EQ(blocks.Width(), 512);
    EXPECT_EQ(blocks.Height(), 480);
    EXPECT_EQ(blocks.At(5, 5), demo::kClear);         // cell 0: empty
    EXPECT_EQ(blocks.At(16, 32 + 2), demo::kGreen);   // cell 1: grass on ground
    EXPECT_EQ(blocks.At(16, 32 + 20), demo::kBrown);
    EXPECT_EQ(blocks.At(1, 96 + 16), demo::kYellow);  // cell 3: item block
    const demo::Picture& characters = find("bmp/Character1.bmp");
    EXPECT_EQ(characters.At(16, 8), demo::kClear);        // row 0: no character
    EXPECT_EQ(characters.At(16, 32 + 20), demo::kBlue);   // row 1: the hero's body
    EXPECT_EQ(characters.At(48, 32 + 20), demo::kBlue);   // in the next column too
    const demo::Picture& items = find("bmp/Item.bmp");
    EXPECT_EQ(items.At(10, 32 + 16), demo::kYellow);  // item 1, frame 0: coin
    EXPECT_EQ(items.At(42, 32 + 16), demo::kWhite);   // frame 1
    const demo::Picture& shots = find("bmp/Shot.bmp");
    EXPECT_EQ(shots.At(8, 16 + 8), demo::kYellow);  // shot 1, frame 0
    EXPECT_EQ(shots.At(24, 16 + 8), demo::kWhite);  // frame 1
    const demo::Picture& title = find("bmp/Title.bmp");
    EXPECT_EQ(title.Width(), 640);
    EXPECT_EQ(title.Height(), 480);
    EXPECT_EQ(title.At(0, 0), demo::kSky);
    const demo::Picture& loading = find("bmp/Loading.bmp");
    EXPECT_EQ(loading.At(0, 0), demo::kBlack);
}

// The game draws the title menu's panel from (192, 240): for the demo's 7
// entries 7 x 32 + 2 dots high and, for its longest entry of 6 characters,
// 6 x 32 + 34 dots wide. Under it lies scenery only; the logo stays above.
TEST(DemoPictureTest, TheTitleLogoStaysClearOfTheMenuPanel) {
    demo::Picture title(1, 1);
    for (const auto& p : demo::DemoPictures())
        if (p.path == "bmp/Title.bmp") title = p.picture;
    ASSERT_EQ(title.Width(), 640);
    const int left = 192, top = 240, right = left + 226, bottom = top + 226;
    int logoPixels = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const std::uint8_t c = title.At(x, y);
            if (c != demo::kSky && c != demo::kGreen && c != demo::kDarkGreen && c != demo::kBrown) ++logoPixels;
        }
    EXPECT_EQ(logoPixels, 0);
    // The logo: its box and frame, the name in yellow, all above the panel.
    EXPECT_EQ(title.At(100, 100), demo::kDarkBlue);
    EXPECT_EQ(title.At(96, 92), demo::kWhite);
    EXPECT_EQ(title.At(543, 201), demo::kWhite);
    EXPECT_EQ(title.At(128, 112), demo::kYellow);  // the T of "TESSALY"
}

// Windows are cut from the window picture's top-left corner at their own
// size, up to the whole screen: every dot of it must be window, none keyed.
TEST(DemoPictureTest, TheWindowPictureIsScreenSizedAndOpaque) {
    demo::Picture window(1, 1);
    for (const auto& p : demo::DemoPictures())
        if (p.path == "bmp/Window.bmp") window = p.picture;
    ASSERT_EQ(window.Width(), 640);
    ASSERT_EQ(window.Height(), 480);
    const int points[][2] = {{0, 0}, {639, 0}, {0, 479}, {639, 479}, {63, 63}, {64, 64}, {225, 225}, {320, 240}};
    for (const auto& pt : points) EXPECT_EQ(window.At(pt[0], pt[1]), demo::kDarkBlue) << pt[0] << "," << pt[1];
    int keyed = 0;
    for (int y = 0; y < window.Height(); ++y)
        for (int x = 0; x < window.Width(); ++x) keyed += window.At(x, y) == demo::kClear;
    EXPECT_EQ(keyed, 0);
}

TEST(DemoSoundTest, WaveFileHeaderAndPaddedData) {
    const Bytes b = demo::WaveBytes({1, 2, 3});
    const Bytes expected = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                            16,  0,   0,   0,   1,  0, 1, 0, 0x22, 0x56, 0, 0, 0x22, 0x56, 0, 0,
                            1,   0,   8,   0,   'd', 'a', 't', 'a', 3, 0, 0, 0, 1, 2, 3, 128};
    EXPECT_EQ(b, expected);
}

TEST(DemoSoundTest, EffectsStartAtFullLevelAndFadeToSilence) {
    const demo::EffectSound tone{"t.wav", 1000, 1000, 0.1, false, true};
    const Bytes s = demo::SynthesiseEffect(tone);
    ASSERT_EQ(s.size(), 2205u);
    EXPECT_EQ(s[0], 128 + 76);  // square at full level 0.6
    EXPECT_EQ(s.back(), 128);
    const demo::EffectSound noise{"n.wav", 0, 0, 0.05, true, false};
    const Bytes n = demo::SynthesiseEffect(noise);
    ASSERT_EQ(n.size(), 1102u);
    int changes = 0;
    for (std::size_t i = 1; i < n.size(); ++i) changes += n[i] != n[i - 1];
    EXPECT_GT(changes, 500);
}

TEST(DemoSoundTest, MidiFileHasHeaderTempoProgramsAndTimedNotes) {
    const Bytes b = demo::MidiBytes({{0, 60, 0, 200}});
    const Bytes expected = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 26,
                            0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // tempo 500000
                            0x00, 0xC0, 80, 0x00, 0xC1, 33,            // programs
                            0x00, 0x90, 60, 100,                       // note on
                            0x81, 0x48, 0x80, 60, 0,                   // 200 ticks later, note off
                            0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(b, expected);
}

TEST(DemoSoundTest, OggVorbisStreamStartsWithTheIdentificationHeader) {
    const Bytes b = demo::OggVorbisBytes(std::vector<float>(4410, 0.25f));
    ASSERT_GT(b.size(), 58u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "OggS");
    EXPECT_EQ(b[5], 0x02);  // first page of the stream
    EXPECT_EQ(b[28], 0x01);
    EXPECT_EQ(std::string(b.begin() + 29, b.begin() + 35), "vorbis");
    EXPECT_EQ(b[39], 1);                  // channels
    EXPECT_EQ(U32(b, 40), 22050u);        // sample rate
}

}  // namespace
