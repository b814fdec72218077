/*
 * Checks the editor's configuration record cEditConfig, its window placement record cEditConfigSub
 * and the sheet-size record cSheetSize against the files they save and load. Save writes the
 * version 921, a count of 32-bit values and the values, a count of strings and the strings, and
 * then eleven placement records; the tests compare those bytes exactly and load them back. Files
 * of versions 197 and 129 hold fewer values and strings, and Load must take each from its own
 * place and leave the rest at their defaults. A version above 921 or a missing file makes Load
 * return 0 with the defaults kept.
 */
#include "editor/model/edit_config.h"

#include "model_fixture.h"
#include "platform/win/window_core.h"
#include "support/temp_dir.h"

using testing_support::Bytes;
using testing_support::TempDir;

namespace {

class EditConfigTest : public ModelTest {
protected:
    // Kept for the whole of each test; every file below is named without a folder.
    TempDir dir;
};

// A placement record of the current layout.
Bytes Placement(std::int32_t stored, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                std::int32_t visible) {
    Bytes b;
    // Eight 32-bit values: a leading 6, the stored flag, x, y, width, height, the visible flag and
    // a closing 0; cEditConfigSub::Load reads one of these after the version.
    b.I32(6).I32(stored).I32(x).I32(y).I32(w).I32(h).I32(visible).I32(0);
    return b;
}

}  // namespace

TEST_F(EditConfigTest, NewConfigurationHoldsTheProposedValues) {
    cEditConfig c;
    EXPECT_EQ(c.m_strNewStageTemplate, "data\\brek\\Default.brek_***");
    EXPECT_EQ(c.m_strBmpOutputFolder, "bmp\\convert");
    EXPECT_EQ(c.m_nNewStagePaletteMode, 1);
    EXPECT_EQ(c.m_nEventSwitch, (std::array<std::int32_t, 3>{0, 1, 1}));
    EXPECT_EQ(c.m_nBmpUseTransparent, 1);
    EXPECT_EQ(c.m_nBmpLineIn, 1);
    EXPECT_EQ(c.m_nBmpLineOut, 15);
    // Placement 4 starts visible although its stored flag is 0.
    EXPECT_EQ(c.m_Placement[4].m_nStored, 0);
    EXPECT_EQ(c.m_Placement[4].m_nVisible, 1);
}

TEST_F(EditConfigTest, WritesTheCurrentLayoutByteForByte) {
    cEditConfig c;
    c.m_strLastStage = "data\\brek\\a.brek";
    c.m_nSheetPage = {1, 2, 3};
    c.m_nWidthDirection = 1;
    c.m_Placement[0] = cEditConfigSub();
    c.m_Placement[0].m_nStored = 1;
    c.m_Placement[0].m_nX = 5;
    c.m_Placement[2].m_nVisible = 1;
    c.m_Placement[4].m_nVisible = 0;  // follows the stage block palette
    c.m_Placement[1].m_nVisible = 0;
    c.m_Placement[3].m_nVisible = 1;  // follows the common block palette
    // Save reports success as 1, and Load does the same below.
    ASSERT_EQ(c.Save("EditConfig.dat"), 1);

    Bytes want;
    want.I32(921);
    // The count 15 and then its values; the second to fourth are the sheet pages 1, 2, 3 set
    // above.
    want.I32(15).I32(1).I32(1).I32(2).I32(3).I32(1).I32(0).I32(0).I32(1).I32(1).I32(1).I32(0).I32(0).I32(1).I32(15).I32(0);
    // Four strings: the last stage, the template, an empty one and the output folder.
    want.I32(4).Str("data\\brek\\a.brek").Str("data\\brek\\Default.brek_***").Str("").Str("bmp\\convert");
    // Placement 0 alone is stored, with x 5 and the visibility 1 that a fresh cEditConfigSub
    // carries.
    want.Raw(Placement(1, 5, 0, 0, 0, 1).data);
    // Placements 1 to 10; for 3 and 4 the written visibility is 0 and 1, the reverse of the values
    // assigned to them above.
    for (int vis : {0, 1, 0, 1, 0, 1, 1, 1, 1, 1}) want.Raw(Placement(0, 0, 0, 0, 0, vis).data);
    EXPECT_EQ(testing_support::ReadBytes("EditConfig.dat"), want.data);

    // Loading and saving again must give the same bytes, so every field Save writes is read back
    // into its own member.
    cEditConfig back;
    ASSERT_EQ(back.Load("EditConfig.dat"), 1);
    EXPECT_EQ(back.m_strLastStage, "data\\brek\\a.brek");
    EXPECT_EQ(back.m_nWidthDirection, 1);
    ASSERT_EQ(back.Save("again.dat"), 1);
    EXPECT_EQ(testing_support::ReadBytes("again.dat"), want.data);
}

TEST_F(EditConfigTest, StoredCornerIsPulledOntoTheScreen) {
    // Load keeps the stored corner within 0 and the full-screen width and height, and leaves the
    // size as read, even a negative height.
    const int w = GetSystemMetrics(SM_CXFULLSCREEN);
    const int h = GetSystemMetrics(SM_CYFULLSCREEN);
    struct Case {
        std::int32_t x, y, wantX, wantY;
    } cases[] = {
        {-100, 20, 0, 20},
        {w + 1, -1, w, 0},
        {w, h, w, h},
        {7, h + 500, 7, h},
    };
    // For example x = -100 becomes 0 and y = h + 500 becomes h, while a corner exactly at (w, h)
    // stays.
    for (const Case& k : cases) {
        Bytes b;
        b.I32(921);
        // A placement file holds the version and one record.
        b.Raw(Placement(1, k.x, k.y, 300, -4, 0).data);
        testing_support::WriteBytes("sub.dat", b.data);
        cEditConfigSub s;
        ASSERT_EQ(s.Load("sub.dat"), 1);
        EXPECT_EQ(s.m_nX, k.wantX) << k.x;
        EXPECT_EQ(s.m_nY, k.wantY) << k.y;
        EXPECT_EQ(s.m_nWidth, 300);
        EXPECT_EQ(s.m_nHeight, -4);
    }
}

