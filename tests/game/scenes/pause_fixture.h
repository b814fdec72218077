// A stage scene in play under either back end for the pause menu and the
// overlay threads: the sounds asked of the main window are recorded, the
// stage background is one colour and picture 50 holds a cursor mark of
// another, so that drawn frames can be told apart by their pixels.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "game/state/requests.h"
#include "platform/input/keyboard_state.h"
#include "platform/win/window_core.h"
#include "stage_fixture.h"

namespace pause_test {

using render_test::PixelAt;

constexpr std::uint32_t kBackColour = 0x102030;    // palette 16, the stage background
constexpr std::uint32_t kCursorColour = 0xC04080;  // palette 17, the cursor mark of picture 50
constexpr std::uint32_t kClearColour = 0x000000;

// Sounds reach the main window from the overlay threads too.
inline std::mutex& SoundsMutex() {
    static std::mutex m;
    return m;
}
inline std::vector<WPARAM>& Sounds() {
    static std::vector<WPARAM> sounds;
    return sounds;
}
inline LRESULT RecordSounds(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_GAME_PLAYSE) {
        std::lock_guard<std::mutex> lock(SoundsMutex());
        Sounds().push_back(wParam);
    }
    return 0;
}

class PauseTest : public stage_test::SceneRenderTest {
protected:
    void SetUp() override {
        SceneRenderTest::SetUp();
        {
            std::lock_guard<std::mutex> lock(SoundsMutex());
            Sounds().clear();
        }
        savedPalette[0] = PaletteTable[16];
        savedPalette[1] = PaletteTable[17];
        PaletteTable[16] = PALETTEENTRY{0x10, 0x20, 0x30, 0};
        PaletteTable[17] = PALETTEENTRY{0xC0, 0x40, 0x80, 0};
        // Picture 50 with the cursor mark at (64, 0).
        DDReleaseSurface(&UserSurfaces[50]);
        ASSERT_TRUE(DDCreateSurface(&UserSurfaces[50], 128, 64, 1, 0, 0, nullptr, 0));
        DDClearSurface(&UserSurfaces[50], 0);
        DDFillRect(&UserSurfaces[50], 64, 0, 16, 16, 17);
        soundWindow = platform::CreateBareWindow(&RecordSounds);
        MainWindow = soundWindow;
        savedActive = ActiveFlag.load();
        ActiveFlag = 1;
        SceneManager.gameMode = 2;
        SceneManager.saveMode = kModeFree;
        SaveData.m_nLives = 3;
        SaveData.m_nStage = 3;
        SaveData.m_vSwitches.assign(kSwitchCount, 0);
        SaveData.m_vStages.resize(5);
        InputVec.assign(1, cInput());
        stage_test::MakeStage(CurrentStage, 20, 15);
        cEdBackground back;
        back.m_bByColour = 1;
        back.m_nColour = 16;
        CurrentStage.m_vBackground = {back};
        LoadedStage = CurrentStage;
        NewScene();
    }
    // A new scene with the stage set up, in play.
    void NewScene() {
        scene = std::make_unique<cStageScene>();
        scene->SetupStage(1, 1);
        ASSERT_EQ(StopFlag.load(), 0);
        scene->m_nState = cStageScene::kStatePlay;
    }
    void TearDown() override {
        scene.reset();
        platform::ReleaseAllKeys();
        game::SetInputPoll(nullptr);
        ActiveFlag = savedActive;
        StageQuitFlag = 0;
        MainWindow = nullptr;
        DestroyWindow(soundWindow);
        PaletteTable[16] = savedPalette[0];
        PaletteTable[17] = savedPalette[1];
        SceneRenderTest::TearDown();
    }

    static std::vector<WPARAM> TakeSounds() {
        std::lock_guard<std::mutex> lock(SoundsMutex());
        std::vector<WPARAM> out;
        out.swap(Sounds());
        return out;
    }
    // Takes the WM_CLOSE messages posted to the main window; their count.
    int TakeCloses() {
        int n = 0;
        MSG m;
        while (PeekMessage(&m, soundWindow, WM_CLOSE, WM_CLOSE, PM_REMOVE)) ++n;
        return n;
    }
    static std::uint32_t Back(int x, int y) { return PixelAt(&BackBuffer, x, y) & 0xFFFFFF; }
    // Every pixel of the rectangle has the colour.
    static bool Filled(int x, int y, int w, int h, std::uint32_t colour) {
        for (int py = y; py < y + h; ++py)
            for (int px = x; px < x + w; ++px)
                if (Back(px, py) != colour) return false;
        return true;
    }

    stage_test::SavedGlobals saved;
    std::unique_ptr<cStageScene> scene;
    HWND soundWindow = nullptr;
    PALETTEENTRY savedPalette[2]{};
    int savedActive = 0;
};

}  // namespace pause_test
