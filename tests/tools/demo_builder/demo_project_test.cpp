// The demo project and the default data as the game player reads them:
// every start-up file loads through the game's readers without a report
// line, and the player starts on the demo headless.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/app_flags.h"
#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/render/surface.h"
#include "engine/sound/wave_file.h"
#include "engine/window/window_system.h"
#include "game/app/game_startup.h"
#include "game/app/main_window.h"
#include "game/records/database.h"
#include "game/records/palette_data.h"
#include "game/records/project_paths.h"
#include "game/records/stage_data.h"
#include "game/records/system_data.h"
#include "game/records/world_map.h"
#include "game/state/game_objects.h"
#include "game/state/ini_data.h"
#include "game/state/request_services.h"
#include "game/state/scene_manager.h"
#include "game/state/shell_flags.h"
#include "platform/gfx/display.h"
#include "platform/ogg/vox_player.h"
#include "platform/win/message_box.h"
#include "support/temp_dir.h"
#include "tools/demo_builder/demo_project.h"
#include "tools/demo_builder/demo_stages.h"
#include "tools/demo_builder/pixel_art.h"
#include "tools/demo_play/walkthrough.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes. A file that cannot be opened reads as an empty string, so a
// comparison with "" also passes when that report file was never written.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Turns every backslash into a slash, e.g. "data\\brek\\c01-1.brek_921" becomes
// "data/brek/c01-1.brek_921", so paths the project stores with backslashes can be compared byte
// for byte and checked through std::filesystem.
std::string Unix(const std::string& path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

// The builder's output in a fresh folder, made the current folder.
class DemoProjectTest : public ::testing::Test {
protected:
    // The order matters: the data version is set before anything is written, the default data
    // before the demo project, and the report is opened only after moving into "demo". That way
    // the relative ProjectPathTable entries and Report_Test.txt all resolve inside the demo
    // folder. A failed ASSERT here skips the test body.
    void SetUp() override {
        DataVersion = kCurrentDataVersion;
        ASSERT_TRUE(demo::WriteDefaultData("default"));
        ASSERT_TRUE(demo::WriteDemoProject("demo"));
        fs::current_path("demo");
        ASSERT_TRUE(ReportInit((fs::current_path() / "Report_Test.txt").c_str()));
    }
    // Moves back to the temporary folder, undoing the change of current folder made in SetUp.
    void TearDown() override { fs::current_path(dir.Path()); }

    testing_support::TempDir dir;
};

TEST_F(DemoProjectTest, StartUpFilesLoadThroughTheGamesReadersWithoutAReportLine) {
    // Palette references are checked against the loaded database, as the game loads them.
    cDatabase& db = Database;
    // Loads into the global Database rather than a local one, so the palette load below checks its
    // references against it.
    EXPECT_EQ(db.Load(), 1);
    cSystemData system;
    EXPECT_EQ(system.Load(ProjectPathTable[kPathSystem]), 1);
    EXPECT_EQ(system.m_strTitle, "Tessaly Demo");
    cWorldMapData map;
    EXPECT_EQ(map.Load(ProjectPathTable[kPathWorldMap]), 1);
    cPaletteData palette;
    EXPECT_EQ(palette.Load(ProjectPathTable[kPathCommonPalette]), 1);
    // The palette comes back unchanged.
    ASSERT_EQ(palette.Save("again.vazed"), 1);
    EXPECT_EQ(ReadFile("again.vazed"), ReadFile(Unix(ProjectPathTable[kPathCommonPalette])));
    // Every load above must have left the report empty.
    EXPECT_EQ(ReadFile("Report_Test.txt"), "");

    // Three worlds on the path of the map, each starting with its stage.
    ASSERT_EQ(map.m_vEvents.size(), 3u);
    // The three events sit at x = 6, 10 and 14 on row 7; world i + 1 starts with the i-th demo
    // stage path.
    const int xs[3] = {6, 10, 14};
    for (int i = 0; i < 3; ++i) {
        const cEdWorldEvent& e = map.m_vEvents[static_cast<std::size_t>(i)];
        EXPECT_EQ(e.m_nX, xs[i]);
        EXPECT_EQ(e.m_nY, 7);
        ASSERT_EQ(e.m_vPages.size(), 1u);
        EXPECT_EQ(e.m_vPages[0].m_nWorldNumber, i + 1);
        EXPECT_EQ(e.m_vPages[0].m_strStartStage, demo::DemoStagePaths()[static_cast<std::size_t>(i)]);
        EXPECT_EQ(map.Cell(e.m_nX, e.m_nY), 2);  // on the path chip
    }
    // The map's start lies two cells left of the first event, on the same row.
    EXPECT_EQ(map.StartX(), 4);
    EXPECT_EQ(map.StartY(), 7);
    // Beyond the map's edge the view shows the sea: the water chip's colour.
    EXPECT_EQ(map.m_nBackColor, demo::kSea);
    // Chip 1 must exist, draw graphic 1, and block movement.
    ASSERT_GE(map.m_vChips.size(), 2u);
    EXPECT_EQ(map.m_vChips[1].m_nGraphic, 1);
    EXPECT_EQ(map.m_vChips[1].m_bImpassable, 1);

    // Every sound the player loads at start-up exists.
    ASSERT_EQ(system.m_vSysSounds.size(), 17u);
    for (const std::string& s : system.m_vSysSounds) EXPECT_TRUE(fs::is_regular_file(Unix(s))) << s;
    ASSERT_GE(db.m_vSound.size(), 2u);
    // Starts at 1, so database sound 0 is never checked for a file.
    for (std::size_t i = 1; i < db.m_vSound.size(); ++i)
        EXPECT_TRUE(fs::is_regular_file(Unix(db.m_vSound[i].m_strFile))) << db.m_vSound[i].m_strFile;
    EXPECT_TRUE(fs::is_regular_file("bgm/Title.ogg"));
    EXPECT_TRUE(fs::is_regular_file("bgm/Title.mid"));
}

// Each system and database sound must open as 8-bit mono PCM at 22050 Hz (format tag 1 is PCM in
// the WAVE format). The title music must load through the library's player.
TEST_F(DemoProjectTest, SoundsAndTitleMusicOpenThroughTheGamesReaders) {
    cSystemData system;
    ASSERT_EQ(system.Load(ProjectPathTable[kPathSystem]), 1);
    cDatabase db;
    ASSERT_EQ(db.Load(), 1);
    std::vector<std::string> files = system.m_vSysSounds;
    for (std::size_t i = 1; i < db.m_vSound.size(); ++i) files.push_back(db.m_vSound[i].m_strFile);
    // SCOPED_TRACE names the file in any failure inside this loop, and ASSERT stops at the first
    // file that fails to load.
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        WaveData wave;
        ASSERT_TRUE(LoadWave(f.c_str(), &wave));
        EXPECT_EQ(wave.format.wFormatTag, 1);
        EXPECT_EQ(wave.format.nChannels, 1);
        EXPECT_EQ(wave.format.nSamplesPerSec, 22050u);
        EXPECT_EQ(wave.format.wBitsPerSample, 8);
        EXPECT_GT(wave.size, 0);
        FreeWave(&wave);
    }
    platform::VoxLibrary* vox = platform::LoadVoxLibrary("Vox.dll");
    ASSERT_NE(vox, nullptr);
    platform::CreateVoxProc create = platform::GetVoxProc(vox, "CreateVox");
    ASSERT_NE(create, nullptr);
    platform::VoxPlayer* player = create();
    ASSERT_NE(player, nullptr);
    // Passes the backslash path unchanged, as the game would.
    EXPECT_NE(player->Load("bgm\\Title.ogg"), 0);
    // The player is deleted before the library that created it is freed.
    player->Delete();
    platform::FreeVoxLibrary(vox);
    EXPECT_EQ(ReadFile("Report_Test.txt"), "");
}

