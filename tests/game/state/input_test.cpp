/*
 * Tests cInput's per-frame input handling and the key-configuration file loader. The fixture
 * installs a fake joystick source that counts queries per id and answers from a map, so tests can
 * plug sticks in or leave them absent while keys are pressed through the platform keyboard state.
 * The tests cover the fixed and table-driven polls, joystick thresholds and retry, the numpad
 * number, auto-repeat, release gating, the per-frame history ring and the event run lists. The
 * global KeyConfig is saved and reset to defaults before each test and restored after it, so tests
 * may change it freely.
 */
#include "game/state/input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "platform/input/keyboard_state.h"

namespace {

// Used only as key codes for SetKeyDown; they match the codes 37 to 40 in the defaults test.
constexpr int VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40;

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // KeyConfig is global; this copy lets tests edit it and TearDown put it back.
        saved_ = KeyConfig;
        KeyConfigDefaults(&KeyConfig);
        platform::ReleaseAllKeys();
        // Returning false for an id not in sticks_ models an unplugged joystick; calls_ counts
        // every query, found or not, so tests can check when a joystick is skipped.
        platform::SetJoystickSource([this](UINT id, platform::JoystickReading* r) {
            ++calls_[id];
            auto it = sticks_.find(id);
            if (it == sticks_.end()) return false;
            *r = it->second;
            return true;
        });
        input_.Init();
        // With 18 and 6, the repeat tests expect a held direction to pass on its first frame,
        // again 18 frames later, then every 6 frames.
        input_.SetRepeat(18, 6);
    }
    void TearDown() override {
        // The lambda captures this fixture, so the source is cleared before the fixture goes away.
        platform::SetJoystickSource({});
        platform::ReleaseAllKeys();
        KeyConfig = saved_;
    }
    // Replaces the whole key state, so only the listed keys are down.
    void Keys(std::initializer_list<int> down) {
        platform::ReleaseAllKeys();
        for (int vk : down) platform::SetKeyDown(vk, true);
    }

    KeyTable saved_;
    cInput input_;
    std::map<UINT, platform::JoystickReading> sticks_;
    std::map<UINT, int> calls_;
};

TEST_F(InputTest, FixedKeysGiveWordsAndNumber) {
    // Direction bits as these cases show: left 1, right 2, up 4, down 8. Z gives 0x1, X C V A S D
    // give 0x2 to 0x40, F gives 0x80, and Enter is not a fixed key. Left plus right keeps both
    // bits but gives number 5, while up plus left is word 5 and number 1.
    struct Case {
        std::vector<int> keys;
        std::int16_t directions, buttons;
        std::int32_t number;
    } cases[] = {
        {{}, 0, 0, 5},
        {{VK_LEFT, VK_RIGHT}, 3, 0, 5},
        {{VK_UP, VK_LEFT}, 5, 0, 1},
        {{VK_DOWN, VK_RIGHT}, 10, 0, 9},
        {{'Z', 'F'}, 0, 0x81, 5},
        {{'X', 'C', 'V', 'A', 'S', 'D'}, 0, 0x7E, 5},
        {{VK_UP, 13}, 4, 0, 2},
    };
    for (const Case& c : cases) {
        platform::ReleaseAllKeys();
        for (int vk : c.keys) platform::SetKeyDown(vk, true);
        // PollFixed returns 1 when it handles the frame; with useTable set it returns 0 instead.
        EXPECT_EQ(input_.PollFixed(0, 3, 60), 1);
        EXPECT_EQ(input_.m_nDirections, c.directions) << testing::PrintToString(c.keys);
        EXPECT_EQ(input_.m_nButtons, c.buttons) << testing::PrintToString(c.keys);
        EXPECT_EQ(input_.m_nDirection, c.number) << testing::PrintToString(c.keys);
    }
}

