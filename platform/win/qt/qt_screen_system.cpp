/*
 * Passes the screen system's start, stop, running check and display query straight to the Qt back
 * end's functions, through one object made on first use.
 */
#include "platform/win/qt/qt_window_system.h"

namespace platform::qt {
namespace {

class QtScreenSystem final : public ScreenSystem {
public:
    bool Start(int argc, char** argv) override { return qt::Start(argc, argv); }
    void Stop() override { qt::Stop(); }
    bool Running() const override { return qt::Running(); }
    DisplayInfo Display() const override { return qt::Display(); }
};

}  // namespace

ScreenSystem& WindowSystem() {
    static QtScreenSystem system;
    return system;
}

}  // namespace platform::qt
