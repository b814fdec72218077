// The world map and the system menu on a 640 x 480 renderer (parameter: 1
// Direct3D, 0 DirectDraw) with a small world built in code; the globals the
// scenes touch are put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/font/font.h"
#include "engine/render/render_fixture.h"
#include "game/state/game_fonts.h"
#include "platform/sys/text.h"
#include "game/records/world_map.h"
#include "game/scenes/ranking.h"
#include "game/scenes/scene.h"
#include "game/scenes/world_map_scene.h"
#include "game/state/save_slots.h"
#include "platform/thread/thread.h"
#include "stage_fixture.h"

namespace menu_test {

using render_test::PixelAt;

constexpr std::uint32_t kBackColour = 0x102030;  // palette colour 16 as the tests set it

// The menu font while it lives: windows of palette colour 2 (blue) in a
// frame of colour 3 (red), one dot thick; colour 0 is the transparent
// colour, as in a project's palette. Made after the renderer, gone before it.
class MenuFont {
public:
    MenuFont() {
        for (int i = 0; i < 4; ++i) {
            saved[i] = PaletteTable[i];
            savedWork[i] = WorkPalette[i];
        }
        PaletteTable[0] = WorkPalette[0] = PALETTEENTRY{255, 0, 255, 0};
        PaletteTable[2] = WorkPalette[2] = PALETTEENTRY{0, 0, 255, 0};
        PaletteTable[3] = WorkPalette[3] = PALETTEENTRY{255, 0, 0, 0};
        EXPECT_TRUE(DDCreateSurface(&windowPic, 272, 352, 1, 1, 0, nullptr, 0));
        DDClearSurface(&windowPic, 2);
        face = platform::Utf8ToCp932("ＭＳ ゴシック");
        font.Create(face.c_str(), 0, -16, 16, 16, 1, &windowPic, 1, 3, nullptr, 0);
        GameFonts[1] = &font;
    }
    ~MenuFont() {
        GameFonts[1] = nullptr;
        font.Release();
        DDReleaseSurface(&windowPic);
        for (int i = 0; i < 4; ++i) {
            PaletteTable[i] = saved[i];
            WorkPalette[i] = savedWork[i];
        }
    }
    MenuFont(const MenuFont&) = delete;
    MenuFont& operator=(const MenuFont&) = delete;

private:
    std::string face;
    DDSURFACEDATA windowPic;
    Font font;
    PALETTEENTRY saved[4]{}, savedWork[4]{};
};

// A window of the menu font whose body is x, y, w, h over a screen of
// colour around: its inner corner, its frame, and what lies outside.
inline void ExpectWindowAt(int x, int y, int w, int h, std::uint32_t around, const char* what) {
    auto at = [](int px, int py) { return PixelAt(&BackBuffer, px, py) & 0xFFFFFF; };
    EXPECT_EQ(at(x + w - 1, y + h - 1), 0x0000FFu) << what;
    EXPECT_EQ(at(x - 1, y - 1), 0xFF0000u) << what;
    EXPECT_EQ(at(x + w, y + h), 0xFF0000u) << what;
    EXPECT_EQ(at(x - 2, y - 2), around) << what;
    EXPECT_EQ(at(x + w + 1, y + h + 1), around) << what;
}

class MenuSceneTest : public stage_test::SceneRenderTest {
protected:
    void SetUp() override {
        stage_test::SceneRenderTest::SetUp();
        platform::EnsureMessageQueue();
        savedPalette16 = PaletteTable[16];
        PaletteTable[16] = PALETTEENTRY{0x10, 0x20, 0x30, 0};
        std::filesystem::create_directories("user_data/story");
        std::filesystem::create_directories("data/brek");
        SceneManager.gameMode = 0;
        SceneManager.saveMode = 0;
        SceneManager.previous = kSceneTitle;
        SceneManager.current = kSceneWorldMap;
        SceneManager.next = kSceneWorldMap;
        SceneManager.fadeLength = 10;
        SystemData.m_nChallengeWorlds = 0;
        SystemData.m_vLives = {3, 4, 5};
        SystemData.m_vInfiniteLives = {0, 0, 0};
        SystemData.m_bStoryShareLives = 0;
        SystemData.m_bStoryMapShowsLives = 0;
        for (auto& mode : SystemData.m_vModes) mode.m_bRanking = 0;
        for (auto& slot : SaveSlots) slot = cSaveSlotInfo();
        MakeWorld();
        SaveData.Reset(0);
        SaveData.m_nMapX = 10;
        SaveData.m_nMapY = 7;
        SaveData.m_nLives = 2;
        InputVec.assign(1, cInput());
        ResetMenuCursor(MenuCursor);
    }
    void TearDown() override {
        PaletteTable[16] = savedPalette16;
        stage_test::SceneRenderTest::TearDown();
    }