TEST_F(DemoProjectTest, EveryPictureOfThePictureListThatNamesAFileExists) {
    // ResetPictureList fills PictureList before it is walked.
    ResetPictureList();
    for (int i = 0; i < kPictureCount; ++i) {
        const std::string name = PictureList[i].szFileName;
        // rfind with a start of 0 is a prefix test, so only names beginning "bmp\\" are checked.
        if (name.rfind("bmp\\", 0) != 0) continue;  // work surfaces and stage backgrounds
        EXPECT_TRUE(fs::is_regular_file(Unix(name))) << i << " " << name;
    }
}

TEST_F(DemoProjectTest, StagesLoadWithAPlayerTheGoalAndMovingEnemies) {
    cPaletteData palette;
    ASSERT_EQ(palette.Load(ProjectPathTable[kPathCommonPalette]), 1);
    for (const std::string& path : demo::DemoStagePaths()) {
        SCOPED_TRACE(path);
        cStageData stage;
        ASSERT_EQ(stage.Load(Unix(path).c_str()), 1);
        // Each stage is 64 x 15 cells, with the player at cell (1, 12).
        EXPECT_EQ(stage.m_nWidth, 64);
        EXPECT_EQ(stage.m_nHeight, 15);
        int x = -1, y = -1;
        stage.FindPlayer(x, y);
        EXPECT_EQ(x, 1);
        EXPECT_EQ(y, 12);
        // The goal four cells from the right on the row of the player.
        const std::size_t goal = static_cast<std::size_t>((12 << stage.m_nPitchShift) + 60);
        EXPECT_EQ(stage.m_vItem[goal].m_strName, "goal");
        EXPECT_EQ(stage.m_vItem[goal].m_vCmd.size(), 2u);
        int walkers = 0, hoppers = 0, shooters = 0;
        // Counts names over every cell of the character layer. Each stage needs at least one of
        // each of the three enemy kinds.
        for (std::size_t i = 0; i < stage.CellCount(); ++i) {
            const std::string& name = stage.m_vChara[i].m_strName;
            walkers += name == "walker";
            hoppers += name == "hopper";
            shooters += name == "shooter";
        }
        EXPECT_GE(walkers, 1);
        EXPECT_GE(hoppers, 1);
        EXPECT_GE(shooters, 1);
        // Solid ground under the player.
        EXPECT_EQ(stage.m_vBlock[static_cast<std::size_t>((13 << stage.m_nPitchShift) + 1)].m_cBlockType, 1);
    }
    EXPECT_EQ(ReadFile("Report_Test.txt"), "");
}