TEST_F(InputTest, JoystickWinsSeparatelyForDirectionsAndButtons) {
    // A reading is {x, y, buttons}. Stick directions replace keyboard directions only when off
    // centre, and stick buttons replace keyboard buttons only when nonzero. In the first case x
    // 65535 turns keyboard left into right while Z still gives button 1; in the second the centred
    // stick keeps left but its 0x2 replaces Z.
    struct Case {
        platform::JoystickReading stick;
        std::vector<int> keys;
        std::int16_t directions, buttons;
        std::int32_t number;
    } cases[] = {
        {{65535, 32767, 0}, {VK_LEFT, 'Z'}, 2, 1, 6},
        {{32767, 32767, 0x2}, {VK_LEFT, 'Z'}, 1, 2, 4},
        {{10000, 10000, 0}, {}, 5, 0, 1},
        {{10001, 55534, 0}, {VK_DOWN}, 8, 0, 8},
        {{55535, 55535, 0x81}, {}, 10, 0x81, 9},
    };
    for (const Case& c : cases) {
        sticks_[0] = c.stick;
        platform::ReleaseAllKeys();
        for (int vk : c.keys) platform::SetKeyDown(vk, true);
        input_.PollFixed(0, 3, 60);
        EXPECT_EQ(input_.m_nDirections, c.directions) << c.stick.x << "," << c.stick.y;
        EXPECT_EQ(input_.m_nButtons, c.buttons) << c.stick.x << "," << c.stick.y;
        EXPECT_EQ(input_.m_nDirection, c.number) << c.stick.x << "," << c.stick.y;
        EXPECT_EQ(input_.m_bJoyPresent, 1);
    }
}

TEST_F(InputTest, JoystickButtonMapDecidesTheButtons) {
    input_.m_JoyButtonMap[0] = 0x100;  // joystick button 9 is game button 1
    // With map entry 0 set to 0x100, the raw buttons 0x101 yield only game button 1.
    sticks_[0] = {32767, 32767, 0x101};
    input_.PollFixed(0, 3, 60);
    EXPECT_EQ(input_.m_nButtons, 1);
}

// The first failed query sets m_nJoyRetry to 120. The next 120 polls skip the source while keys
// are still read, and the poll after them queries again and finds the new stick, whose x of 0 is
// left.
TEST_F(InputTest, MissingJoystickIsRetriedAfter120FramesKeyboardKeepsWorking) {
    Keys({VK_RIGHT});
    input_.PollFixed(0, 3, 60);
    EXPECT_EQ(input_.m_bJoyPresent, 0);
    EXPECT_EQ(input_.m_nJoyRetry, 120);
    EXPECT_EQ(input_.m_nDirections, kDirRight);
    EXPECT_EQ(calls_[0], 1);
    for (int frame = 0; frame < 120; ++frame) input_.PollFixed(0, 3, 60);
    EXPECT_EQ(calls_[0], 1);
    EXPECT_EQ(input_.m_nDirections, kDirRight);
    sticks_[0] = {0, 32767, 0};  // plugged in meanwhile
    input_.PollFixed(0, 3, 60);
    EXPECT_EQ(calls_[0], 2);
    EXPECT_EQ(input_.m_bJoyPresent, 1);
    EXPECT_EQ(input_.m_nDirections, kDirLeft);
}

TEST_F(InputTest, PollFixedStepsAsideForTheTableAndTheReverse) {
    // PollConfigured returns 0 while useTable is 0, and PollFixed returns 0 once it is set, so for
    // each setting only one of them reports handling the frame.
    EXPECT_EQ(input_.PollConfigured(1, 60), 0);
    KeyConfig.useTable = 1;
    EXPECT_EQ(input_.PollFixed(0, 3, 60), 0);
    EXPECT_EQ(input_.PollConfigured(1, 60), 1);
}