    // A world of 30 x 20 cells of chip 0; chip 1 is impassable. Events:
    // 0 at (12, 7) an entrance of stage "one" (clear switch 5, icon row 1,
    // not passable); 1 at (10, 9) a blocking page while switch 7 is on,
    // else nothing.
    void MakeWorld() {
        cWorldMapData& map = WorldMap;
        map.SetDefaults();
        map.m_vGrid.clear();
        map.SetSize(30, 20);
        map.ClearGrid();
        map.m_vChips.resize(3);
        for (int i = 0; i < 3; ++i) {
            map.m_vChips[static_cast<std::size_t>(i)].m_nNumber = i;
            map.m_vChips[static_cast<std::size_t>(i)].m_bImpassable = i == 1;
            map.m_vChips[static_cast<std::size_t>(i)].m_nGraphic = i == 2 ? 7 : i;
        }
        map.m_vEvents.clear();
        map.m_vTemplates.clear();
        map.m_nBackColor = 16;
        map.m_bBackImage = 0;
        map.m_strBackImage = "E";

        cEdWorldEvent entrance;
        entrance.m_vPages.assign(1, cEdWorldEventPage());
        cEdWorldEventPage& page = entrance.m_vPages[0];
        page.m_nType = cEdWorldEventPage::kWorld;
        page.m_nGraphic = 1;
        page.m_nWorldNumber = 5;
        page.m_bPassUncleared = 0;
        page.m_strWorldName = "One";
        page.m_strStartStage = "data\\brek\\one.brek";
        map.AddEventAt(entrance, 12, 7);

        cEdWorldEvent wall;
        wall.m_vPages.assign(1, cEdWorldEventPage());
        wall.m_vPages[0].m_nType = cEdWorldEventPage::kWall;
        wall.m_vPages[0].m_nCondWorld = 7;
        map.AddEventAt(wall, 10, 9);
    }

    cEdWorldEventPage& EntrancePage() { return WorldMap.FindEvent(12, 7)->m_vPages[0]; }

    // A stage file of the given name (newest-version name of data\brek\<name>.brek).
    static void WriteStage(const char* name) {
        cStageData stage;
        stage_test::MakeStage(stage, 20, 15);
        stage.m_strName = name;
        const std::string path = std::string("data/brek/") + name + ".brek_921";
        ASSERT_EQ(stage.Save(path.c_str()), 1);
    }

    // One frame with the given input.
    void Frame(cScene& scene, int buttons = 0, int directions = 0) {
        InputVec[0].m_nButtons = static_cast<std::int16_t>(buttons);
        InputVec[0].m_nDirections = static_cast<std::int16_t>(directions);
        scene.Frame();
    }
    // A press for one frame, then a frame with nothing held.
    void Tap(cScene& scene, int buttons, int directions = 0) {
        Frame(scene, buttons, directions);
        Frame(scene);
    }
    // Frames with nothing held until the state index is `state`; -1 when
    // it is not reached within limit frames.
    int FramesUntil(cScene& scene, int state, int limit = 100) {
        for (int frame = 1; frame <= limit; ++frame) {
            Frame(scene);
            if (scene.m_nState == state) return frame;
        }
        return -1;
    }
    // Frames until the scene manager's current scene is `type`.
    int FramesUntilScene(cScene& scene, int type, int limit = 100) {
        for (int frame = 1; frame <= limit; ++frame) {
            Frame(scene);
            if (SceneManager.current == type) return frame;
        }
        return -1;
    }

    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& box : platform::ShownMessageBoxes()) texts.push_back(box.text);
        return texts;
    }

    stage_test::SavedGlobals saved;
    cWorldMapData savedMap = WorldMap;
    std::vector<cSaveSlotInfo> savedSlots = SaveSlots;
    cRankingFile savedRanking = RankingFile;
    cMenuCursor savedCursor = MenuCursor;
    PALETTEENTRY savedPalette16{};

public:
    ~MenuSceneTest() override {
        WorldMap = savedMap;
        SaveSlots = savedSlots;
        RankingFile = savedRanking;
        MenuCursor = savedCursor;
    }
};

}  // namespace menu_test
