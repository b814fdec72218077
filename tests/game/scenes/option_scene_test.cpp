/*
 * Exercises cOptionScene: which rows it builds from the enabled option menu entries, how values
 * step, wrap and cancel, the sound volume taking effect at once, Option.dat being written on
 * leaving or cancelling, the title music switch, what the panel draws, and colour table loading on
 * an 8-bit DirectDraw screen. The fixture opens the scene by running frames until the edit state.
 * Inputs are then driven with Press, which gives buttons and directions for the frame. Sound
 * requests are read back from g_sent, and the file is checked byte for byte.
 */
#include "game/scenes/option_scene.h"

#include <filesystem>

#include "engine/sound/wave_fixtures.h"
#include "option_select_fixture.h"
#include "engine/render/effect_pixels.h"
#include "platform/audio/audio_output.h"

using namespace option_select_test;
using testing_support::Bytes;
using testing_support::ReadBytes;

namespace {

class OptionSceneTest : public OptionSelectSceneTest {
protected:
    // Each test starts in the option scene entered from the title, with default option values and
    // a new scene.
    void SetUp() override {
        OptionSelectSceneTest::SetUp();
        std::filesystem::create_directories("user_data");
        SceneManager.gameMode = 5;
        SceneManager.current = kSceneOption;
        SceneManager.previous = kSceneTitle;
        OptionData = cOptionData();
        // The services are saved because one test replaces startTitleMusic. TearDown puts them
        // back.
        savedServices = game::Services();
        scene = std::make_unique<cOptionScene>();
    }
    void TearDown() override {
        // The music is released before the services are restored, so a stubbed start leaves
        // nothing behind.
        BgmManager.Release();
        game::Services() = savedServices;
        OptionSelectSceneTest::TearDown();
    }

    // scene is held through its base type. The cast holds only because every assignment in this
    // file makes a cOptionScene.
    cOptionScene& Options() { return static_cast<cOptionScene&>(*scene); }

    void Open() {
        // Opening must reach the edit state within 11 frames, otherwise the assertion fails.
        for (int frame = 0; frame < 11 && scene->m_nState != cOptionScene::kStateEdit; ++frame) scene->Frame();
        ASSERT_EQ(scene->m_nState, cOptionScene::kStateEdit);
        PaintMarks();
        // Clearing g_sent here keeps the sounds played while opening out of later checks.
        g_sent.clear();
    }

    // Moves the cursor down to a row from the top.
    void ToRow(int row) {
        // Each down press moves one row, and row 0 is the top row.
        for (int i = 0; i < row; ++i) Press(0, kDirDown);
    }

    RequestServices savedServices;
};

class OptionScenePixelTest : public OptionSceneTest {};

}  // namespace

TEST_P(OptionSceneTest, RowsAreTheEnabledMenuEntries) {
    struct Case {
        std::vector<int> enabled;
        std::vector<int> kinds;
    };
    // Rows follow the enabled entries in order. With none enabled the scene still builds the
    // single kind-0 row.
    const Case cases[] = {
        {{1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5}},
        {{0, 1, 0, 1, 0, 1}, {1, 3, 5}},
        {{0, 0, 0, 0, 0, 0}, {0}},
        {{0, 0, 0, 0, 1, 0}, {4}},
    };
    for (const Case& c : cases) {
        // Every case vector has exactly six entries, one per option menu entry.
        for (std::size_t k = 0; k < 6; ++k) SystemData.m_vOptionMenu[k].m_bEnabled = c.enabled[k];
        Options().BuildRows();
        std::vector<int> kinds(Options().m_nRowKinds, Options().m_nRowKinds + Options().m_nRowCount);
        EXPECT_EQ(kinds, c.kinds) << c.kinds.size();
    }
}