TEST_F(InputTest, ConfiguredTableReadsKeysAndJoystickCodes) {
    KeyConfig.useTable = 1;
    KeyConfig.joystickCount = 1;
    // Entries 0 to 3 are left, right, up and down, and 4 to 11 are buttons 1 to 8 (0x1 to 0x80),
    // as the default codes show. Here the Right key is unbound but stick 0 at x 60000 supplies
    // right, Up keeps its default entry, and Enter plus stick button 0x4 give 0x3. Joystick 1 lies
    // beyond joystickCount 1, so it is never queried.
    KeyConfig.entries[4] = {kKeyDeviceKeyboard, 13, 0};  // Enter as button 1
    KeyConfig.entries[1] = {0, kJoyCodeRight, 0};        // joystick 0 X right
    KeyConfig.entries[5] = {0, 0x4, 0};                  // joystick 0 button 3 as button 2
    KeyConfig.entries[3] = {1, kJoyCodeDown, 0};         // joystick 1 is not polled
    sticks_[0] = {60000, 60000, 0x4};
    sticks_[1] = {60000, 60000, 0x4};
    Keys({13, VK_RIGHT, VK_UP});
    EXPECT_EQ(input_.PollConfigured(1, 60), 1);
    EXPECT_EQ(input_.m_nDirections, kDirRight | kDirUp);
    EXPECT_EQ(input_.m_nDirection, 3);
    EXPECT_EQ(input_.m_nButtons, 0x3);
    EXPECT_EQ(calls_.count(1), 0u);
}

TEST_F(InputTest, ConfiguredJoysticksShareTheRetryCount) {
    KeyConfig.useTable = 1;
    KeyConfig.joystickCount = 2;
    KeyConfig.entries[1] = {1, kJoyCodeRight, 0};
    sticks_[1] = {60000, 32767, 0};
    // The failed query of joystick 0 starts the retry count shared by all joysticks, so joystick 1
    // is not queried though present and bound to right. The count reads 119 after this poll, not
    // the 120 that PollFixed leaves.
    input_.PollConfigured(1, 60);  // joystick 0 fails, so joystick 1 waits
    EXPECT_EQ(input_.m_nDirections, 0);
    EXPECT_EQ(input_.m_nJoyRetry, 119);
    EXPECT_EQ(calls_.count(1), 0u);
}

TEST_F(InputTest, ConfiguredTableCountsAreLimited) {
    KeyConfig.useTable = 1;
    // entryCount 1000 and joystickCount 500 are limited: entry 11 is still read, each id below
    // kJoystickCount is queried at most once, and id kJoystickCount never. Entries naming device 9
    // or -3 add nothing, even with stick 0's button 0x1 down.
    KeyConfig.entryCount = 1000;
    KeyConfig.joystickCount = 500;
    KeyConfig.entries[11] = {kKeyDeviceKeyboard, 'F', 0};
    KeyConfig.entries[4] = {9, 0x1, 0};    // joystick device past the joystick count
    KeyConfig.entries[6] = {-3, 0x1, 0};
    sticks_[0] = {32767, 32767, 0x1};
    Keys({'F'});
    input_.PollConfigured(1, 60);
    EXPECT_EQ(input_.m_nButtons, 0x80);
    for (UINT id = 0; id < kJoystickCount; ++id) EXPECT_LE(calls_[id], 1);
    EXPECT_EQ(calls_.count(kJoystickCount), 0u);

    // Only entries 0 to 5 are read now, so F in entry 11 is ignored while Z in entry 4 counts.
    KeyConfig.entryCount = 6;  // buttons 1 and 2 only
    KeyConfig.entries[4] = {kKeyDeviceKeyboard, 'Z', 0};
    Keys({'Z', 'F'});
    input_.PollConfigured(1, 60);
    EXPECT_EQ(input_.m_nButtons, 0x1);
}

