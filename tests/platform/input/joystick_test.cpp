/*
 * Checks the emulated joyGetPosEx in four ways: the scaling of SDL's signed axis values into the
 * unsigned range, readings from a scripted source installed with SetJoystickSource, the refusal of
 * malformed requests, and reading SDL itself through a virtual device. Each test builds its
 * request with Request. The fixture's TearDown hands an empty source back, because the SDL tests
 * below expect readings from the device and not from a script left by an earlier test.
 */
#include "platform/input/joystick.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Builds a request that asks for both axes and the buttons. dwSize must equal sizeof(JOYINFOEX),
// or the request is refused (see BadRequestsAreRefused).
JOYINFOEX Request() {
    JOYINFOEX info;
    info.dwSize = sizeof(JOYINFOEX);
    info.dwFlags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS;
    return info;
}

class JoystickTest : public ::testing::Test {
protected:
    void TearDown() override { platform::SetJoystickSource({}); }
};

TEST_F(JoystickTest, AxesAreScaledToTheUnsignedRange) {
    struct Case {
        int sdl;
        DWORD expected;
    } cases[] = {{-32768, 0}, {0, 32768}, {32767, 65535}, {-40000, 0}, {40000, 65535}, {-22768, 10000}};
    for (const Case& c : cases) EXPECT_EQ(platform::ScaleJoystickAxis(c.sdl), c.expected) << c.sdl;
}

TEST_F(JoystickTest, ScriptedSourceFillsTheRequestedValues) {
    platform::SetJoystickSource([](UINT id, platform::JoystickReading* r) {
        // When the source returns false for a joystick id, that id reads as unplugged, as the read
        // of id 0 at the end of this test shows.
        if (id != 2) return false;
        *r = {100, 60000, 0x5};
        return true;
    });
    JOYINFOEX info = Request();
    ASSERT_EQ(joyGetPosEx(2, &info), JOYERR_NOERROR);
    EXPECT_EQ(info.dwXpos, 100u);
    EXPECT_EQ(info.dwYpos, 60000u);
    EXPECT_EQ(info.dwButtons, 0x5u);
    info = Request();
    EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_UNPLUGGED);
}

TEST_F(JoystickTest, BadRequestsAreRefused) {
    // The source accepts every id, so each refusal below comes from the checks on the request
    // itself and not from the device.
    platform::SetJoystickSource([](UINT, platform::JoystickReading*) { return true; });
    JOYINFOEX info = Request();
    // kJoystickCount is one past the last valid id.
    EXPECT_EQ(joyGetPosEx(kJoystickCount, &info), JOYERR_PARMS);
    // Any size other than sizeof(JOYINFOEX) is refused, as is a null info pointer.
    info.dwSize = 40;
    EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_PARMS);
    EXPECT_EQ(joyGetPosEx(0, nullptr), JOYERR_PARMS);
}

// Reading a joystick starts SDL's joystick subsystem (its events with it);
// SIGTERM and SIGINT stay with the program. SDL's own handlers would turn
// them into an SDL event that nothing reads, and the program would not end.
TEST_F(JoystickTest, StartingSdlLeavesTheTerminationSignalsAlone) {
    JOYINFOEX info = Request();
    joyGetPosEx(0, &info);  // no device is needed
    ASSERT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    ASSERT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u);
    for (int sig : {SIGTERM, SIGINT}) {
        struct sigaction now {};
        ASSERT_EQ(sigaction(sig, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << "signal " << sig;
    }
}

// SDL's virtual joystick stands in for a device: it moves, fires and is
// unplugged and plugged in again.
TEST_F(JoystickTest, SdlVirtualJoystickMovesFiresAndReplugs) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    // Attaches a virtual device with 2 axes, 4 buttons and no hats.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // joyGetPosEx(0) reads SDL's device index 0, so the test needs the virtual device to be the
    // only joystick.
    ASSERT_EQ(index, 0) << "another joystick is connected";
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    // The extremes scale to 65535 and 0, and buttons 0 and 2 become bits 0 and 2 of dwButtons,
    // which gives 0x5.
    SDL_JoystickSetVirtualAxis(stick, 0, 32767);
    SDL_JoystickSetVirtualAxis(stick, 1, -32768);
    SDL_JoystickSetVirtualButton(stick, 0, 1);
    SDL_JoystickSetVirtualButton(stick, 2, 1);

    JOYINFOEX info = Request();
    ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
    EXPECT_EQ(info.dwXpos, 65535u);
    EXPECT_EQ(info.dwYpos, 0u);
    EXPECT_EQ(info.dwButtons, 0x5u);

    SDL_JoystickClose(stick);
    // Once the device is detached, the same id reads as unplugged rather than returning its last
    // values.
    SDL_JoystickDetachVirtual(index);
    info = Request();
    EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_UNPLUGGED);

    // A freshly attached device starts with centred axes, which read as 32768, and no buttons
    // down. The earlier device's state is therefore not carried over to the new one.
    index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    ASSERT_EQ(index, 0);
    info = Request();
    ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
    EXPECT_EQ(info.dwXpos, 32768u);
    EXPECT_EQ(info.dwButtons, 0u);
    SDL_JoystickDetachVirtual(index);
    info = Request();
    EXPECT_EQ(joyGetPosEx(0, &info), JOYERR_UNPLUGGED);
}

}  // namespace
