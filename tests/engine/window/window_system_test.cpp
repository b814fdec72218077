#include <gtest/gtest.h>

#include <string>

#include "engine/core/env_report.h"
#include "engine/window/window_system.h"
#include "platform/win/screen_system.h"

namespace {

// A screen system that records what the window system asks of it.
class FakeScreen : public platform::ScreenSystem {
public:
    explicit FakeScreen(bool opens) : opens(opens) {}
    bool Start(int argc, char**) override {
        ++starts;
        lastArgc = argc;
        running = opens;
        return opens;
    }
    void Stop() override {
        ++stops;
        running = false;
    }
    bool Running() const override { return running; }
    platform::DisplayInfo Display() const override { return {800, 600, "Face", 7, -14}; }

    bool opens;
    bool running = false;
    int starts = 0;
    int stops = 0;
    int lastArgc = -1;
};

TEST(WindowSystemStart, TheProgramsScreenSystemIsStartedAndStoppedOnce) {
    struct Case {
        bool opens;
        int started;  // what StartWindowSystem answers
    } cases[] = {{true, 1}, {false, 0}};
    for (const Case& c : cases) {
        FakeScreen screen(c.opens);
        EXPECT_EQ(engine::StartWindowSystem(&screen, 3, nullptr), c.started) << c.opens;
        EXPECT_EQ(screen.starts, 1);
        EXPECT_EQ(screen.lastArgc, 3);
        engine::StopWindowSystem();
        EXPECT_EQ(screen.stops, 1);
        // The window system has let go of it: stopping again does not reach it.
        engine::StopWindowSystem();
        EXPECT_EQ(screen.stops, 1);
    }
    engine::SetDisplayFacts(engine::DisplayFacts());
}

TEST(WindowSystemStart, WithoutAScreenSystemTheHeadlessOneRuns) {
    EXPECT_EQ(engine::StartWindowSystem(nullptr, 0, nullptr), 1);
    engine::StopWindowSystem();
    engine::SetDisplayFacts(engine::DisplayFacts());
}

}  // namespace
