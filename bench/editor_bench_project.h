// What the editor benchmarks share: a project folder of their own for the
// run (the working directory meanwhile), filled once, and the choice of the
// headless or the Qt back end (offscreen).
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/window/window_system.h"
#include "platform/win/qt/qt_window_system.h"

class BenchProject {
public:
    BenchProject(const std::string& name, const std::function<void()>& fill) {
        namespace fs = std::filesystem;
        folder_ = fs::temp_directory_path() / (name + "_" + std::to_string(getpid()));
        fs::create_directories(folder_ / "data" / "database");
        old_ = fs::current_path();
        fs::current_path(folder_);
        fill();
    }
    ~BenchProject() {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

private:
    std::filesystem::path folder_, old_;
};

// Headless needs nothing; Qt is started once (offscreen). False, with the
// benchmark skipped, when Qt cannot start.
inline bool StartEditorBackEnd(benchmark::State& state, bool qt) {
    if (!qt) return true;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static bool started = engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr) == 1;
    if (!started) state.SkipWithError("no Qt");
    return started;
}
