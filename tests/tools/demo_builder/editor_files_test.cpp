// The files only the editor reads, in the default data and in the demo:
// they read back through the editor's own readers, and the tool-bar images
// hold their pictures at the places the tool bars cut them from.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/model/common_var_names.h"
#include "editor/model/edit_config.h"
#include "editor/model/prj_option.h"
#include "engine/core/data_file.h"
#include "engine/window/mem_dc.h"
#include "game/records/stage_data.h"
#include "platform/gfx/bitmap_file.h"
#include "support/temp_dir.h"
#include "tools/demo_builder/demo_project.h"

namespace fs = std::filesystem;

namespace {

class EditorFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataVersion = kCurrentDataVersion;
        ASSERT_TRUE(demo::WriteDefaultData("default"));
        ASSERT_TRUE(demo::WriteDemoProject("demo"));
    }
    testing_support::TempDir dir;
};

std::vector<std::uint8_t> FileBytes(const fs::path& path, std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    bytes.resize(std::fread(bytes.data(), 1, n, f));
    std::fclose(f);
    return bytes;
}

TEST_F(EditorFilesTest, VariableNamesOptionsAndDefaultStageReadBackInDataAndDefault) {
    for (const char* folder : {"default", "demo/default", "demo/data"}) {
        SCOPED_TRACE(folder);
        const fs::path d = folder;
        // Version 921, then a count of 1000 names.
        EXPECT_EQ(FileBytes(d / "GValInfo.dat", 8), (std::vector<std::uint8_t>{0x99, 0x03, 0, 0, 0xE8, 0x03, 0, 0}));
        std::vector<cEdValInfo> names(3);
        names[0].m_strName = "left over";
        ASSERT_TRUE(LoadGValInfo(names, (d / "GValInfo.dat").c_str()));
        ASSERT_EQ(names.size(), 1000u);
        EXPECT_EQ(names[0].m_strName, "");
        EXPECT_EQ(names[999].m_strName, "");

        cPrjOption options;
        options.m_nOldStage = 0;
        options.m_nBackupOnStart = 0;
        options.m_nAutoGamePath = 0;
        options.m_strGamePath = "elsewhere";
        options.m_nDefKind[kCtxCommonPlaced][kInheritChara] = 7;
        ASSERT_EQ(options.Load((d / "PrjOption.dat").c_str()), 1);
        EXPECT_EQ(options.m_nOldStage, 2);
        EXPECT_EQ(options.m_nBackupOnStart, 1);
        EXPECT_EQ(options.m_nAutoGamePath, 1);
        EXPECT_EQ(options.m_strGamePath, "");
        EXPECT_EQ(options.m_nDefKind[kCtxCommonPlaced][kInheritChara], 1);
        EXPECT_EQ(options.m_DefBlock.m_nGraphicNo, 1);

        // The default stage is named by the data version the editor looks for.
        cStageData stage;
        ASSERT_EQ(stage.Load((d / "brek/Default.brek_921").c_str()), 1);
        EXPECT_EQ(stage.m_nWidth, 20);
        EXPECT_EQ(stage.m_nHeight, 15);
    }
}

// The demo carries the editor's settings, naming world 1-1 by its path from
// the project folder; a new project's data has none.
TEST_F(EditorFilesTest, DemoSettingsNameWorldOneOneAsTheStageToOpen) {
    // Version 921, then the first string (the last stage) after the numbers.
    EXPECT_EQ(FileBytes("demo/e_data/EditConfig.dat", 4), (std::vector<std::uint8_t>{0x99, 0x03, 0, 0}));
    cEditConfig config;
    config.m_strLastStage = "left over";
    ASSERT_EQ(config.Load("demo/e_data/EditConfig.dat"), 1);
    EXPECT_EQ(config.m_strLastStage, "data\\brek\\world1-1.brek_921");
    // Everything else as a new configuration has it.
    EXPECT_EQ(config.m_strNewStageTemplate, "data\\brek\\Default.brek_***");
    EXPECT_EQ(config.m_strBmpOutputFolder, "bmp\\convert");
    for (const cEditConfigSub& p : config.m_Placement) {
        EXPECT_EQ(p.m_nStored, 0);
        EXPECT_EQ(p.m_nVisible, 1);
    }
    EXPECT_TRUE(fs::exists("demo/data/brek/world1-1.brek_921"));
    EXPECT_FALSE(fs::exists("default/e_data"));
    EXPECT_FALSE(fs::exists("demo/default/e_data"));
}

