// The keyboard state the window system keeps: what the game reads of a key
// through a sequence of events, and keys held over a dialog.
#include <gtest/gtest.h>

#include <bitset>
#include <string>
#include <vector>

#include "platform/input/keyboard_state.h"

namespace {

// One step: an event ('d' down, 'r' auto-repeat down, 'u' up), 'h' to hold
// the keys down now, a reading of the keyboard that finds the key down ('m')
// or up ('n'), or '.' for none; then what GetAsyncKeyState gives ('D' is a
// down event that the game does not read).
struct Step {
    char what;
    SHORT expected;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

TEST(KeyboardState, AKeyReadsAsItsEventsHoldsAndReadingsOfTheKeyboardLeftIt) {
    const Sequence sequences[] = {
        {"plain press and release", {{'d', SHORT(0x8001)}, {'.', SHORT(0x8000)}, {'u', 0}, {'.', 0}}},
        {"held, released, pressed", {{'d', SHORT(0x8001)}, {'h', 0}, {'.', 0}, {'u', 0}, {'d', SHORT(0x8001)}}},
        {"held, repeats stay up", {{'d', SHORT(0x8001)}, {'h', 0}, {'r', 0}, {'r', 0}, {'.', 0}}},
        // The release was lost: the next real press counts at once.
        {"held, pressed anew", {{'d', SHORT(0x8001)}, {'h', 0}, {'d', SHORT(0x8001)}, {'.', SHORT(0x8000)}}},
        {"up keys are not held", {{'h', 0}, {'d', SHORT(0x8001)}, {'u', 0}}},
        // The keyboard read as a window of ours gets it back.
        {"let go while away", {{'d', SHORT(0x8001)}, {'n', 0}, {'.', 0}, {'d', SHORT(0x8001)}}},
        {"pressed and let go while away, before the press was read", {{'D', 0}, {'n', 0}, {'.', 0}}},
        {"down while away: down, no fresh press", {{'m', SHORT(0x8000)}, {'r', SHORT(0x8000)}, {'u', 0}}},
        {"held across: no fresh press", {{'d', SHORT(0x8001)}, {'m', SHORT(0x8000)}, {'r', SHORT(0x8000)}}},
        {"held over a dialog, let go while away", {{'d', SHORT(0x8001)}, {'h', 0}, {'n', 0}, {'d', SHORT(0x8001)}}},
        {"held over a dialog, still down", {{'d', SHORT(0x8001)}, {'h', 0}, {'m', 0}, {'r', 0}, {'u', 0}}},
        {"up and found up", {{'n', 0}, {'d', SHORT(0x8001)}}},
    };
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.name);
        platform::ReleaseAllKeys();
        int index = 0;
        for (const Step& step : s.steps) {
            switch (step.what) {
                case 'd':
                case 'D': platform::SetKeyDown(VK_F1, true); break;
                case 'r': platform::SetKeyDown(VK_F1, true, true); break;
                case 'u': platform::SetKeyDown(VK_F1, false); break;
                case 'h': platform::HoldKeysUntilReleased(); break;
                case 'm':
                case 'n': {
                    std::bitset<256> known, down;
                    known[VK_F1] = true;
                    down[VK_F1] = step.what == 'm';
                    platform::MatchKeyboard(known, down);
                    break;
                }
                default: break;
            }
            if (step.what == 'D') {
                ++index;
                continue;
            }
            EXPECT_EQ(GetAsyncKeyState(VK_F1), step.expected) << "step " << index;
            EXPECT_EQ((GetKeyState(VK_F1) & 0x8000) != 0, (step.expected & 0x8000) != 0) << "step " << index;
            ++index;
        }
    }
    platform::ReleaseAllKeys();
}

// Only the keys down at the time are held; another key pressed later counts.
TEST(KeyboardState, HoldingTouchesOnlyTheKeysDownAtTheTime) {
    platform::ReleaseAllKeys();
    platform::SetKeyDown('Z', true);
    platform::HoldKeysUntilReleased();
    platform::SetKeyDown('X', true);
    EXPECT_EQ(GetAsyncKeyState('Z'), 0);
    EXPECT_EQ(GetAsyncKeyState('X'), SHORT(0x8001));
    // The recorded state stays as reported.
    EXPECT_TRUE(platform::IsKeyDown('Z'));
    platform::ReleaseAllKeys();
    EXPECT_EQ(GetAsyncKeyState('Z'), 0);
}

// A reading touches only the keys it knows: the others (mouse buttons, keys
// no keycode stands for) stay as their events left them.
TEST(KeyboardState, AReadingOfTheKeyboardLeavesKeysItDoesNotKnow) {
    platform::ReleaseAllKeys();
    platform::SetKeyDown(VK_LBUTTON, true);
    platform::SetKeyDown(VK_MENU, true);
    platform::SetKeyDown(VK_CONTROL, true);
    std::bitset<256> known, down;
    known[VK_MENU] = known[VK_CONTROL] = known['S'] = true;
    down[VK_CONTROL] = down['S'] = true;
    platform::MatchKeyboard(known, down);
    EXPECT_EQ(GetKeyState(VK_LBUTTON), SHORT(0x8000));
    EXPECT_EQ(GetKeyState(VK_MENU), 0);
    EXPECT_EQ(GetKeyState(VK_CONTROL), SHORT(0x8000));
    EXPECT_EQ(GetAsyncKeyState('S'), SHORT(0x8000));
    platform::ReleaseAllKeys();
}

}  // namespace