TEST_F(DemoProjectTest, PaletteFlowsKeepTheirCommandsThroughWritingAndReading) {
    cPaletteData palette;
    ASSERT_EQ(palette.Load(ProjectPathTable[kPathCommonPalette]), 1);
    // The palette holds exactly six characters; four of them are checked below against their one
    // flow.
    ASSERT_EQ(palette.m_vChara.size(), 6u);
    struct Row {
        int entry;
        int trigger;
        std::vector<int> kinds;
    };
    // Each row gives a palette entry, the trigger of its single flow, and the command kinds in
    // that flow's order.
    const Row rows[] = {{demo::kCharaWalker, 0, {3}},
                        {demo::kCharaHopper, 0, {10, 1}},
                        {demo::kCharaShooter, 0, {11, 1}},
                        {demo::kCharaSign, 6, {19}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entry);
        const cEdChara& c = palette.m_vChara[static_cast<std::size_t>(r.entry)];
        ASSERT_EQ(c.m_vFlow.size(), 1u);
        EXPECT_EQ(c.m_vFlow[0].m_cTrigger, r.trigger);
        std::vector<int> kinds;
        for (const cEdCmd& cmd : c.m_vFlow[0].m_vCmd) kinds.push_back(cmd.m_cCmdKind);
        EXPECT_EQ(kinds, r.kinds);
    }
    EXPECT_EQ(palette.m_vChara[demo::kCharaHero].m_cControl, 0);
    const cEdCmd& jump = palette.m_vChara[demo::kCharaHopper].m_vFlow[0].m_vCmd[0];
    // The hopper's first command must keep all five parameters through saving and loading.
    EXPECT_EQ(jump.m_vnParam, (std::vector<std::int32_t>{0, 0, 3, 0, 3}));
    // The goal: screen effect (item kind 16), then stage clear (item kind 2) as world clear.
    const cEdItem& goal = palette.m_vItem[demo::kItemEntryGoal];
    ASSERT_EQ(goal.m_vCmd.size(), 2u);
    EXPECT_EQ(goal.m_vCmd[0].m_cCmdKind, 16);
    EXPECT_EQ(goal.m_vCmd[1].m_cCmdKind, 2);
    ASSERT_EQ(goal.m_vCmd[1].m_vnParam.size(), 10u);
    EXPECT_EQ(goal.m_vCmd[1].m_vnParam[0], 3);
    // The question block must have action 1 and hand out the coin item.
    const cEdBlock& question = palette.m_vBlock[demo::kBlockQuestion];
    EXPECT_EQ(question.m_cAction, 1);
    EXPECT_EQ(question.m_nItemNo, demo::kItemEntryCoin);
}

