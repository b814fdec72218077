// Runs the editor on the real window system (under Xvfb) on a project in
// the given folder with one of its stages open, waits until the stage window
// has drawn the stage, saves a screenshot of that window and closes the
// editor the way a user does. With a fourth file it also opens the new-stage
// dialog and saves a screenshot of it.
// Usage: editor_screenshot <project folder> <stage file> <png file> [<new-stage png>]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "editor/app/app_startup.h"
#include "editor/app/data_move.h"
#include "editor/dialogs/editor_project.h"
#include "editor/app/stage_edit_state.h"
#include "editor/app/stage_editor_window.h"
#include "engine/window/window_system.h"
#include "platform/sys/files.h"
#include "platform/thread/thread.h"
#include "platform/win/dialog.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/window_core.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: editor_screenshot <project folder> <stage file> <png file> [<new-stage png>]\n");
        return 2;
    }
    // The stage argument is native text; the editor keeps program paths.
    std::string stage;
    if (!platform::ProgramPath(argv[2], &stage)) {
        std::fprintf(stderr, "editor_screenshot: %s is named with characters that code page 932 cannot hold\n",
                     argv[2]);
        return 1;
    }
    const std::string png = std::filesystem::absolute(argv[3]).string();
    const std::string newStagePng = argc > 4 ? std::filesystem::absolute(argv[4]).string() : std::string();
    std::filesystem::current_path(argv[1]);
    // The editor reopens the stage it had open last.
    std::filesystem::create_directories("e_data");
    cEditConfig config;
    config.m_strLastStage = stage;
    config.Save("e_data\\EditConfig.dat");
    if (!engine::StartWindowSystem(&platform::qt::WindowSystem(), argc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    const DWORD windowThread = GetCurrentThreadId();
    std::atomic<bool> saved{false}, open{false}, done{false}, dialogShown{false}, dialogSaved{false};
    std::thread watcher([&] {
        // Asked on the window thread, which owns the editor's objects.
        auto ready = [&] {
            return platform::SendToThread(windowThread, [] {
                return static_cast<LRESULT>(StartupComplete && StageWindow && StageWindow->hWnd);
            }) != 0;
        };
        const auto start = std::chrono::steady_clock::now();
        bool up = false;
        while (!(up = ready()) && std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!up) {
            // A start-up that stopped at a message box waits for a person.
            std::fprintf(stderr, "the editor did not open its stage window (see Report_Editor.txt)\n");
            std::_Exit(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        platform::SendToThread(windowThread, [&]() -> LRESULT {
            if (!StageWindow || !StageWindow->hWnd) return 0;
            open = StageEditState.m_bStageOpen != 0;
            InvalidateRect(StageWindow->hWnd, nullptr, FALSE);
            UpdateWindow(StageWindow->hWnd);
            saved = platform::qt::SaveScreenshot(StageWindow->hWnd, png);
            return 0;
        });
        // The palette windows of the block and the character layer, the group
        // strip and the data move dialog, each beside the main picture.
        const std::string stem = png.substr(0, png.size() - (png.size() > 4 ? 4 : 0));
        auto shot = [&](cDialog* window, const char* name) {
            if (!window || !window->hWnd) return;
            InvalidateRect(window->hWnd, nullptr, FALSE);
            UpdateWindow(window->hWnd);
            platform::qt::SaveScreenshot(window->hWnd, stem + "_" + name + ".png");
        };
        platform::SendToThread(windowThread, [&]() -> LRESULT {
            if (!StageWindow) return 0;
            shot(StageWindow->Palette(cStageEditorWindow::kCommonBlockPalette), "common_blocks");
            shot(StageWindow->Palette(cStageEditorWindow::kStageBlockPalette), "stage_blocks");
            StageEditState.SetLayer(kLayerChara);
            return 0;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        platform::SendToThread(windowThread, [&]() -> LRESULT {
            if (!StageWindow) return 0;
            shot(StageWindow->Palette(cStageEditorWindow::kCommonCharaPalette), "common_charas");
            shot(StageWindow->Palette(cStageEditorWindow::kStageCharaPalette), "stage_charas");
            shot(StageWindow->Palette(cStageEditorWindow::kGroupStrip), "group_strip");
            cDataMoveDialog move(StageWindow, &WindowManager, &CommonPalette.m_vBlock, &CommonPalette.m_vChara,
                                 &CommonPalette.m_vItem, 0, 1, 100, 100);
            move.CreateModeless(0, 1);
            shot(&move, "data_move");
            if (move.hWnd) DestroyWindow(move.hWnd);
            return 0;
        });
        if (!newStagePng.empty()) {
            // The dialog runs modally; its script saves it and cancels it.
            platform::SendToThread(windowThread, [&]() -> LRESULT {
                platform::AddDialogScript([&](HWND dialog) {
                    UpdateWindow(dialog);
                    dialogSaved = platform::qt::SaveScreenshot(dialog, newStagePng);
                    PostMessageA(dialog, WM_CLOSE, 0, 0);
                    dialogShown = true;
                });
                if (StageWindow && StageWindow->hWnd) PostMessageA(StageWindow->hWnd, WM_COMMAND, 40079, 0);
                return 0;
            });
            const auto asked = std::chrono::steady_clock::now();
            while (!dialogShown && std::chrono::steady_clock::now() - asked < std::chrono::seconds(10))
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        // Closing the editor would ask first; the copy of the demo holds no
        // edits, so the loop just ends.
        platform::SendToThread(windowThread, []() -> LRESULT {
            PostQuitMessage(0);
            return 0;
        });
        done = true;
    });
    const int code = WinMain(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWNORMAL);
    // A start-up that failed leaves the watcher asking: keep answering.
    while (!done) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    watcher.join();
    engine::StopWindowSystem();
    std::printf("stage %s, screenshot %s: %s\n", open ? "open" : "not open", saved ? "saved" : "failed", png.c_str());
    if (!newStagePng.empty())
        std::printf("new-stage dialog %s: %s\n", dialogSaved ? "saved" : "failed", newStagePng.c_str());
    return saved && open && code == 0 && (newStagePng.empty() || dialogSaved) ? 0 : 1;
}
