// What the editor's benches on the demo share: the demo project written
// into a folder of the run's own (the working directory), the editor started
// on it up to its first idle tick, and the editor torn down again.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/app/app_startup.h"
#include "editor/app/editor_app_window.h"
#include "editor/app/stage_edit_state.h"
#include "editor/app/stage_editor_resources.h"
#include "editor/app/stage_editor_window.h"
#include "editor/dialogs/editor_project.h"
#include "editor/model/common_var_names.h"
#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "platform/thread/thread.h"
#include "platform/win/common_dialogs.h"
#include "tools/demo_builder/demo_project.h"

// Writes the demo project with what the editor needs beside it into root
// (made again), which becomes the working directory; the editor starts on
// the first world's stage. False when a file could not be written.
inline bool WriteEditorDemo(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    fs::remove_all(root);
    fs::create_directories(root);
    fs::current_path(root);
    // Written from inside: the writers take program paths, root is native.
    bool ok = demo::WriteDemoProject(".");
    if (!fs::exists("data/GValInfo.dat")) {
        std::vector<cEdValInfo> names(1000);
        for (std::size_t i = 0; i < names.size(); ++i) names[i].m_strName = "var" + std::to_string(i);
        ok &= SaveGValInfo(names, "data/GValInfo.dat");
    }
    if (!fs::exists("data/PrjOption.dat")) ok &= cPrjOption().Save("data/PrjOption.dat") != 0;
    if (!fs::exists("bmp/plt/Palette2.bmp")) fs::copy_file("bmp/plt/Palette.bmp", "bmp/plt/Palette2.bmp");
    cEditConfig config;
    config.m_strLastStage = demo::DemoStagePaths().front();
    fs::create_directories("e_data");
    ok &= config.Save("e_data/EditConfig.dat") != 0;
    return ok;
}

inline std::filesystem::path EditorDemoFolder() {
    return std::filesystem::temp_directory_path() / ("tessaly_editor_bench_" + std::to_string(::getpid()));
}

// The demo project written once for the run, and removed at its end.
struct DemoProject {
    std::filesystem::path root = EditorDemoFolder();
    bool ok = WriteEditorDemo(root);
    ~DemoProject() {
        std::error_code ec;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
        std::filesystem::remove_all(root, ec);
    }
};

// Every message waiting now, dispatched as the editor's loop does.
inline void PumpEditorMessages() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (WindowManager.PreTranslate(&m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// One idle tick that does not wait: a message is posted first.
inline bool EditorIdleTickNow() {
    PostMessage(AppWindowHandle, WM_USER + 100, 0, 0);
    ActiveFlag = 1;
    return IdleTick();
}

// The demo's stages: the three worlds, then the challenge mode's copies of
// them, each 64 x 15 cells with the hero placed.
struct DemoStage {
    const char* path;
    const char* name;
};
inline constexpr DemoStage kDemoStages[] = {
    {"data\\brek\\world1-1.brek_921", "World 1"}, {"data\\brek\\world2-1.brek_921", "World 2"},
    {"data\\brek\\world3-1.brek_921", "World 3"}, {"data\\brek\\c01-1.brek_921", "World 1"},
    {"data\\brek\\c02-1.brek_921", "World 2"},    {"data\\brek\\c03-1.brek_921", "World 3"},
};

// The stage as the open command leaves it, and the window built on it.
inline bool StageShown(const DemoStage& stage) {
    POINT hero;
    return StageWindow != nullptr && StageWindow->hWnd && IsWindow(StageWindow->hWnd) &&
           StageEditState.m_bStageOpen == 1 && StageEditState.m_bStageModified == 0 &&
           // A file picked in the Qt dialog comes back relative, as ".\data\...".
           (StageEditState.m_strPath == stage.path || StageEditState.m_strPath == std::string(".\\") + stage.path) &&
           CurrentStage.m_strName == stage.name &&
           CurrentStage.m_nWidth == 64 && CurrentStage.m_nHeight == 15 && CurrentStage.GetPlayerPos(hero);
}

// The open command on the stage window, the file dialog answered with path,
// the messages it leaves dispatched and the next idle tick.
inline bool OpenStageThroughCommand(const char* path) {
    if (!StageWindow || !StageWindow->hWnd) return false;
    platform::ScriptFileDialog({path});
    SendMessage(StageWindow->hWnd, WM_COMMAND, MAKEWPARAM(stage_editor::kCmdOpen, 0), 0);
    PumpEditorMessages();
    return EditorIdleTickNow();
}

inline void TearDownEditor() {
    StopFlag.store(1);  // the shut-down writes nothing
    AppShutdown();
    AppWindow.DestroyStageWindow();
    if (AppWindowHandle && IsWindow(AppWindowHandle)) DestroyWindow(AppWindowHandle);
    AppWindowHandle = nullptr;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    ResetEditorProject();
    StageEditState.FreeUndo();
    StageEditState.Reset();
    StopFlag.store(0);
}