TEST_F(DemoProjectTest, DefaultFolderIsTheDataOfANewProject) {
    // Leaves "demo" so that both the top-level default folder and the copy inside the demo resolve
    // from the temporary folder.
    fs::current_path(dir.Path());
    for (const char* sub : {"default", "demo/default"}) {
        SCOPED_TRACE(sub);
        const fs::path d = sub;
        cSystemData system;
        EXPECT_EQ(system.Load((d / "System.dat").c_str()), 1);
        cSystemData fresh;
        // A default-initialised cSystemData is the reference: the written title and system sounds
        // must equal it.
        fresh.SetDefaults();
        EXPECT_EQ(system.m_strTitle, fresh.m_strTitle);
        EXPECT_EQ(system.m_vSysSounds, fresh.m_vSysSounds);
        cWorldMapData map;
        EXPECT_EQ(map.Load((d / "WorldMap.dat").c_str()), 1);
        // A new project's map has no events, and its default stage is 20 x 15.
        EXPECT_TRUE(map.m_vEvents.empty());
        cPaletteData palette;
        EXPECT_EQ(palette.Load((d / "CommonPalette.vazed").c_str()), 1);
        cStageData stage;
        EXPECT_EQ(stage.Load((d / "brek/Default.brek_921").c_str()), 1);
        EXPECT_EQ(stage.m_nWidth, 20);
        EXPECT_EQ(stage.m_nHeight, 15);
        // Each of the ten database tables must exist as its own .dat file.
        for (const char* table : {"AnimeSet", "Anime", "Bmp_CharaExc", "SwordType", "Effect", "CharaEffect",
                                  "ScrEffect", "Picture", "Sound", "Bgm"})
            EXPECT_TRUE(fs::is_regular_file(d / "database" / (std::string(table) + ".dat"))) << table;
    }
    // Read through "demo/" because the current folder is now the temporary folder, while SetUp
    // opened the report inside demo.
    EXPECT_EQ(ReadFile("demo/Report_Test.txt"), "");
}

TEST_F(DemoProjectTest, SystemDataPausesListsTheDemosWorldsAndShowsStatusIcons) {
    cSystemData system;
    ASSERT_EQ(system.Load(ProjectPathTable[kPathSystem]), 1);
    // Space pause on, three challenge worlds, and the challenge list covering all of them.
    EXPECT_EQ(system.m_bSpacePause, 1);
    EXPECT_EQ(system.m_nChallengeWorlds, 3);
    EXPECT_EQ(system.m_bChallengeAllWorlds, 1);
    // Each shown status item draws its icon from the accessory sheet.
    ASSERT_EQ(system.m_vStatusItems.size(), 5u);
    // All five status items are shown and drawn as symbols.
    for (const cSysStatusItem& item : system.m_vStatusItems) {
        EXPECT_EQ(item.m_bShow, 1);
        EXPECT_EQ(item.m_bSymbol, 1);
    }
    // The challenge list opens "data\brek\c%02d-1" of each world.
    const char* challenge[] = {"data/brek/c01-1.brek_921", "data/brek/c02-1.brek_921", "data/brek/c03-1.brek_921"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(challenge[i]);
        cStageData stage;
        // The slash paths open directly; each stage is named "World n" and has m_nPlayerRepeat 60.
        ASSERT_EQ(stage.Load(challenge[i]), 1);
        EXPECT_EQ(stage.m_strName, "World " + std::to_string(i + 1));
        EXPECT_EQ(stage.m_nPlayerRepeat, 60);
    }
    EXPECT_EQ(ReadFile("Report_Test.txt"), "");
}

