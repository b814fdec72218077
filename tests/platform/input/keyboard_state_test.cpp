// The keyboard state the window system keeps: what the game reads of a key
// through a sequence of events, and keys held over a dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/keyboard_state.h"

namespace {

// One step: an event ('d' down, 'r' auto-repeat down, 'u' up), 'h' to hold
// the keys down now, or '.' for none; then what GetAsyncKeyState gives.
struct Step {
    char what;
    SHORT expected;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

TEST(KeyboardState, HeldKeysReadAsUpUntilTheyAreReportedAnew) {
    const Sequence sequences[] = {
        {"plain press and release", {{'d', SHORT(0x8001)}, {'.', SHORT(0x8000)}, {'u', 0}, {'.', 0}}},
        {"held, released, pressed", {{'d', SHORT(0x8001)}, {'h', 0}, {'.', 0}, {'u', 0}, {'d', SHORT(0x8001)}}},
        {"held, repeats stay up", {{'d', SHORT(0x8001)}, {'h', 0}, {'r', 0}, {'r', 0}, {'.', 0}}},
        // The release was lost: the next real press counts at once.
        {"held, pressed anew", {{'d', SHORT(0x8001)}, {'h', 0}, {'d', SHORT(0x8001)}, {'.', SHORT(0x8000)}}},
        {"up keys are not held", {{'h', 0}, {'d', SHORT(0x8001)}, {'u', 0}}},
    };
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.name);
        platform::ReleaseAllKeys();
        int index = 0;
        for (const Step& step : s.steps) {
            switch (step.what) {
                case 'd': platform::SetKeyDown(VK_F1, true); break;
                case 'r': platform::SetKeyDown(VK_F1, true, true); break;
                case 'u': platform::SetKeyDown(VK_F1, false); break;
                case 'h': platform::HoldKeysUntilReleased(); break;
                default: break;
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

}  // namespace
