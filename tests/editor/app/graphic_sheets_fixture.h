// The editor's graphic sheets made by hand for drawing tests: every pixel
// of a sheet holds a code of the sheet's number and of its own position (in
// steps of 4 pixels), so each drawn pixel tells where it was taken from.
// Views are 32-bit images filled black.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "editor/dialogs/editor_project.h"
#include "engine/core/log.h"
#include "game/records/database.h"

// Character bitmap pictures carry sheet numbers from 40 on.
constexpr int kCharaBitmapCode = 40;

struct SourcePixel {
    int sheet;
    int x;  // source position, rounded down to 4
    int y;
    bool operator==(const SourcePixel& o) const { return sheet == o.sheet && x == o.x && y == o.y; }
};

inline std::ostream& operator<<(std::ostream& os, const SourcePixel& p) {
    return os << "sheet " << p.sheet << " at (" << p.x << "," << p.y << ")";
}

inline std::uint32_t SourceCode(int sheet, int x, int y) {
    return static_cast<std::uint32_t>(sheet) << 18 | static_cast<std::uint32_t>(x / 4) << 9 |
           static_cast<std::uint32_t>(y / 4);
}

inline SourcePixel Decode(std::uint32_t v) {
    return {static_cast<int>(v >> 18), static_cast<int>((v >> 9) & 0x1FF) * 4, static_cast<int>(v & 0x1FF) * 4};
}

inline void SetPixel(BYTE* bits, int stride, int x, int y, std::uint32_t v) {
    BYTE* p = bits + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4;
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
    p[2] = static_cast<BYTE>(v >> 16);
    p[3] = 0;
}

// A sheet of coded pixels, opaque (its mask is black throughout).
inline void MakeSheet(cMemDC& dc, int sheet, int width, int height) {
    ASSERT_EQ(dc.Create(width, height, 32, 1), 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetPixel(dc.bits, dc.info.stride, x, y, SourceCode(sheet, x, y));
}

// Makes a rectangle of a sheet transparent: mask white, image black.
inline void MakeClear(cMemDC& dc, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            SetPixel(dc.bits, dc.info.stride, x, y, 0);
            SetPixel(dc.maskBits, dc.info.stride, x, y, 0xFFFFFF);
        }
}

class GraphicSheetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopFlag = 0;
        MakeSheet(StdPictures[kPicBlock], kPicBlock, 256, 480);
        for (int k = 0; k < 16; ++k) MakeSheet(StdPictures[kPicChara1 + k], kPicChara1 + k, 320, 480);
        MakeSheet(StdPictures[kPicItem], kPicItem, 256, 480);
        MakeSheet(StdPictures[kPicItemMini], kPicItemMini, 128, 240);
        MakeSheet(StdPictures[kPicShot], kPicShot, 128, 480);
        MakeSheet(StdPictures[kPicShotCells], kPicShotCells, 128, 480);
        MakeSheet(StdPictures[kPicMark], kPicMark, 256, 480);
        // Two special bitmap entries; entry 0 is never loaded.
        Database.m_vCharaExcBmp.resize(2);
        CharaBitmaps.Reset(4);
        MakeSheet(*CharaBitmaps.At(2), kCharaBitmapCode + 2, 96, 96);
        MakeSheet(*CharaBitmaps.At(3), kCharaBitmapCode + 3, 96, 96);
        // Anime set 0 moves flying frames by 2, invincible ones by 3 and
        // blocking ones by 5; set 1 moves nothing.
        Database.m_vAnimeSet.resize(2);
        Database.m_vAnimeSet[0].m_nShiftFly = 2;
        Database.m_vAnimeSet[0].m_nShiftInvincible = 3;
        Database.m_vAnimeSet[0].m_nShiftBlock = 5;
        Database.m_vAnimeSet[1].m_nShiftFly = 0;
        Database.m_vAnimeSet[1].m_nShiftInvincible = 0;
        Database.m_vAnimeSet[1].m_nShiftBlock = 0;
    }
    void TearDown() override {
        ResetEditorProject();
        Database.m_vCharaExcBmp.clear();
        Database.m_vAnimeSet.clear();
        EXPECT_EQ(StopFlag.load(), 0) << "a bad index was reported";
        StopFlag = 0;
    }

    static void MakeView(cMemDC& view, int width, int height) {
        ASSERT_EQ(view.Create(width, height, 32, 0), 1);
        view.Fill(RGB(0, 0, 0));
    }
    static SourcePixel At(const cMemDC& view, int x, int y) { return Decode(view.PixelAt(x, y)); }
    // Pixels of the view that are not black.
    static int Drawn(const cMemDC& view) {
        int n = 0;
        for (int y = 0; y < view.Height(); ++y)
            for (int x = 0; x < view.Width(); ++x) n += view.PixelAt(x, y) != 0;
        return n;
    }
};