TEST_P(OptionSceneTest, ValuesStepAndWrapWithTheKeys) {
    struct Case {
        const char* name;
        int row;
        // A pointer to member lets one loop drive every option field.
        std::int32_t cOptionData::*field;
        int start;
        std::vector<int> keys;
        int button;  // 1 keep, 2 cancel
        int want;
    };
    // Up raises and down lowers the value, each wrapping at the ends: colour 0 to 23, music 0 to
    // 1, volume 0 to 10, ranking 0 to 3.
    const Case cases[] = {
        {"colour up from 23", 0, &cOptionData::m_nColourTable, 23, {kDirUp}, 1, 0},
        {"colour down from 0", 0, &cOptionData::m_nColourTable, 0, {kDirDown}, 1, 23},
        {"music off", 1, &cOptionData::m_bBgmOn, 1, {kDirUp}, 1, 0},
        {"music on", 1, &cOptionData::m_bBgmOn, 0, {kDirDown}, 1, 1},
        {"volume up from 10", 2, &cOptionData::m_nSeVolume, 10, {kDirUp}, 1, 0},
        {"volume down from 0", 2, &cOptionData::m_nSeVolume, 0, {kDirDown}, 1, 10},
        {"volume cancelled", 2, &cOptionData::m_nSeVolume, 7, {kDirUp, kDirUp, kDirUp}, 2, 7},
        {"ranking up from 3", 3, &cOptionData::m_nRankingMode, 3, {kDirUp}, 1, 0},
        {"ranking two down", 3, &cOptionData::m_nRankingMode, 1, {kDirDown, kDirDown}, 1, 3},
        {"ranking cancelled", 3, &cOptionData::m_nRankingMode, 1, {kDirDown}, 2, 1},
        // Values stored outside their range step from the nearest end.
        {"volume -3 stored, up", 2, &cOptionData::m_nSeVolume, -3, {kDirUp}, 1, 1},
        {"volume 40 stored, down", 2, &cOptionData::m_nSeVolume, 40, {kDirDown}, 1, 9},
        {"ranking 9 stored, cancelled", 3, &cOptionData::m_nRankingMode, 9, {kDirDown}, 2, 9},
        {"music 5 stored, down", 1, &cOptionData::m_bBgmOn, 5, {kDirDown}, 1, 0},
    };
    for (const Case& c : cases) {
        // A new scene and reset fade angles make every case open the same way within the 11 frames
        // that Open allows.
        scene = std::make_unique<cOptionScene>();
        engine::ResetFadeAngles();
        OptionData = cOptionData();
        OptionData.*c.field = c.start;
        Open();
        ToRow(c.row);
        g_sent.clear();
        // Button 1 on a row starts editing it: sub-state 2 and a cursor depth of 2.
        Press(1);
        EXPECT_EQ(scene->m_nSubState, 2) << c.name;
        EXPECT_EQ(MenuCursor.Depth(), 2u) << c.name;
        for (int key : c.keys) Press(0, key);
        // Button 1 keeps the value and 2 restores it. Both return to sub-state 1 on the same row.
        Press(c.button);
        EXPECT_EQ(OptionData.*c.field, c.want) << c.name;
        EXPECT_EQ(scene->m_nSubState, 1) << c.name;
        EXPECT_EQ(MenuCursor.Depth(), 1u) << c.name;
        EXPECT_EQ(MenuCursor.Current()->row, c.row) << c.name;
        // Expected sounds are 1 for starting the edit and the button number for ending it.
        // Direction presses add none.
        EXPECT_EQ(SoundRequests(), (std::vector<WPARAM>{1, static_cast<WPARAM>(c.button)})) << c.name;
        EXPECT_EQ(scene->m_nState, cOptionScene::kStateEdit) << c.name;
    }
}