TEST_F(InputTest, JoyCodeActiveThresholds) {
    struct Case {
        DWORD x, y;
        std::int32_t code, active;
    } cases[] = {
        {10000, 32767, 256, 1}, {10001, 32767, 256, 0}, {55535, 32767, 512, 1}, {55534, 32767, 512, 0},
        {32767, 10000, 1024, 1}, {32767, 55535, 2048, 1}, {32767, 55534, 2048, 0}, {0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        JOYINFOEX state;
        state.dwXpos = c.x;
        state.dwYpos = c.y;
        EXPECT_EQ(cInput::JoyCodeActive(state, c.code), c.active) << c.x << "," << c.y << " code " << c.code;
    }
}

TEST_F(InputTest, NumpadDirection) {
    // Indexed by direction word. Neutral is 5, left 4, right 6, bit 4 gives 2 and bit 8 gives 8.
    // When both bits of an axis are set, left and bit 4 win, so word 3 gives 4 and word 12 gives
    // 2.
    const std::int32_t expected[16] = {5, 4, 6, 4, 2, 1, 3, 1, 8, 7, 9, 7, 2, 1, 3, 1};
    for (int word = 0; word < 16; ++word)
        EXPECT_EQ(cInput::GetNumpadDirection(static_cast<std::int16_t>(word)), expected[word]) << word;
}

TEST_F(InputTest, HeldDownRepeatsOnFrames0And18And24) {
    std::vector<int> passed;
    for (int frame = 0; frame < 30; ++frame) {
        // Set again each frame because UpdateRepeat clears the bits that do not pass on that
        // frame.
        input_.m_nDirections = kDirDown;
        input_.UpdateRepeat();
        if (input_.m_nDirections & kDirDown) passed.push_back(frame);
    }
    EXPECT_EQ(passed, (std::vector<int>{0, 18, 24}));
}

TEST_F(InputTest, AxesRepeatIndependently) {
    // Down from frame 0, right from frame 5: right restarts its own count.
    std::vector<std::int16_t> out;
    for (int frame = 0; frame < 25; ++frame) {
        // Right starts at frame 5, so it passes at 5 and 23 (5 + 18), while down keeps 0, 18 and
        // 24. Words stay below 16, so frame * 16 + word keeps frame and word apart.
        input_.m_nDirections = static_cast<std::int16_t>(kDirDown | (frame >= 5 ? kDirRight : 0));
        input_.UpdateRepeat();
        if (input_.m_nDirections) out.push_back(static_cast<std::int16_t>(frame * 16 + input_.m_nDirections));
    }
    EXPECT_EQ(out, (std::vector<std::int16_t>{0 * 16 + 8, 5 * 16 + 2, 18 * 16 + 8, 23 * 16 + 2, 24 * 16 + 8}));
}

TEST_F(InputTest, WaitReleasePassesOncePerPressOfAnyMaskedButton) {
    struct Frame {
        std::int16_t in, out;
    } frames[] = {
        {0x1, 0x1}, {0x1, 0}, {0x1, 0}, {0x3, 0}, {0x2, 0}, {0, 0}, {0x2, 0x2}, {0x2, 0}, {0, 0}, {0x5, 0x5},
    };
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        input_.m_nButtons = frames[i].in;
        input_.WaitRelease(0);
        EXPECT_EQ(input_.m_nButtons, frames[i].out) << "frame " << i;
    }
}

TEST_F(InputTest, WaitReleaseLeavesUnmaskedButtons) {
    struct Frame {
        std::int16_t in, out;
    } frames[] = {{0x3, 0x3}, {0x3, 0x2}, {0x2, 0x2}, {0x1, 0x1}};
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        input_.m_nButtons = frames[i].in;
        input_.WaitRelease(0x1);
        EXPECT_EQ(input_.m_nButtons, frames[i].out) << "frame " << i;
    }
}

TEST_F(InputTest, PastValuesFollowTheRuns) {
    input_.ClearHistory();
    // Argument 0 reads directions and 1 buttons; n counts frames back from the newest. These
    // values form runs of 1 for two frames and 2 for three, so n 0 to 4 read 2, 2, 2, 1, 1. The
    // run indexes count runs recorded: two for directions, one for the steady button value 7.
    const std::int16_t dirs[] = {1, 1, 2, 2, 2};
    for (std::int16_t d : dirs) {
        input_.m_nDirections = d;
        input_.m_nButtons = 7;
        input_.RecordHistory();
    }
    // Beyond the recorded runs the 32 steps pass the empty runs and come
    // round to the newest one.
    const std::int16_t expected[] = {2, 2, 2, 1, 1, 2, 2};
    for (int n = 0; n < 7; ++n) EXPECT_EQ(input_.GetPastValue(0, n), expected[n]) << n;
    EXPECT_EQ(input_.GetPastValue(1, 4), 7);
    EXPECT_EQ(input_.GetPastValue(1, 5), 7);
    EXPECT_EQ(input_.m_nDirRunIndex, 2);
    EXPECT_EQ(input_.m_nButtonRunIndex, 1);
}