TEST_F(EditConfigTest, OlderVersionsReadTheirOwnFields) {
    // Version 197: obsolete pair, no directions; the stored ones are ignored.
    Bytes v197;
    v197.I32(197);
    // Thirteen values against the current fifteen; Load takes the palette mode 2, sheet pages 1,
    // 2, 7, event switches 5, 1, 0 and line-out 1 from them.
    v197.I32(13).I32(2).I32(1).I32(2).I32(7).I32(5).I32(1).I32(0).I32(1).I32(0).I32(1).I32(0).I32(1).I32(0);
    v197.I32(4).Str("last").Str("tpl").Str("pal").Str("out");
    // Eleven identical records; the last one's height 6 is checked below.
    for (int i = 0; i < 11; ++i) v197.Raw(Placement(1, 3, 4, 5, 6, 0).data);
    testing_support::WriteBytes("c197.dat", v197.data);
    cEditConfig a;
    // Set to 1 so that reading 0 back shows Load clears what a version 197 file does not hold.
    a.m_nWidthDirection = 1;
    a.m_nHeightDirection = 1;
    ASSERT_EQ(a.Load("c197.dat"), 1);
    EXPECT_EQ(a.m_nWidthDirection, 0);
    EXPECT_EQ(a.m_nHeightDirection, 0);
    EXPECT_EQ(a.m_strLastStage, "last");
    EXPECT_EQ(a.m_strNewStageTemplate, "tpl");
    EXPECT_EQ(a.m_nNewStagePaletteMode, 2);
    EXPECT_EQ(a.m_nSheetPage, (std::array<std::int32_t, 3>{1, 2, 7}));
    EXPECT_EQ(a.m_nEventSwitch, (std::array<std::int32_t, 3>{5, 1, 0}));
    EXPECT_EQ(a.m_nBmpLineOut, 1);
    EXPECT_EQ(a.m_strBmpOutputFolder, "out");
    EXPECT_EQ(a.m_Placement[10].m_nHeight, 6);

    // Version 129: no template fields, no placements.
    Bytes v129;
    v129.I32(129);
    // Twelve values: sheet pages 4, 5, 6, four zeros, then transparent colour 9 and the
    // replace-line, line-in, line-out and output-is-input values 1, 2, 3, 1.
    v129.I32(12).I32(4).I32(5).I32(6).I32(0).I32(0).I32(0).I32(0).I32(9).I32(1).I32(2).I32(3).I32(1);
    // Only two strings, read as the last stage and the output folder; the template keeps its
    // default.
    v129.I32(2).Str("last129").Str("folder");
    testing_support::WriteBytes("c129.dat", v129.data);
    cEditConfig b;
    ASSERT_EQ(b.Load("c129.dat"), 1);
    EXPECT_EQ(b.m_strLastStage, "last129");
    EXPECT_EQ(b.m_strNewStageTemplate, "data\\brek\\Default.brek_***");
    EXPECT_EQ(b.m_nSheetPage, (std::array<std::int32_t, 3>{4, 5, 6}));
    EXPECT_EQ(b.m_nBmpTransparentColour, 9);
    EXPECT_EQ(b.m_nBmpReplaceLine, 1);
    EXPECT_EQ(b.m_nBmpLineIn, 2);
    EXPECT_EQ(b.m_nBmpLineOut, 3);
    EXPECT_EQ(b.m_nBmpOutputIsInput, 1);
    EXPECT_EQ(b.m_strBmpOutputFolder, "folder");
    // With no placement records in the file, the first placement stays not stored.
    EXPECT_EQ(b.m_Placement[0].m_nStored, 0);
}

TEST_F(EditConfigTest, TooNewOrDamagedFileLeavesDefaultsUsable) {
    // 922 is one above the version Save writes, so Load refuses the file and returns 0.
    testing_support::WriteBytes("new.dat", Bytes().I32(922).I32(0).I32(0).data);
    cEditConfig c;
    EXPECT_EQ(c.Load("new.dat"), 0);
    EXPECT_EQ(c.Load("missing.dat"), 0);
    // Neither failed load disturbs the defaults.
    EXPECT_EQ(c.m_strBmpOutputFolder, "bmp\\convert");
}

TEST_F(EditConfigTest, SheetSizeRoundTrips) {
    cSheetSize s;
    EXPECT_EQ(s.m_dRateX, 0.0);
    s.m_nWinMajor = 6;
    s.m_nWinMinor = 1;
    s.m_strFontFace = "IPAGothic";
    s.m_nFontWidth = 7;
    s.m_nFontHeight = -12;
    s.m_dRateX = 1.5;
    s.m_dRateY = 0.25;
    ASSERT_EQ(s.Save("SheetSize.dat"), 1);
    Bytes want;
    // After the version come 6, 6 and 1, the font width 7 and height -12, the two rates as 64-bit
    // floats, and a 1 ahead of the font face.
    want.I32(921).I32(6).I32(6).I32(1).I32(7).I32(-12).F64(1.5).F64(0.25).I32(1).Str("IPAGothic");
    EXPECT_EQ(testing_support::ReadBytes("SheetSize.dat"), want.data);
    cSheetSize back;
    ASSERT_EQ(back.Load("SheetSize.dat"), 1);
    EXPECT_EQ(back.m_strFontFace, "IPAGothic");
    EXPECT_EQ(back.m_dRateY, 0.25);
}