TEST_P(OptionSceneTest, TheVolumeTakesEffectAtOnceAndCancellingRestoresIt) {
    // Memory output lets DS_Init run without a sound device.
    platform::audio::UseMemoryOutput(8000);
    ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
    sound_test::WriteWave("se.wav", {});
    std::vector<SoundEntry> savedSounds;
    savedSounds.swap(::Sounds);
    ::Sounds.resize(1);
    // The entry is loaded at volume step 7, which reads -150 below.
    ASSERT_TRUE(DS_LoadEntry(::Sounds[0], "se.wav", 2, VolumeOfStep(7)));

    Open();
    ToRow(2);
    Press(1);
    // Step 6 applies at once to both readings, -300. Step 5 then reads -500.
    Press(0, kDirDown);
    EXPECT_EQ(DS_GetVolume(::Sounds[0], 0), -300);
    EXPECT_EQ(DS_GetVolume(::Sounds[0], 1), -300);
    Press(0, kDirDown);
    EXPECT_EQ(DS_GetVolume(::Sounds[0], 1), -500);
    // Cancelling puts back step 7 and its -150 on both readings.
    Press(2);
    EXPECT_EQ(OptionData.m_nSeVolume, 7);
    EXPECT_EQ(DS_GetVolume(::Sounds[0], 0), -150);
    EXPECT_EQ(DS_GetVolume(::Sounds[0], 1), -150);

    // Releasing and swapping back leaves the global sound list as the other tests expect.
    DS_ReleaseEntry(::Sounds[0]);
    ::Sounds.swap(savedSounds);
    DS_Release();
    platform::audio::UseMemoryOutput(0);
}

TEST_P(OptionSceneTest, LeavingSavesOptionDat) {
    // g_enteredName is what the name entry gives the scene in this fixture, checked after the name
    // row is confirmed.
    g_enteredName = "XYZ";
    Open();
    // Colour 0 -> 2, music off, volume 7 -> 8, ranking mode 0 -> 3, the
    // name from the name entry, then "back".
    Press(1);
    Press(0, kDirUp);
    Press(0, kDirUp);
    Press(1);
    Press(0, kDirDown);
    Press(1);
    Press(0, kDirDown);
    Press(1);
    Press(0, kDirDown);
    Press(1);
    Press(0, kDirUp);
    Press(1);
    Press(0, kDirDown);
    Press(1);
    Press(0, kDirDown);
    Press(1);
    Press(0, kDirDown);
    Press(1);
    Press(1);
    EXPECT_EQ(OptionData.m_strRankName, "XYZ");
    Press(0, kDirDown);
    g_sent.clear();
    Press(1);
    // Choosing back enters the leave state at once, but the file is not written yet.
    EXPECT_EQ(scene->m_nState, cOptionScene::kStateLeave);
    EXPECT_EQ(SoundRequests(), std::vector<WPARAM>{1});
    EXPECT_EQ(SceneManager.next, kSceneTitle);
    EXPECT_FALSE(std::filesystem::exists("user_data/Option.dat"));
    // The title becomes current ten frames later, and only then is Option.dat written.
    EXPECT_EQ(FramesUntilScene(kSceneTitle), 10);
    EXPECT_EQ(SceneManager.previous, kSceneOption);
    EXPECT_EQ(MenuCursor.Depth(), 1u);
    // After the two leading values come colour 2, music 0, volume 8 and ranking 3 in row order.
    // The entered name comes last.
    const std::vector<unsigned char> expected =
        Bytes().I32(921).I32(4).I32(2).I32(0).I32(8).I32(3).I32(1).Str("XYZ").data;
    EXPECT_EQ(ReadBytes("user_data/Option.dat"), expected);
}

TEST_P(OptionSceneTest, CancelAlsoSavesAndGoesToTheTitle) {
    OptionData.m_nSeVolume = 3;
    Open();
    Press(2);
    EXPECT_EQ(SoundRequests(), std::vector<WPARAM>{2});
    EXPECT_EQ(FramesUntilScene(kSceneTitle), 10);
    const std::vector<unsigned char> expected =
        Bytes().I32(921).I32(4).I32(0).I32(1).I32(3).I32(0).I32(1).Str("aaa").data;
    EXPECT_EQ(ReadBytes("user_data/Option.dat"), expected);
}

