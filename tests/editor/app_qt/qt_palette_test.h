/*
 * Runs the palette fixture on Qt's off-screen window system: SetUp starts the system, then the
 * base fixture, and resets every stored placement to its defaults; TearDown undoes these in
 * reverse order.
 */
#pragma once
// The palette fixture on Qt's window system (offscreen).
#include <cstdlib>

#include <gtest/gtest.h>

#include "editor/app/palette_fixture.h"
#include "engine/window/window_system.h"
#include "platform/win/qt/qt_window_system.h"

namespace palette_test {

class QtPaletteTest : public PaletteTest {
public:
    void SetUp() override {
        // Set before the system starts, so that Qt picks the off-screen platform.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
        PaletteTest::SetUp();
        // Done after the base setup, so nothing it leaves in the placements carries into a test.
        for (auto& p : EditConfig.m_Placement) p.SetDefaults();
    }
    void TearDown() override {
        PaletteTest::TearDown();
        engine::StopWindowSystem();
    }
};

}  // namespace palette_test
