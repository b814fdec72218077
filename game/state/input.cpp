/*
 * Turns keyboard and joystick state into each cInput's direction and button words, then offers
 * per-frame filters on those words. PollGameInput either reads through the global KeyConfig table
 * or, when that table is off, reads the fixed keys and joystick 0; StartGameInput loads the table
 * and registers the poll. UpdateRepeat, WaitRelease, RecordHistory and UpdateCommandMatch work on
 * the words the poll left, so within a frame they run after it.
 */
#include "game/state/input.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "game/state/scene_manager.h"
#include "platform/input/keyboard_state.h"

KeyTable KeyConfig;
std::vector<cInput> InputVec(1);

namespace {

// Axis positions at or below kAxisLow read as left or up, positions at or above kAxisHigh read as
// right or down, and anything between reads as centre.
constexpr DWORD kAxisLow = 10000;
constexpr DWORD kAxisHigh = 55535;
constexpr int kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40;
constexpr int kFixedButtonKeys[8] = {'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};

bool KeyDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

void AddFrame(std::int32_t& frames) {
    if (frames < INT32_MAX) ++frames;
}

// Run-length ring of 32 entries: a repeat of the current value lengthens its run, while a new
// value moves to the next slot and overwrites the oldest run. Words 0, 0, 4 leave {0, 2}, then {4,
// 1} in the next slot.
void RecordWord(InputRun* runs, std::int32_t& index, std::int16_t word) {
    if (runs[index].value == word) {
        AddFrame(runs[index].frames);
        return;
    }
    index = (index + 1) % kRunCount;
    runs[index] = {word, 1};
}

}  // namespace

std::int32_t LoadKeyConfig(const std::string& path, KeyTable* table) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    unsigned char bytes[kKeyConfigSize] = {};
    std::size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    // The copy covers the whole table, so useTable comes from bytes 104 to 107; a file shorter
    // than 108 bytes leaves it 0, and the fixed keys are polled.
    std::memcpy(static_cast<void*>(table), bytes, sizeof bytes);
    (void)got;  // the unread tail stays zero
    return 1;
}

void KeyConfigDefaults(KeyTable* table) {
    // These are the arrow keys and Z, X, C, V, A, S, D, F, the same keys PollFixed reads.
    static constexpr std::int16_t kCodes[kKeyEntryCount] = {37, 39, 38, 40, 90, 88, 67, 86, 65, 83, 68, 70};
    *table = KeyTable{};
    for (int i = 0; i < kKeyEntryCount; ++i) table->entries[i] = {kKeyDeviceKeyboard, kCodes[i], 0};
    table->entryCount = kKeyEntryCount;
    table->joystickCount = 1;
    table->useTable = 0;
}

void cInput::Init() {
    for (int i = 0; i < 8; ++i) m_JoyButtonMap[i] = static_cast<std::int16_t>(1 << i);
}

bool cInput::PollJoystick(UINT id, std::int32_t retryFrames, JOYINFOEX* state) {
    // After a failure the poll is skipped for 2 * retryFrames calls: with 60 the count is 120, so
    // the 121st call polls again. The flag and count belong to the cInput, so in PollConfigured a
    // failure on one id also holds back the other ids.
    if (!m_bJoyPresent && m_nJoyRetry > 0) {
        --m_nJoyRetry;
        return false;
    }
    *state = JOYINFOEX{};
    state->dwSize = sizeof(JOYINFOEX);
    state->dwFlags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS;
    if (joyGetPosEx(id, state) != JOYERR_NOERROR) {
        m_bJoyPresent = 0;
        m_nJoyRetry = 2 * retryFrames;
        return false;
    }
    m_bJoyPresent = 1;
    return true;
}

std::int32_t cInput::PollFixed(UINT joystick, std::int32_t sources, std::int32_t retryFrames) {
    if (KeyConfig.useTable) return 0;
    bool joyDirection = false;
    bool joyButtons = false;
    JOYINFOEX state;
    // Direction starts at 5; x moves it by 1 and y by 3. Left with up gives 5 - 1 - 3 = 1, and
    // right with down gives 9.
    if (PollJoystick(joystick, retryFrames, &state) && (sources & 1)) {
        m_nDirection = 5;
        m_nDirections = 0;
        if (state.dwXpos <= kAxisLow) {
            m_nDirection = 4;
            m_nDirections = kDirLeft;
        } else if (state.dwXpos >= kAxisHigh) {
            m_nDirection = 6;
            m_nDirections = kDirRight;
        }
        if (state.dwYpos <= kAxisLow) {
            m_nDirections |= kDirUp;
            m_nDirection -= 3;
        } else if (state.dwYpos >= kAxisHigh) {
            m_nDirections |= kDirDown;
            m_nDirection += 3;
        }
        m_nButtons = 0;
        for (int i = 0; i < 8; ++i)
            if (static_cast<DWORD>(static_cast<std::uint16_t>(m_JoyButtonMap[i])) & state.dwButtons)
                m_nButtons |= static_cast<std::int16_t>(1 << i);
        joyDirection = m_nDirection != 5;
        joyButtons = m_nButtons != 0;
    }
    if (sources & 2) {
        if (!joyDirection) {
            m_nDirection = 5;
            m_nDirections = 0;
            // Left and right together set both bits and cancel out to 5.
            if (KeyDown(kVkLeft)) m_nDirections |= kDirLeft, m_nDirection -= 1;
            if (KeyDown(kVkRight)) m_nDirections |= kDirRight, m_nDirection += 1;
            if (KeyDown(kVkUp)) m_nDirections |= kDirUp, m_nDirection -= 3;
            if (KeyDown(kVkDown)) m_nDirections |= kDirDown, m_nDirection += 3;
        }
        if (!joyButtons) {
            m_nButtons = 0;
            for (int i = 0; i < 8; ++i)
                if (KeyDown(kFixedButtonKeys[i])) m_nButtons |= static_cast<std::int16_t>(1 << i);
        }
    }
    return 1;
}