TEST_P(OptionSceneTest, TheTitleMusicFollowsTheMusicSwitch) {
    struct Case {
        int running, bgmOn;
        int wantRunning, wantStarts;
        bool forgets;
    };
    // Running music with the switch off is stopped. Stopped music with the switch on is started
    // once. Both of these clear the last track; the other two cases change nothing.
    const Case cases[] = {
        {1, 1, 1, 0, false},
        {1, 0, 0, 0, true},
        {0, 0, 0, 0, false},
        {0, 1, 1, 1, true},
    };
    int starts = 0;
    // The stub counts its calls and marks the music running.
    game::Services().startTitleMusic = [&starts] {
        ++starts;
        BgmManager.initialised = 1;
    };
    for (const Case& c : cases) {
        starts = 0;
        BgmManager.initialised = c.running;
        OptionData.m_bBgmOn = c.bgmOn;
        // Track 7 shows whether RestartTitleBgm forgot the last track.
        SceneManager.lastBgm = 7;
        SceneManager.lastBgmLoop = 1;
        RestartTitleBgm();
        EXPECT_EQ(BgmManager.initialised, c.wantRunning) << c.running << c.bgmOn;
        EXPECT_EQ(starts, c.wantStarts) << c.running << c.bgmOn;
        EXPECT_EQ(SceneManager.lastBgm, c.forgets ? 0 : 7) << c.running << c.bgmOn;
    }

    // Switching the music off in the scene stops it when the scene is left.
    BgmManager.initialised = 1;
    OptionData.m_bBgmOn = 1;
    scene = std::make_unique<cOptionScene>();
    engine::ResetFadeAngles();
    Open();
    ToRow(1);
    Press(1);
    Press(0, kDirUp);
    Press(1);
    // Turning the music off leaves it playing while the scene lasts. It stops only once the title
    // is reached.
    EXPECT_EQ(BgmManager.initialised, 1);
    Press(2);
    EXPECT_EQ(FramesUntilScene(kSceneTitle), 10);
    EXPECT_EQ(BgmManager.initialised, 0);
}

TEST_P(OptionScenePixelTest, AChangedValueIsDrawnAgainInThePanel) {
    Open();
    ToRow(1);
    // The value column of the music row: "ON" now.
    auto valueArea = [] {
        std::vector<std::uint32_t> pixels;
        for (int y = 96 + 16; y < 96 + 32; ++y)
            for (int x = 208; x < 208 + 48; ++x) pixels.push_back(PanelAt(x, y));
        return pixels;
    };
    const auto on = valueArea();
    Press(1);
    Press(0, kDirUp);
    EXPECT_EQ(OptionData.m_bBgmOn, 0);
    // The panel is redrawn with the new value. Two up presses wrap back to on, so the pixels match
    // again.
    EXPECT_NE(valueArea(), on);
    Press(0, kDirUp);
    EXPECT_EQ(valueArea(), on);
}

TEST_P(OptionScenePixelTest, CursorAndEditingMarks) {
    Open();
    ToRow(2);
    scene->Frame();
    // The row-2 cursor sits at x 56, y 136, and row 0 is left unmarked.
    EXPECT_EQ(Screen(48 + 8, 96 + 32 + 8), kMenuCursor);
    EXPECT_NE(Screen(48 + 8, 96 + 8), kMenuCursor);
    Press(1);
    // While editing, the row column shows the edit mark and the cursor moves to the value column
    // at x 200.
    EXPECT_EQ(Screen(48 + 8, 96 + 32 + 8), kEditMark);
    EXPECT_EQ(Screen(192 + 8, 96 + 32 + 8), kMenuCursor);
    Press(2);
    EXPECT_EQ(Screen(48 + 8, 96 + 32 + 8), kMenuCursor);
    EXPECT_NE(Screen(192 + 8, 96 + 32 + 8), kMenuCursor);
    // The panel's window behind the rows.
    EXPECT_EQ(PanelAt(600, 400), kBigWindow);
}