TEST_F(DemoProjectTest, HeroBlinksAfterAHitAndBurstsWhenBeaten) {
    // The palette's references are checked against the loaded database, as
    // the game loads them.
    cDatabase& db = Database;
    ASSERT_EQ(db.Load(), 1);
    cPaletteData palette;
    ASSERT_EQ(palette.Load(ProjectPathTable[kPathCommonPalette]), 1);
    const cEdChara& hero = palette.m_vChara[demo::kCharaHero];
    EXPECT_EQ(hero.m_nDeathEffect, 1);
    // A flow on being damaged (trigger 2) runs character effect 2.
    bool blinks = false;
    // Each matching flow overwrites blinks, so if several flows match, the last one decides.
    for (const cEdFlow& flow : hero.m_vFlow)
        if (flow.m_cTrigger == 2 && flow.m_vCmd.size() == 1 && flow.m_vCmd[0].m_cCmdKind == 30)
            blinks = flow.m_vCmd[0].m_vnParam == std::vector<std::int32_t>{2, 0, 0};
    EXPECT_TRUE(blinks);
    // Three character effects, of which 1 and 2 are checked. Effect 1 is the burst (kind 1,
    // parameters 8, 0, 48), and effect 2 is the blink (kind 6, parameters 10, 4).
    ASSERT_EQ(db.m_vCharaEffect.size(), 3u);
    // 1: a burst over 0.8 s to 48 dots; 2: blinking every 4 frames for 1 s.
    EXPECT_EQ(db.m_vCharaEffect[1].m_nKind, 1);
    EXPECT_EQ((std::vector<std::int32_t>(db.m_vCharaEffect[1].m_nParam, db.m_vCharaEffect[1].m_nParam + 3)),
              (std::vector<std::int32_t>{8, 0, 48}));
    EXPECT_EQ(db.m_vCharaEffect[2].m_nKind, 6);
    EXPECT_EQ((std::vector<std::int32_t>(db.m_vCharaEffect[2].m_nParam, db.m_vCharaEffect[2].m_nParam + 2)),
              (std::vector<std::int32_t>{10, 4}));
}

// A scene that closes the window on its third frame, noting the colours
// the game loaded for numbers 9 and 16 on its first.
class ClosingScene : public cScene {
public:
    // Saves palette entries 9 and 16 on the first frame, after the game has loaded its palette. On
    // the third frame it posts WM_CLOSE so that WinMain can return.
    void Frame() override {
        if (frames == 0) {
            blue = PaletteTable[9];
            sky = PaletteTable[16];
        }
        // Posts the close only when the count first reaches 3. Frames drawn before the window
        // closes keep counting, hence the test's >= 3.
        if (++frames == 3) PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
    }
    // Counters and colours are static so every scene the factory creates shares them, and the test
    // can read them after WinMain returns.
    static inline std::atomic<int> frames{0};
    static inline PALETTEENTRY blue{}, sky{};
};

TEST_F(DemoProjectTest, GamePlayerStartsOnTheDemoWithoutAnErrorOrAReportOfAMissingFile) {
    // Puts the player's globals back to their start-up state, and clears the statics a previous
    // run may have left set.
    demo::ResetGamePlayer();
    ClosingScene::frames = 0;
    ClosingScene::blue = ClosingScene::sky = PALETTEENTRY{};
    // Every scene number yields a ClosingScene, so start-up runs fully but no real scene plays.
    // With nothrow new, a failed allocation returns null instead of throwing.
    game::SetSceneFactory([](int) -> cScene* { return new (std::nothrow) ClosingScene; });

    EXPECT_EQ(WinMain(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWNORMAL), 0);

    // Cleared at once so later tests get the game's own scenes again.
    game::SetSceneFactory(nullptr);
    EXPECT_GE(ClosingScene::frames.load(), 3);
    // The palette picture gives the demo's colours: 9 the water, 16 the sky.
    EXPECT_EQ((std::vector<int>{ClosingScene::blue.peRed, ClosingScene::blue.peGreen, ClosingScene::blue.peBlue}),
              (std::vector<int>{48, 96, 232}));
    EXPECT_EQ((std::vector<int>{ClosingScene::sky.peRed, ClosingScene::sky.peGreen, ClosingScene::sky.peBlue}),
              (std::vector<int>{120, 184, 248}));
    // InitialisedFlag of 1 shows start-up completed. The shell flags and renderer are then reset
    // so they do not carry over to later tests.
    EXPECT_EQ(InitialisedFlag.load(), 1);
    game::ResetShellFlags();
    engine::ResetRendererForTest();
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    EXPECT_EQ(StopFlag.load(), 0);
    // Report_Game.txt is the game player's own report, separate from the Report_Test.txt this
    // fixture opened. It must name the version and the loading picture, and must contain neither
    // error marker.
    const std::string report = ReadFile("Report_Game.txt");
    EXPECT_NE(report.find("App : ver 921"), std::string::npos);
    EXPECT_EQ(report.find("失敗"), std::string::npos) << report;
    EXPECT_EQ(report.find("err"), std::string::npos) << report;
    EXPECT_NE(report.find("Loading.bmp : 0"), std::string::npos) << report;
}

}  // namespace