std::int32_t cInput::PollConfigured(std::int32_t players, std::int32_t retryFrames) {
    if (!KeyConfig.useTable) return 0;
    // The table's counts are limited to what it and the joysticks hold.
    const int joyCount = std::clamp<std::int32_t>(KeyConfig.joystickCount, 0, kJoystickCount);
    const int entryCount = std::clamp<std::int32_t>(KeyConfig.entryCount, 0, kKeyEntryCount);
    std::vector<JOYINFOEX> states(joyCount);
    std::vector<char> polled(joyCount, 0);
    for (int id = 0; id < joyCount; ++id) polled[id] = PollJoystick(id, retryFrames, &states[id]);
    for (int player = 0; player < players; ++player) {
        m_nDirection = 5;
        m_nDirections = 0;
        m_nButtons = 0;
        for (int e = 0; e < entryCount; ++e) {
            const KeyEntry& entry = KeyConfig.entries[e];
            bool active = false;
            // Device 8 is the keyboard, with a virtual-key code; any other device must be a
            // joystick id below joyCount that was polled this frame.
            if (entry.device == kKeyDeviceKeyboard) {
                active = KeyDown(static_cast<std::uint16_t>(entry.code));
            } else if (entry.device >= 0 && entry.device < joyCount && polled[entry.device]) {
                const JOYINFOEX& joy = states[entry.device];
                // A joystick entry is active when its code names a pushed axis direction or shares
                // a bit with the pressed buttons.
                active = JoyCodeActive(joy, entry.code) ||
                         (static_cast<DWORD>(static_cast<std::uint16_t>(entry.code)) & joy.dwButtons) != 0;
            }
            if (!active) continue;
            // The entry's index, not its code, decides what it sets: 0 to 3 set the directions and
            // 4 to 11 set button bits 0 to 7, e.g. entry 6 sets bit 2.
            switch (e) {
            case 0: m_nDirections |= kDirLeft, m_nDirection -= 1; break;
            case 1: m_nDirections |= kDirRight, m_nDirection += 1; break;
            case 2: m_nDirections |= kDirUp, m_nDirection -= 3; break;
            case 3: m_nDirections |= kDirDown, m_nDirection += 3; break;
            default: m_nButtons |= static_cast<std::int16_t>(1 << (e - 4)); break;
            }
        }
    }
    return 1;
}

std::int32_t cInput::JoyCodeActive(const JOYINFOEX& state, std::int32_t code) {
    switch (code) {
    case kJoyCodeLeft: return state.dwXpos <= kAxisLow;
    case kJoyCodeRight: return state.dwXpos >= kAxisHigh;
    case kJoyCodeUp: return state.dwYpos <= kAxisLow;
    case kJoyCodeDown: return state.dwYpos >= kAxisHigh;
    default: return 0;
    }
}

std::int32_t cInput::GetNumpadDirection(std::int16_t directions) {
    // Left wins over right and up wins over down, unlike the fixed keyboard poll where opposite
    // keys cancel: left, right and down give 4 + 3 = 7.
    int n = (directions & kDirLeft) ? 4 : (directions & kDirRight) ? 6 : 5;
    if (directions & kDirUp)
        n -= 3;
    else if (directions & kDirDown)
        n += 3;
    return n;
}

void cInput::Clear() {
    m_nDirections = 0;
    m_nDirection = 5;
}

void cInput::SetRepeat(std::int32_t delay, std::int32_t interval) {
    m_nRepeatDelay = delay;
    m_nRepeatInterval = interval;
}

void cInput::UpdateRepeat() {
    // previous holds last frame's raw directions: the history is shifted in before any masking, so
    // it records what was pressed, not what passed.
    const int previous = m_nRepeatHistory & 15;
    m_nRepeatHistory = static_cast<std::int16_t>((m_nRepeatHistory << 4) | m_nDirections);
    // A change on an axis since last frame resets its count and lets the bits through; a held
    // direction passes only when the count has reached the delay and is a multiple of the
    // interval. With 18/6 a press passes on its first frame, then on the 18th, 24th and 30th held
    // frame; an interval of 0 stops repeats.
    auto axis = [&](int bits, std::int32_t& count) {
        if ((m_nDirections & bits) != (previous & bits)) {
            count = 0;
            return;
        }
        ++count;
        bool passes = count >= m_nRepeatDelay && m_nRepeatInterval > 0 && count % m_nRepeatInterval == 0;
        if (!passes) m_nDirections = static_cast<std::int16_t>(m_nDirections & ~bits);
    };
    axis(kDirLeft | kDirRight, m_nRepeatH);
    axis(kDirUp | kDirDown, m_nRepeatV);
}