// The colour tables matter only on an 8-bit DirectDraw screen.
class OptionColourTableTest : public render_test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Pictures 0, 46 and 50 get a name and a 128 by 64 size before DDInit builds the 8-bit
        // DirectDraw screen.
        W = 640;
        H = 480;
        for (int n : {0, 46, 50}) {
            std::snprintf(PictureList[n].szFileName, sizeof PictureList[n].szFileName, "E");
            PictureList[n].nWidth = 128;
            PictureList[n].nHeight = 64;
        }
        ASSERT_TRUE(DDInit(0, window, W, H, 8, 0, 0, 1, 60, 0, UserSurfaces, PictureList, kPictureCount, 0));
        SystemData.SetDefaults();
        InputVec.assign(1, cInput());
        savedCursor = MenuCursor;
        savedOption = OptionData;
        OptionData = cOptionData();
        // The whole colour table is saved as bytes and copied back in TearDown.
        savedTable.assign(ColorTable, ColorTable + sizeof ColorTable);
    }
    void TearDown() override {
        scene.reset();
        std::copy(savedTable.begin(), savedTable.end(), ColorTable);
        MenuCursor = savedCursor;
        OptionData = savedOption;
        for (int n = 0; n < kPictureCount; ++n) DDReleaseSurface(&UserSurfaces[n]);
        ResetPictureList();
        RenderTest::TearDown();
    }
    void Press(int buttons, int directions = 0) {
        InputVec[0].m_nButtons = static_cast<std::int16_t>(buttons);
        InputVec[0].m_nDirections = static_cast<std::int16_t>(directions);
        scene->Frame();
        InputVec[0].m_nButtons = 0;
        InputVec[0].m_nDirections = 0;
        scene->Frame();
    }

    stage_test::SavedGlobals saved;
    std::unique_ptr<cOptionScene> scene = std::make_unique<cOptionScene>();
    cMenuCursor savedCursor;
    cOptionData savedOption;
    std::vector<BYTE> savedTable;
};

TEST_F(OptionColourTableTest, ATableIsLoadedAtOnceAndAMissingOneIsNotKept) {
    std::filesystem::create_directories("bmp/hbt");
    // Table 1 is 65536 bytes of 0x5A, so any loaded entry reads 0x5A.
    testing_support::WriteBytes("bmp/hbt/hbt01.dat", std::vector<unsigned char>(65536, 0x5A));
    render_test::WriteIndexed("palette.bmp", 2, 2, {0, 1, 2, 3}, {0x000000, 0x102030, 0x405060, 0x708090});
    std::snprintf(PictureList[0].szFileName, sizeof PictureList[0].szFileName, "palette.bmp");
    // Entry 123 is cleared so that the load can be seen.
    ColorTable[123] = 0;
    for (int frame = 0; frame < 11; ++frame) scene->Frame();
    ASSERT_EQ(scene->m_nState, cOptionScene::kStateEdit);
    Press(1);
    // Stepping colour up from 0 to 1 loads hbt01.dat at once, with no message box.
    Press(0, kDirUp);
    EXPECT_EQ(OptionData.m_nColourTable, 1);
    EXPECT_EQ(ColorTable[123], 0x5A);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    // The marker 0x11 shows that the failed load below writes nothing into the table.
    ColorTable[123] = 0x11;
    // hbt02.dat is missing: one message box appears, and the value and table stay at table 1.
    Press(0, kDirUp);
    EXPECT_EQ(OptionData.m_nColourTable, 1);
    EXPECT_EQ(ColorTable[123], 0x11);
    const auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "bmp\\hbt\\hbt02.dat の読み込みに失敗！");
    Press(1);
    EXPECT_EQ(OptionData.m_nColourTable, 1);
    // StopFlag stays 0, so the failed load does not stop the program.
    EXPECT_EQ(StopFlag.load(), 0);
}

// Scene behaviour is checked on both back ends, pixels only with parameter 0.
INSTANTIATE_TEST_SUITE_P(BackEnds, OptionSceneTest, ::testing::Values(0, 1), stage_test::BackEnd);
INSTANTIATE_TEST_SUITE_P(BackEnds, OptionScenePixelTest, ::testing::Values(0), stage_test::BackEnd);
