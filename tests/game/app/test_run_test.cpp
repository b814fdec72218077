// The input script of headless test runs: its stretches and the keys held
// on each frame.
#include <gtest/gtest.h>

#include "game/app/test_run.h"
#include "platform/base/win_types.h"

namespace {

// Each stretch is a group of keys, then '*' and a frame count. R, L, U and D stand for the arrow
// keys, other letters for their own keys, and '-' holds nothing. The 7 scripted frames are
// followed by empty frames.
TEST(TestRunScript, StretchesHoldTheirKeysForTheirFrames) {
    std::vector<InputStretch> s;
    ASSERT_TRUE(ParseInputScript("R*3 RZ*2 -*1 LX*1", &s));
    ASSERT_EQ(s.size(), 4u);
    const std::vector<std::vector<int>> expected = {
        {VK_RIGHT}, {VK_RIGHT}, {VK_RIGHT}, {VK_RIGHT, 'Z'}, {VK_RIGHT, 'Z'}, {}, {VK_LEFT, 'X'}, {}, {},
    };
    for (std::size_t f = 0; f < expected.size(); ++f)
        EXPECT_EQ(KeysOnFrame(s, static_cast<int>(f)), expected[f]) << f;
    EXPECT_EQ(KeysOnFrame(s, 100000), std::vector<int>{});
}

// A missing count or key, a zero or negative count, an unknown key such as Q, or trailing text
// makes the parse fail and leaves the vector as it was. Text that is only whitespace succeeds and
// empties it.
TEST(TestRunScript, ScriptsThatDoNotParseLeaveTheStretchesAlone) {
    const char* bad[] = {"R", "R*", "*5", "Q*3", "R*0", "R*-2", "R*3x", "R*3 L"};
    for (const char* text : bad) {
        std::vector<InputStretch> s(1);
        EXPECT_FALSE(ParseInputScript(text, &s)) << text;
        EXPECT_EQ(s.size(), 1u) << text;
    }
    std::vector<InputStretch> s(2);
    EXPECT_TRUE(ParseInputScript("  ", &s));
    EXPECT_TRUE(s.empty());
    EXPECT_TRUE(ParseInputScript("UD*2", &s));
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].keys, (std::vector<int>{VK_UP, VK_DOWN}));
    EXPECT_EQ(s[0].frames, 2);
}

}  // namespace