TEST_F(InputTest, UnchangedValueFor100FramesReadsBackEveryFrame) {
    input_.ClearHistory();
    input_.m_nDirections = 9;
    // A run's length is not capped at 100 here: all 100 frames read back, and after a change,
    // offsets 1 to 100 still reach the old run.
    for (int frame = 0; frame < 100; ++frame) input_.RecordHistory();
    for (int n = 0; n < 100; ++n) ASSERT_EQ(input_.GetPastValue(0, n), 9) << n;
    input_.m_nDirections = 1;
    input_.RecordHistory();
    EXPECT_EQ(input_.GetPastValue(0, 0), 1);
    EXPECT_EQ(input_.GetPastValue(0, 1), 9);
    EXPECT_EQ(input_.GetPastValue(0, 100), 9);
}

TEST_F(InputTest, HistoryRingWrapsAfter32Runs) {
    input_.ClearHistory();
    // Forty alternating values make forty one-frame runs, so the index wraps to 40 % 32 = 8 and
    // offset 31 reads the oldest run kept, from frame 8.
    for (int frame = 0; frame < 40; ++frame) {
        input_.m_nDirections = static_cast<std::int16_t>(frame % 2 ? 1 : 2);
        input_.RecordHistory();
    }
    EXPECT_EQ(input_.m_nDirRunIndex, 40 % 32);
    EXPECT_EQ(input_.GetPastValue(0, 0), 1);
    EXPECT_EQ(input_.GetPastValue(0, 31), 2);
    EXPECT_EQ(input_.GetPastValue(0, 32), 1);  // the ring holds 32 runs; older steps land on wrapped runs
}

TEST_F(InputTest, EventRunListsTrackEachEvent) {
    input_.ResetCommandMatch();
    const std::int16_t dirs[] = {0, 0, 1, 1, 1, 5};
    const std::int16_t buttons[] = {0, 1, 1, 3, 2, 0};
    for (int i = 0; i < 6; ++i) {
        input_.m_nDirections = dirs[i];
        input_.m_nButtons = buttons[i];
        input_.UpdateCommandMatch();
    }
    // Runs are {on, frames}, newest at index 0, with a zero run after the used part. Direction
    // lists 0, 1 and 5 are on only when the word equals the index, so list 1 turns off when the
    // word becomes 5; list 9 is on for any nonzero word. Button list 0 is on with no button down,
    // and lists 1 and 2 follow their bits, so word 3 turns both on.
    struct Expect {
        const EventRunList* list;
        std::vector<EventRun> head;
        const char* name;
    } expects[] = {
        {&input_.m_vDirEvents[0], {{0, 4}, {1, 2}, {0, 0}}, "none"},
        {&input_.m_vDirEvents[1], {{0, 1}, {1, 3}, {0, 2}, {0, 0}}, "left"},
        {&input_.m_vDirEvents[5], {{1, 1}, {0, 5}, {0, 0}}, "up-left"},
        {&input_.m_vDirEvents[9], {{1, 4}, {0, 2}, {0, 0}}, "any"},
        {&input_.m_vDirEvents[4], {{0, 6}, {0, 0}}, "down"},
        {&input_.m_vButtonEvents[0], {{1, 1}, {0, 4}, {1, 1}, {0, 0}}, "no button"},
        {&input_.m_vButtonEvents[1], {{0, 2}, {1, 3}, {0, 1}, {0, 0}}, "button 1"},
        {&input_.m_vButtonEvents[2], {{0, 1}, {1, 2}, {0, 3}, {0, 0}}, "button 2"},
    };
    for (const Expect& e : expects) {
        for (std::size_t i = 0; i < e.head.size(); ++i) {
            EXPECT_EQ((*e.list)[i].on, e.head[i].on) << e.name << " run " << i;
            EXPECT_EQ((*e.list)[i].frames, e.head[i].frames) << e.name << " run " << i;
        }
    }
}

