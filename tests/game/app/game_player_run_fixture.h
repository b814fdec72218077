// The game player run whole through WinMain on the headless window system,
// in a folder of its own, from the globals a fresh process has; every scene
// the game makes may be a script that runs once a frame on the game thread.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <new>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/app_flags.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/window/window_system.h"
#include "game/app/draw_mode_dialog.h"
#include "game/app/game_startup.h"
#include "game/state/boot_data.h"
#include "game/state/game_objects.h"
#include "game/state/ini_data.h"
#include "game/state/request_services.h"
#include "game/state/scene_manager.h"
#include "game/state/shell_flags.h"
#include "platform/gfx/display.h"
#include "platform/win/dialog.h"
#include "platform/win/message_box.h"
#include "platform/win/user_input.h"
#include "platform/win/window_core.h"
#include "support/temp_dir.h"

namespace game_test {

// A scene that runs a script on the game thread, one call per frame.
class ScriptScene : public cScene {
public:
    explicit ScriptScene(std::function<void(int)>* script) : script_(script) {}
    void Frame() override {
        ++frames;
        if (*script_) (*script_)(frames);
    }
    static inline std::atomic<int> frames{0};

private:
    std::function<void(int)>* script_;
};

// What a start through the drawing-mode dialog came to.
struct DrawModeRun {
    bool asked = false;       // the dialog came up
    int code = -1;            // WinMain's exit code
    int frames = 0;           // game frames run
    bool mainActive = false;  // the main window was the active one at the first frame
};

class GamePlayerRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::StartWindowSystem(nullptr, 0, nullptr);
        platform::gfx::ResetDevices();
        engine::ResetRendererForTest();
        StopFlag = 0;
        TestPlayFlag = 0;
        game::ResetShellFlags();
        SceneManager.DeleteScenes();
        SceneManager.current = kSceneTitle;
        // The title's cursor starts on the mode last played.
        SceneManager.gameMode = 0;
        SceneManager.saveMode = 0;
        SceneManager.lastBgm = SceneManager.lastBgmLoop = 0;
        IniData = cIniData();
        ResetPictureList();
        ResetFontParams();
        platform::ClearShownMessageBoxes();
        platform::ScriptMessageBoxAnswers({});
        game::Services() = RequestServices();
        ScriptScene::frames = 0;
    }
    void TearDown() override {
        game::SetSceneFactory(nullptr);
        game::Services() = RequestServices();
        StopFlag = 0;
        TestPlayFlag = 0;
        game::ResetShellFlags();
        platform::ScriptMessageBoxAnswers({});
        SceneManager.gameMode = 0;
        SceneManager.saveMode = 0;
        engine::ResetRendererForTest();
    }

    // Every scene the game makes runs the script.
    void ScriptEveryScene() {
        game::SetSceneFactory([this](int) -> cScene* { return new (std::nothrow) ScriptScene(&script); });
    }
    int Run(int show = SW_SHOWNORMAL, const char* commandLine = "") {
        return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, show);
    }

    // Starts the game on a project that asks for the drawing mode, chooses
    // Direct3D and starts; the script closes the window at frame 5. A
    // watchdog closes it after 5 s, so a game that never runs a frame fails
    // instead of hanging.
    DrawModeRun RunThroughTheDrawingModeDialog() {
        DrawModeRun run;
        ScriptScene::frames = 0;
        BootData = cBootData();
        platform::AddDialogScript([&run](HWND d) {
            run.asked = true;
            platform::UserClick(GetDlgItem(d, kDrawModeDirect3D));
            platform::UserClick(GetDlgItem(d, kDrawModeStart));
        });
        std::atomic<bool> mainActive{false};
        script = [&mainActive](int frame) {
            if (frame == 1) mainActive = GetActiveWindow() == MainWindow.load();
            if (frame == 5) PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
        };
        std::atomic<bool> done{false};
        std::thread watchdog([&done] {
            for (int i = 0; i < 500 && !done.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!done.load()) PostMessageA(MainWindow.load(), WM_CLOSE, 0, 0);
        });
        run.code = Run();
        done = true;
        watchdog.join();
        platform::ClearDialogScripts();
        script = nullptr;
        run.frames = ScriptScene::frames.load();
        run.mainActive = mainActive.load();
        return run;
    }

    testing_support::TempDir dir;
    std::function<void(int)> script;
};

}  // namespace game_test
