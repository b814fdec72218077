// The menu scenes on a 640 x 480 screen: fonts whose window pictures are one
// colour each, marks of known colours in the accessory picture, and a main
// window that records the sound requests and answers the name entry.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/font/font.h"
#include "engine/render/fill.h"
#include "game/scenes/ranking.h"
#include "game/scenes/scene.h"
#include "game/state/game_fonts.h"
#include "game/state/option_data.h"
#include "game/state/requests.h"
#include "game/state/shell_flags.h"
#include "platform/sys/text.h"
#include "stage_fixture.h"

namespace option_select_test {

// Colours (0xRRGGBB) of the window pictures and of the marks.
constexpr std::uint32_t kSmallWindow = 0x20A020;  // 16-dot font
constexpr std::uint32_t kBigWindow = 0x2020A0;    // 32-dot font
constexpr std::uint32_t kLargeCursor = 0xE03030;  // (0, 0) 32 x 32
constexpr std::uint32_t kMenuCursor = 0xE030E0;   // (64, 0) 16 x 16
constexpr std::uint32_t kEditMark = 0x30E0E0;     // (80, 0) 16 x 16
constexpr std::uint32_t kClearMark = 0xE0E030;   // (96, 0) 32 x 32

inline std::vector<std::pair<UINT, WPARAM>> g_sent;
// The name the name-entry request gives the option scene.
inline std::string g_enteredName = "XYZ";

inline LRESULT RecordProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg >= WM_USER) g_sent.emplace_back(msg, wParam);
    if (msg == WM_GAME_NAMEENTRY) {
        OptionData.m_strRankName = g_enteredName;
        NameEntryDoneFlag = 1;
    }
    return 0;
}

class OptionSelectSceneTest : public stage_test::SceneRenderTest {
protected:
    void SetUp() override {
        SceneRenderTest::SetUp();
        for (int n : {46, 50}) {
            std::snprintf(PictureList[n].szFileName, sizeof PictureList[n].szFileName, "E");
            PictureList[n].nWidth = 128;
            PictureList[n].nHeight = 64;
        }
        SystemData.SetDefaults();
        savedFonts[0] = GameFonts[1];
        savedFonts[1] = GameFonts[2];
        ASSERT_TRUE(DDCreateSurface(&smallWindow, 640, 480, 1, 0, 0, nullptr, 0));
        ASSERT_TRUE(DDCreateSurface(&bigWindow, 640, 480, 1, 0, 0, nullptr, 0));
        DDFillRectRGB(&smallWindow, 0, 0, 640, 480, kSmallWindow);
        DDFillRectRGB(&bigWindow, 0, 0, 640, 480, kBigWindow);
        // Text in colour 1, white.
        savedTextColour = PaletteTable[1];
        PaletteTable[1] = PALETTEENTRY{255, 255, 255, 0};
        // The fonts keep the address of their face name.
        face = platform::Utf8ToCp932("ＭＳ ゴシック");
        small = std::make_unique<Font>();
        small->Create(face.c_str(), 0, -16, 16, 16, 1, &smallWindow, 0, 3, nullptr, 0);
        big = std::make_unique<Font>();
        big->Create(face.c_str(), 0, -30, 32, 32, 1, &bigWindow, 0, 3, nullptr, 0);
        GameFonts[1] = small.get();
        GameFonts[2] = big.get();
        main = platform::CreateBareWindow(&RecordProc);
        savedMain = MainWindow.load();
        MainWindow = main;
        g_sent.clear();
        savedCursor = MenuCursor;
        savedOption = OptionData;
        savedRanking = RankingFile;
        savedSelect[0] = SceneManager.stageSelectCursor[0];
        savedSelect[1] = SceneManager.stageSelectCursor[1];
        savedRankingsOn = SceneManager.rankingsOn;
        savedLastLoop = SceneManager.lastBgmLoop;
        SceneManager.fadeLength = 10;
        SceneManager.stageSelectCursor[0] = 0;
        SceneManager.stageSelectCursor[1] = 0;
        InputVec.assign(1, cInput());
    }
    void TearDown() override {
        scene.reset();
        GameFonts[1] = savedFonts[0];
        GameFonts[2] = savedFonts[1];
        small.reset();
        big.reset();
        PaletteTable[1] = savedTextColour;
        DDReleaseSurface(&smallWindow);
        DDReleaseSurface(&bigWindow);
        MainWindow = savedMain;
        DestroyWindow(main);
        MenuCursor = savedCursor;
        OptionData = savedOption;
        RankingFile = savedRanking;
        SceneManager.stageSelectCursor[0] = savedSelect[0];
        SceneManager.stageSelectCursor[1] = savedSelect[1];
        SceneManager.rankingsOn = savedRankingsOn;
        SceneManager.lastBgmLoop = savedLastLoop;
        NameEntryDoneFlag = 0;
        SceneRenderTest::TearDown();
    }

    // Paints the marks of the accessory picture (loaded by the scene's
    // first frame) and draws the panel again with them.
    void PaintMarks() {
        DDSURFACEDATA* accessory = &UserSurfaces[50];
        DDFillRectRGB(accessory, 0, 0, 32, 32, kLargeCursor);
        DDFillRectRGB(accessory, 64, 0, 16, 16, kMenuCursor);
        DDFillRectRGB(accessory, 80, 0, 16, 16, kEditMark);
        DDFillRectRGB(accessory, 96, 0, 32, 32, kClearMark);
        scene->RedrawPanel();
    }

    // One frame with the given buttons and directions, then one with none,
    // so that the next press counts again.
    void Press(int buttons, int directions = 0) {
        InputVec[0].m_nButtons = static_cast<std::int16_t>(buttons);
        InputVec[0].m_nDirections = static_cast<std::int16_t>(directions);
        scene->Frame();
        InputVec[0].m_nButtons = 0;
        InputVec[0].m_nDirections = 0;
        scene->Frame();
    }

    // Frames with no input until the scene manager's current scene is
    // `type`; the frames run, or -1 after limit frames.
    int FramesUntilScene(int type, int limit = 100) {
        for (int frame = 1; frame <= limit; ++frame) {
            scene->Frame();
            if (SceneManager.current == type) return frame;
        }
        return -1;
    }

    std::vector<WPARAM> SoundRequests() const {
        std::vector<WPARAM> out;
        for (auto m : g_sent)
            if (m.first == WM_GAME_PLAYSE) out.push_back(m.second);
        return out;
    }

    static std::uint32_t Screen(int x, int y) { return render_test::PixelAt(&BackBuffer, x, y) & 0xFFFFFF; }
    static std::uint32_t PanelAt(int x, int y) { return render_test::PixelAt(cMenuScene::Panel(), x, y) & 0xFFFFFF; }
    // Pixels of text (white) in a rectangle of the panel.
    static int TextPixels(int x, int y, int w, int h) {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) n += PanelAt(i, j) == 0xFFFFFF ? 1 : 0;
        return n;
    }

    stage_test::SavedGlobals saved;
    std::unique_ptr<cMenuScene> scene;

private:
    DDSURFACEDATA smallWindow, bigWindow;
    std::string face;
    std::unique_ptr<Font> small, big;
    Font* savedFonts[2] = {};
    PALETTEENTRY savedTextColour{};
    HWND main = nullptr;
    HWND savedMain = nullptr;
    cMenuCursor savedCursor;
    cOptionData savedOption;
    cRankingFile savedRanking;
    int savedSelect[2] = {};
    int savedRankingsOn = 0;
    int savedLastLoop = 0;
};

}  // namespace option_select_test