TEST_F(InputTest, EventRunListKeepsItsLatest32Runs) {
    EventRunList list{};
    // Alternating values make 40 one-frame runs; only 32 are kept, newest first, so index 0 holds
    // step 39's on and index 31 the off from step 8.
    for (int i = 0; i < 40; ++i) cInput::UpdateEventRun(list, static_cast<std::int16_t>(i % 2), 1, true);
    EXPECT_EQ(list[0].on, 1);
    EXPECT_EQ(list[31].on, 0);
    for (const EventRun& run : list) EXPECT_EQ(run.frames, 1);
}

class KeyConfigFileTest : public ::testing::Test {
protected:
    std::filesystem::path path_ = std::filesystem::temp_directory_path() / "tessaly_keyconfig_test.dat";
    void TearDown() override { std::filesystem::remove(path_); }
    void WriteBytes(const std::vector<unsigned char>& bytes) {
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(KeyConfigFileTest, DefaultsAreArrowsAndZXCVASDF) {
    KeyTable table;
    // Starts at 5 to show that the defaults reset useTable to 0. All twelve entries get device 8,
    // with the arrow codes for left, right, up and down, then Z X C V A S D F.
    table.useTable = 5;
    KeyConfigDefaults(&table);
    const std::int16_t codes[] = {37, 39, 38, 40, 90, 88, 67, 86, 65, 83, 68, 70};
    for (int i = 0; i < kKeyEntryCount; ++i) {
        EXPECT_EQ(table.entries[i].device, 8);
        EXPECT_EQ(table.entries[i].code, codes[i]);
    }
    EXPECT_EQ(table.entryCount, 12);
    EXPECT_EQ(table.joystickCount, 1);
    EXPECT_EQ(table.useTable, 0);
}

TEST_F(KeyConfigFileTest, MissingShortAndLongFiles) {
    KeyTable table;
    KeyConfigDefaults(&table);
    // A missing file returns 0 and leaves the table untouched.
    EXPECT_EQ(LoadKeyConfig(path_.string(), &table), 0);
    EXPECT_EQ(table.entries[0].code, 37);

    // First entry: joystick 2, code 512; the rest is missing.
    WriteBytes({2, 0, 0, 0, 0x00, 0x02, 0, 0, 8, 0});
    EXPECT_EQ(LoadKeyConfig(path_.string(), &table), 1);
    EXPECT_EQ(table.entries[0].device, 2);
    EXPECT_EQ(table.entries[0].code, 512);
    EXPECT_EQ(table.entries[1].device, 8);
    EXPECT_EQ(table.entries[1].code, 0);
    EXPECT_EQ(table.entryCount, 0);
    EXPECT_EQ(table.useTable, 0);

    // Twelve 8-byte entries fill bytes 0 to 95, followed by entryCount at 96, joystickCount at 100
    // and useTable at 104; entry 4 starts at byte 32. Byte 108 lies past these fields and changes
    // none of them.
    std::vector<unsigned char> bytes(200, 0);
    bytes[96] = 12;
    bytes[100] = 3;
    bytes[104] = 1;
    bytes[8 * 4] = 8;
    bytes[8 * 4 + 4] = 13;
    bytes[108] = 0xFF;  // beyond the table
    WriteBytes(bytes);
    EXPECT_EQ(LoadKeyConfig(path_.string(), &table), 1);
    EXPECT_EQ(table.entryCount, 12);
    EXPECT_EQ(table.joystickCount, 3);
    EXPECT_EQ(table.useTable, 1);
    EXPECT_EQ(table.entries[4].device, 8);
    EXPECT_EQ(table.entries[4].code, 13);
}

}  // namespace