void cInput::WaitRelease(std::int32_t mask) {
    if (mask == 0) mask = 0xFF;
    // One m_bHeld covers the whole mask: the first pressed button passes on that frame and sets
    // m_bHeld; while any masked button stays down, the masked bits are cleared; m_bHeld resets
    // only on a frame with none of them down.
    const bool pressedAtEntry = (m_nButtons & mask) != 0;
    for (int i = 0; i < 8; ++i) {
        const int bit = 1 << i;
        if (!(mask & bit)) continue;
        if (m_bHeld == 1 && (m_nButtons & bit)) m_nButtons = static_cast<std::int16_t>(m_nButtons & ~bit);
        if ((m_nButtons & bit) && m_bHeld == 0) {
            m_bHeld = 1;
            return;
        }
    }
    if (pressedAtEntry)
        m_nButtons = static_cast<std::int16_t>(m_nButtons & ~mask);
    else
        m_bHeld = 0;
}

void cInput::ClearHistory() {
    for (int i = 0; i < kRunCount; ++i) m_DirRuns[i] = m_ButtonRuns[i] = InputRun{};
    m_nDirRunIndex = 0;
    m_nButtonRunIndex = 0;
}

void cInput::RecordHistory() {
    RecordWord(m_DirRuns, m_nDirRunIndex, m_nDirections);
    RecordWord(m_ButtonRuns, m_nButtonRunIndex, m_nButtons);
}

std::int16_t cInput::GetPastValue(std::int32_t word, std::int32_t n) const {
    const InputRun* runs = word == 0 ? m_DirRuns : m_ButtonRuns;
    int i = word == 0 ? m_nDirRunIndex : m_nButtonRunIndex;
    i = ((i % kRunCount) + kRunCount) % kRunCount;
    // The walk goes back run by run, subtracting frame counts until a run covers what remains.
    // With the current run {4, 3 frames} and the one before it {0, 10}, n = 2 gives 4 and n = 3
    // gives 0. The walk stops after 32 runs.
    std::int64_t remaining = std::int64_t{n} + 1;
    for (int step = 0; step < kRunCount; ++step) {
        if (runs[i].frames >= remaining) break;
        remaining -= runs[i].frames;
        i = (i + kRunCount - 1) % kRunCount;
    }
    return runs[i].value;
}

void cInput::ResetCommandMatch() {
    for (auto& list : m_vDirEvents) list.fill(EventRun{});
    for (auto& list : m_vButtonEvents) list.fill(EventRun{});
}

void cInput::UpdateCommandMatch() {
    // Lists 0 to 8 match the direction word exactly against none, left, right, up, down and the
    // four diagonals, and list 9 is on for any direction; button list 0 is on when no button is
    // down, and lists 1 to 8 follow one button bit each.
    static constexpr std::int16_t kDirCodes[9] = {0, 1, 2, 4, 8, 5, 9, 6, 10};
    for (int i = 0; i < 9; ++i) UpdateEventRun(m_vDirEvents[i], m_nDirections, kDirCodes[i], false);
    UpdateEventRun(m_vDirEvents[9], m_nDirections, 15, true);
    UpdateEventRun(m_vButtonEvents[0], m_nButtons, 0, false);
    for (int i = 1; i <= 8; ++i)
        UpdateEventRun(m_vButtonEvents[i], m_nButtons, static_cast<std::int16_t>(1 << (i - 1)), true);
}

void cInput::UpdateEventRun(EventRunList& list, std::int16_t word, std::int16_t code, bool bitTest) {
    const std::int32_t state = bitTest ? (word & code) != 0 : word == code;
    // Slot 0 is the current run; a change moves every run one slot older, drops slot 31, and
    // starts a new run of 1 frame.
    if (state != list[0].on) {
        std::move_backward(list.begin(), list.end() - 1, list.end());
        list[0] = {state, 1};
    } else {
        AddFrame(list[0].frames);
    }
}

void PollGameInput() {
    if (InputVec.empty()) return;
    cInput& input = InputVec[0];
    if (!input.PollConfigured(1, 60)) input.PollFixed(0, 3, 60);
}

void StartGameInput() {
    for (cInput& input : InputVec) {
        input.SetRepeat(18, 6);
        input.Init();
    }
    KeyConfig = KeyTable{};
    if (!LoadKeyConfig("user_data/KeyConfig.dat", &KeyConfig)) KeyConfigDefaults(&KeyConfig);
    game::SetInputPoll(PollGameInput);
}
