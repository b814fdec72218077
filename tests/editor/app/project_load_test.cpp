/*
 * Checks the editor's project loading against the fixture project: what loads, which message boxes
 * appear, which files are copied, upgraded or left untouched, and how bad input is refused. Most
 * tests loop over a table of cases, and each case works inside its own TempDir with a newly
 * written project. The fixture class resets the editor's globals and opens a report log in its own
 * temporary folder. Load failures are therefore checked through both the box texts and that log.
 * Pictures are checked by pixel index against fixture::SheetPixel.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/dialogs/editor_project.h"
#include "editor/app/project_load.h"
#include "editor/app/stage_edit_state.h"
#include "editor/model/common_var_names.h"
#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "platform/win/message_box.h"
#include "project_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDir;

using fixture::BoxTexts;

class ProjectLoad : public ::testing::Test {
protected:
    // The state is reset before the report is opened, so no box or setting left from an earlier
    // test leaks into this one.
    void SetUp() override {
        fixture::ResetEditorState();
        platform::ClearShownMessageBoxes();
        // Load failures are reported to the log and in a box.
        ASSERT_TRUE(ReportInit((dir_.Path() + "/Report_Editor.txt").c_str()));
    }
    // Logs, the project, the data version and the stop flag are put back, because later tests and
    // SaveAtVersion depend on these globals.
    void TearDown() override {
        engine::ResetLogsForTest();
        ResetEditorProject();
        DataVersion = kCurrentDataVersion;
        StopFlag.store(0);
    }
    TempDir dir_;
};

// Shared tail of the messages for missing or unreadable record files; the failing path and a space
// come before it.
const char* const kLongHint =
    "の読み込みに失敗しました！\nこのファイルが存在しない場合は「default」フォルダから「data」フォルダへ同名のファイルをコピーして下さい。";

TEST_F(ProjectLoad, AWholeProjectLoadsWithItsPicturesAndNames) {
    fixture::WriteProject();
    ASSERT_TRUE(LoadProject());
    EXPECT_TRUE(BoxTexts().empty());
    // 12 names read, filled up to 1000.
    ASSERT_EQ(GValInfo.size(), 1000u);
    EXPECT_EQ(GValInfo[11].m_strName, "var11");
    EXPECT_EQ(GValInfo[12].m_strName, "");
    // Slot 0 and 23 stay empty without a background; the sheets are loaded.
    EXPECT_FALSE(StdPictures[kPicBack].Valid());
    EXPECT_FALSE(StdPictures[kPicWorldBack].Valid());
    EXPECT_EQ(StdPictures[kPicBlock].Width(), 256);
    EXPECT_EQ(StdPictures[CharaSheetSlot(8, false)].Height(), 96);
    // The strip is 256 wide although Shot.bmp is 128 wide, which shows that it is composed from
    // the sheet rather than copied.
    EXPECT_EQ(StdPictures[kPicShotStrip].Width(), 256);
    EXPECT_EQ(StdPictures[kPicShotStrip].Height(), 480);
    EXPECT_STREQ(StdPictureTable[kPicShotCells].fileName, "bmp\\Shot.bmp");
    EXPECT_EQ(StdPictureTable[kPicShotCells].mirrorCellWidth, 16);
    EXPECT_EQ(StdPictureTable[CharaSheetSlot(3, true)].mirrorCellWidth, 32);
    // The mirrored copy of a character sheet: column 0 of a 32-dot cell
    // holds column 31 of the file.
    EXPECT_EQ(StdPictures[CharaSheetSlot(2, true)].PixelAt(0, 0), fixture::SheetPixel(3, 31, 0));
    EXPECT_EQ(StdPictures[CharaSheetSlot(2, false)].PixelAt(0, 0), fixture::SheetPixel(3, 0, 0));

    // Composed strips, by hand-picked pixels.
    struct Case {
        // Each case names a slot, a pixel and the expected index. For example, the block strip at
        // (200, 40) expects 2 * 16 + (25 + 5) % 16 = 46, and 0 marks a cleared area, which no
        // sheet pixel can equal.
        int slot, x, y;
        std::uint32_t index;
    } cases[] = {
        {kPicBlockStrip, 200, 40, fixture::SheetPixel(1, 200, 40)},
        {kPicBlockStrip, 255, 100, 0},                                // below the block sheet: cleared
        {kPicCharaStrip, 32 * 4 + 9, 50, fixture::SheetPixel(6, 9, 50)},  // sheet 5, its first column
        {kPicCharaStrip, 32 * 7 + 31, 95, fixture::SheetPixel(9, 31, 95)},
        {kPicCharaStrip, 10, 100, 0},                                 // below the 96-dot sheets
        {kPicItemStrip, 32 * 3 + 5, 20, fixture::SheetPixel(10, 64 * 3 + 5, 20)},
        // Shot cell (j = 1, k = 16): from (32, 256) to (64 + 32 + 8, 32 + 8).
        {kPicShotStrip, 104, 40, fixture::SheetPixel(12, 32, 256)},
        {kPicShotStrip, 119, 55, fixture::SheetPixel(12, 47, 271)},
        {kPicShotStrip, 103, 40, 0},
        {kPicMarkStrip, 63, 31, fixture::SheetPixel(13, 63, 31)},
    };
    // The slot and position are streamed so that a failure shows which case broke.
    for (const auto& c : cases)
        EXPECT_EQ(StdPictures[c.slot].PixelAt(c.x, c.y), c.index) << c.slot << " " << c.x << "," << c.y;
    // Loading the project opens no stage.
    EXPECT_EQ(StageEditState.m_bStageOpen, 0);
    EXPECT_EQ(StageEditState.m_strPath, "");
}

// Data stages in data/brek are kept as they are. If there are none, only the highest-numbered
// stage in default/brek is copied in, and with neither there is nothing.
TEST_F(ProjectLoad, TheNewestDefaultStageIsKeptOrCopiedFromDefault) {
    struct Case {
        std::vector<int> data, factory;
        std::vector<std::string> dataAfter;
    } cases[] = {
        {{900, 921}, {}, {"Default.brek_900", "Default.brek_921"}},
        {{}, {905, 910}, {"Default.brek_910"}},
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh folder, so the files of one case cannot satisfy the next.
        TempDir dir;
        fixture::Options o;
        o.dataStages = c.data;
        o.defaultStages = c.factory;
        fixture::WriteProject(o);
        ASSERT_TRUE(LoadProject());
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator("data/brek")) names.push_back(e.path().filename().string());
        // The directory iteration order is unspecified, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.dataAfter);
        // Only the factory case copies a stage, and 910 is its newest, so the copy must match the
        // default file byte for byte.
        if (!c.factory.empty()) {
            EXPECT_EQ(ReadBytes("data/brek/Default.brek_910"), ReadBytes("default/brek/Default.brek_910"));
        }
    }
}

// Every required file: its absence ends the load with its own message.
TEST_F(ProjectLoad, AMissingFileEndsTheLoadWithItsMessage) {
    struct Case {
        const char* remove;
        std::vector<std::string> boxes;
    } cases[] = {
        {"data/GValInfo.dat", {std::string("data\\GValInfo.dat ") + kLongHint}},
        {"data/database/Anime.dat", {std::string("data\\database\\Anime.dat ") + kLongHint}},
        {"data/System.dat", {std::string("data\\System.dat ") + kLongHint}},
        {"data/PrjOption.dat", {std::string("data\\PrjOption.dat ") + kLongHint}},
        {"data/CommonPalette.vazed", {std::string("data\\CommonPalette.vazed ") + kLongHint}},
        {"data/WorldMap.dat", {std::string("data\\WorldMap.dat ") + kLongHint}},
        {"bmp/plt/Palette.bmp", {"パレットの生成に失敗！\nbmp\\plt\\Palette.bmp が見つかりません！"}},
        {"bmp/plt/Palette2.bmp", {"パレットの生成に失敗！\nbmp\\plt\\Palette2.bmp が見つかりません！"}},
        {"bmp/Item.bmp", {"bmp\\Item.bmp が読み込めません！", "bmp\\Item.bmp が読み込めません！"}},
        {"bmp/Character8.bmp", {"bmp\\Character8.bmp が読み込めません！", "bmp\\Character8.bmp が読み込めません！"}},
    };
    // Missing picture sheets produce the same text twice, while the other files produce one box
    // each.
    for (const auto& c : cases) {
        TempDir dir;
        fixture::WriteProject();
        fs::remove(c.remove);
        // The boxes are cleared right before the load so that only the load's own messages are
        // compared.
        platform::ClearShownMessageBoxes();
        EXPECT_FALSE(LoadProject()) << c.remove;
        EXPECT_EQ(BoxTexts(), c.boxes) << c.remove;
    }
}

// A file newer than the program, or damaged: the loader's message, a log
// line, and nothing written over it.
TEST_F(ProjectLoad, TooNewOrDamagedFilesAreRefusedAndLeftAlone) {
    struct Case {
        const char* path;
        bool tooNew;
        std::string box;
    } cases[] = {
        {"data/System.dat", true,
         "data\\System.dat の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。"},
        {"data/WorldMap.dat", false, std::string("data\\WorldMap.dat ") + kLongHint},
    };
    for (const auto& c : cases) {
        TempDir dir;
        fixture::WriteProject();
        if (c.tooNew) {
            // The system record is saved at version 950, which is expected to be newer than the
            // program accepts.
            fixture::SaveAtVersion(950, c.path, "system");
        } else {
            auto bytes = ReadBytes(c.path);
            // The file is cut to half its length so that reading runs out of bytes.
            bytes.resize(bytes.size() / 2);
            testing_support::WriteBytes(c.path, bytes);
        }
        const auto before = ReadBytes(c.path);
        platform::ClearShownMessageBoxes();
        // FileTooNew is reset because the previous case may have set it.
        FileTooNew = 0;
        EXPECT_FALSE(LoadProject()) << c.path;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box}) << c.path;
        // The same text must also appear in the report file opened in SetUp.
        EXPECT_NE(testing_support::ReadText(dir_.Path() + "/Report_Editor.txt").find(c.box), std::string::npos)
            << c.path;
        // A refused file must not be rewritten or upgraded.
        EXPECT_EQ(ReadBytes(c.path), before) << c.path;
    }
}

TEST_F(ProjectLoad, BackgroundsMayBeMissingButNeverOutsideTheProject) {
    struct Case {
        std::string background;
        bool loaded;
        std::vector<std::string> boxes;
    } cases[] = {
        {"bmp\\back\\Sky.bmp", true, {}},
        {"bmp\\back\\None.bmp", false, {"bmp\\back\\None.bmp が読み込めません！"}},
        {"..\\outside.bmp", false, {"..\\outside.bmp が読み込めません！"}},
        {"bmp\\..\\..\\outside.bmp", false, {"bmp\\..\\..\\outside.bmp が読み込めません！"}},
        {"/tmp/outside.bmp", false, {"/tmp/outside.bmp が読み込めません！"}},
        {"bmp\\back\\link.bmp", false, {"bmp\\back\\link.bmp が読み込めません！"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // The project sits one level down, so "../outside.bmp" stays inside the temporary folder
        // but outside the project.
        fs::create_directories("project/bmp/back");
        ASSERT_EQ(chdir("project"), 0);
        fixture::WriteProject();
        const auto picture = fixture::Bmp8(64, 32, nullptr);
        testing_support::WriteBytes("bmp/back/Sky.bmp", picture);
        testing_support::WriteBytes("../outside.bmp", picture);
        // This file is written outside the temporary folder, so it is removed after the loop.
        testing_support::WriteBytes("/tmp/outside.bmp", picture);
        // A link inside bmp/back that points outside the project must be refused like a direct
        // outside path.
        fs::create_symlink(fs::absolute("../outside.bmp"), "bmp/back/link.bmp");
        // The background is set on the current stage before the load, and the load reads the
        // picture from it. A refused or missing background only shows a box; the load still
        // succeeds.
        CurrentStage.m_vBackground.resize(1);
        CurrentStage.m_vBackground[0].m_strImage = c.background;
        platform::ClearShownMessageBoxes();
        EXPECT_TRUE(LoadProject()) << c.background;
        EXPECT_EQ(StdPictures[kPicBack].Valid(), c.loaded) << c.background;
        EXPECT_EQ(BoxTexts(), c.boxes) << c.background;
        // Changing back keeps the next case's folder setup relative to the right place.
        ASSERT_EQ(chdir(".."), 0);
    }
    fs::remove("/tmp/outside.bmp");
}

// The project is loaded first, and LoadCharaBitmaps is then called directly with a hand-made
// table.
TEST_F(ProjectLoad, SpecialCharacterBitmapsLoadTwiceOrFailByName) {
    fixture::WriteProject();
    ASSERT_TRUE(LoadProject());
    // Entry 1 a giant of 2 x 2 blocks: reduced by 2, cells of 64 dots.
    testing_support::WriteBytes("bmp/chara_sp_giant.bmp", fixture::Bmp8(128, 64, nullptr));
    // Each entry gives two pictures, so 3 entries give 6, and index 6 is out of range and returns
    // null.
    std::vector<cEdCharaExcBmp> table(3);
    table[1].m_strFile = "bmp\\chara_sp_giant.bmp";
    table[1].m_nGiant = 1;
    table[1].m_nGiantSize = 2;
    cCharaBitmaps pictures;
    ASSERT_TRUE(LoadCharaBitmaps(pictures, table));
    ASSERT_EQ(pictures.Size(), 6u);
    EXPECT_FALSE(pictures.At(0)->Valid());  // entry 0 is skipped
    // The 128-dot picture reduced by 2 gives 64 dots for both pictures of entry 1.
    EXPECT_EQ(pictures.At(2)->Width(), 64);
    EXPECT_EQ(pictures.At(3)->Width(), 64);
    EXPECT_FALSE(pictures.At(4)->Valid());  // no file named
    EXPECT_EQ(pictures.At(6), nullptr);

    // Naming a file that does not exist makes the whole call fail, and its box is the last one
    // shown.
    table[2].m_strFile = "bmp\\gone.bmp";
    platform::ClearShownMessageBoxes();
    EXPECT_FALSE(LoadCharaBitmaps(pictures, table));
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_EQ(BoxTexts().back(), "bmp\\gone.bmp の読み込みに失敗！");
}

// A count that the rest of the file cannot hold is refused before anything
// is made of it.
TEST_F(ProjectLoad, VariableNamesAreBoundedByTheBytesLeft) {
    std::vector<cEdValInfo> twelve(12);
    twelve[11].m_strName = "last";
    ASSERT_TRUE(SaveGValInfo(twelve, "names.dat"));
    // These are the unaltered bytes; each case patches a copy of them.
    const auto good = ReadBytes("names.dat");
    struct Case {
        std::int32_t count;  // written over the stored count
        bool loads;
        std::size_t size;
    } cases[] = {
        {12, true, 12},
        {0, true, 5},            // nothing read, the list stays
        {2000000000, false, 5},  // far more than the file holds
        {13, false, 5},          // one more than the file holds
    };
    for (const auto& c : cases) {
        auto bytes = good;
        // The count is stored little-endian at byte offset 4; for example, 13 becomes 0D 00 00 00.
        for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<unsigned char>(static_cast<std::uint32_t>(c.count) >> (8 * i));
        testing_support::WriteBytes("names.dat", bytes);
        // The list starts with 5 entries, so size 5 afterwards shows that it was left untouched.
        std::vector<cEdValInfo> list(5);
        EXPECT_EQ(LoadGValInfo(list, "names.dat"), c.loads) << c.count;
        EXPECT_EQ(list.size(), c.size) << c.count;
        if (c.size == 12) { EXPECT_EQ(list[11].m_strName, "last"); }
    }
}

// Files of an older version are written again at the current one; the
// common palette and the options are not.
TEST_F(ProjectLoad, OlderFilesAreUpgradedOnLoad) {
    fixture::WriteProject();
    fixture::SaveAtVersion(900, "data/System.dat", "system");
    fixture::SaveAtVersion(900, "data/WorldMap.dat", "world");
    fixture::SaveAtVersion(900, "data/PrjOption.dat", "option");
    fixture::SaveAtVersion(900, "data/CommonPalette.vazed", "palette");
    ASSERT_TRUE(LoadProject());
    // The first 4 bytes of each file are read as a little-endian version, and a file shorter than
    // that gives 0.
    auto version = [](const char* path) {
        auto b = ReadBytes(path);
        // b[3] is cast to unsigned before the shift so that a high byte is not shifted into the
        // sign bit of int.
        return b.size() < 4 ? 0u : b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<unsigned>(b[3]) << 24);
    };
    // System and world map files saved at 900 are expected to be rewritten at 921, while the
    // option and palette files keep 900.
    EXPECT_EQ(version("data/System.dat"), 921u);
    EXPECT_EQ(version("data/WorldMap.dat"), 921u);
    EXPECT_EQ(version("data/PrjOption.dat"), 900u);
    EXPECT_EQ(version("data/CommonPalette.vazed"), 900u);
}

}  // namespace