TEST_F(EditorFilesTest, ConversionColourTableIsTheDemoPalette) {
    fs::current_path("demo");
    RGBQUAD table[256] = {};
    ASSERT_EQ(ReadBmpColourTable(table, "bmp\\plt\\Palette2.bmp"), 1);
    struct Entry {
        int index;
        int r, g, b;
    };
    const Entry entries[] = {{0, 255, 0, 255}, {9, 48, 96, 232}, {16, 120, 184, 248}, {238, 192, 192, 192},
                             {240, 0, 0, 0},   {241, 255, 255, 255}};
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.index);
        EXPECT_EQ(table[e.index].rgbRed, e.r);
        EXPECT_EQ(table[e.index].rgbGreen, e.g);
        EXPECT_EQ(table[e.index].rgbBlue, e.b);
    }
    fs::current_path(dir.Path());
}

TEST_F(EditorFilesTest, ToolBarImagesAreSixteenByFifteenEachWithTheirPictures) {
    struct Pixel {
        int x, y;
        std::uint32_t argb;
    };
    constexpr std::uint32_t face = 0xFFC0C0C0, brick = 0xFFF89020, mortar = 0xFF800000, cap = 0xFFE02020,
                            eye = 0xFF000000, shirt = 0xFF3060E8, coin = 0xFFF8E040, play = 0xFF106020,
                            sea = 0xFF3060E8, land = 0xFF30A830, ink = 0xFF000000, paper = 0xFFFFFFFF;
    struct Case {
        const char* file;
        int width;
        std::vector<Pixel> pixels;
    };
    const Case cases[] = {
        {"demo/e_bmp/ToolBar_Palette.bmp",
         48,
         {{0, 0, face}, {15, 14, face},                                // image 0: a brick block
          {1, 2, mortar}, {3, 4, brick}, {3, 7, mortar}, {5, 10, brick},
          {16, 0, face}, {21, 1, cap}, {22, 4, eye}, {22, 9, shirt},   // image 1: a figure
          {32, 0, face}, {36, 7, coin}, {39, 7, brick}, {47, 14, face}}},  // image 2: a coin
        {"demo/e_bmp/ToolBar_TestPlay.bmp",
         32,
         {{0, 0, face}, {5, 3, play}, {6, 3, face}, {5, 7, play}, {9, 7, play}, {10, 7, face},  // play
          {16, 0, face}, {17, 1, sea}, {19, 3, land}, {21, 7, coin}, {25, 7, coin}, {26, 7, land}}},  // on a map
        {"demo/e_bmp/ToolBar_Pen.bmp",
         80,
         {{0, 0, face}, {2, 9, ink}, {5, 6, ink}, {9, 8, ink}, {13, 4, ink},  // free drawing
          {18, 12, ink}, {28, 2, ink}, {18, 2, face},                     // a line
          {34, 3, ink}, {45, 11, ink}, {39, 7, face},                     // a rectangle
          {50, 3, ink}, {55, 7, sea},                                     // a filled area
          {68, 2, ink}, {74, 5, ink}, {72, 5, face}, {79, 14, face}}},    // "P"
        {"demo/e_bmp/ToolBar_PltEdit.bmp",
         32,
         {{3, 1, ink}, {5, 4, sea}, {7, 8, paper},                       // a sheet
          {18, 2, ink}, {20, 4, ink}, {20, 6, paper}, {31, 14, face}}},  // a menu
        {"demo/e_bmp/ToolBar_WorldPalette.bmp",
         32,
         {{0, 0, face}, {1, 1, sea}, {5, 5, land},   // land in the sea
          {20, 1, ink}, {22, 3, cap}, {31, 14, face}}},  // a flag
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        platform::gfx::BitmapImage image;
        ASSERT_TRUE(platform::gfx::LoadBitmapFile(c.file, image));
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, 15);
        for (const Pixel& p : c.pixels) EXPECT_EQ(image.Argb(p.x, p.y), p.argb) << p.x << "," << p.y;
    }
}

}  // namespace
