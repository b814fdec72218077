#include "engine/window/window_system.h"

#include "engine/core/env_report.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/window_core.h"

namespace engine {

int StartWindowSystem(int real, int argc, char** argv) {
    bool started = !real || platform::qt::Start(argc, argv);
    DisplayFacts facts;
    if (platform::qt::Running()) {
        auto info = platform::qt::Display();
        facts.width = info.width;
        facts.height = info.height;
        facts.fontFace = info.fontFace;
        facts.fontWidth = info.fontWidth;
        facts.fontHeight = info.fontHeight;
    } else {
        RECT screen = platform::ScreenRect();
        facts.width = screen.right - screen.left;
        facts.height = screen.bottom - screen.top;
    }
    SetDisplayFacts(facts);
    return started ? 1 : 0;
}

void StopWindowSystem() { platform::qt::Stop(); }

}  // namespace engine
