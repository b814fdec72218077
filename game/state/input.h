// The per-frame input of the game: the direction and button words read from
// the keyboard and joysticks, menu key repeat, one-shot buttons, the run-length
// history of both words and the event run lists that key conditions read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/joystick.h"

// Direction word bits.
constexpr std::int16_t kDirLeft = 1;
constexpr std::int16_t kDirRight = 2;
constexpr std::int16_t kDirUp = 4;
constexpr std::int16_t kDirDown = 8;

constexpr int kKeyEntryCount = 12;
constexpr int kKeyDeviceKeyboard = 8;
constexpr int kKeyConfigSize = 108;

// Joystick codes of a key entry beyond the button masks.
constexpr int kJoyCodeLeft = 256;
constexpr int kJoyCodeRight = 512;
constexpr int kJoyCodeUp = 1024;
constexpr int kJoyCodeDown = 2048;

struct KeyEntry {
    std::int32_t device = 0;  // 8 keyboard, 0 to 7 joystick id
    std::int16_t code = 0;    // virtual-key code or joystick code
    std::int16_t reserved = 0;
};

// The contents of user_data\KeyConfig.dat. Entries 0 to 3 are left, right,
// up, down; 4 to 11 buttons 1 to 8.
struct KeyTable {
    KeyEntry entries[kKeyEntryCount];
    std::int32_t entryCount = 0;
    std::int32_t joystickCount = 0;
    std::int32_t useTable = 0;
};
static_assert(sizeof(KeyTable) == kKeyConfigSize);

// 0 when the file cannot be opened; else up to 108 bytes are read over a
// zeroed table and 1 is returned.
std::int32_t LoadKeyConfig(const std::string& path, KeyTable* table);
void KeyConfigDefaults(KeyTable* table);

// The key table of the game player, read at start-up.
extern KeyTable KeyConfig;

struct InputRun {
    std::int16_t value = 0;
    std::int32_t frames = 0;
};

struct EventRun {
    std::int32_t on = 0;
    std::int32_t frames = 0;
};

constexpr int kRunCount = 32;
using EventRunList = std::array<EventRun, kRunCount>;

class cInput {
public:
    std::int16_t m_nDirections = 0;
    std::int16_t m_nButtons = 0;
    std::int16_t m_nRepeatHistory = 0;
    InputRun m_DirRuns[kRunCount];
    InputRun m_ButtonRuns[kRunCount];
    std::int32_t m_nDirRunIndex = 0;
    std::int32_t m_nButtonRunIndex = 0;
    std::vector<EventRunList> m_vDirEvents = std::vector<EventRunList>(10);
    std::vector<EventRunList> m_vButtonEvents = std::vector<EventRunList>(9);
    std::int32_t m_nDirection = 5;
    std::int32_t m_nRepeatH = 0;
    std::int32_t m_nRepeatV = 0;
    std::int32_t m_nRepeatDelay = 0;
    std::int32_t m_nRepeatInterval = 0;
    std::int32_t m_bHeld = 0;
    std::int16_t m_JoyButtonMap[8] = {};
    std::int32_t m_bJoyPresent = 0;
    std::int32_t m_nJoyRetry = 0;

    void Init();
    // Sources: bit 1 joystick, bit 2 keyboard. 0 when the key table is in use.
    std::int32_t PollFixed(UINT joystick, std::int32_t sources, std::int32_t retryFrames);
    // 0 when the key table is not in use.
    std::int32_t PollConfigured(std::int32_t players, std::int32_t retryFrames);
    static std::int32_t JoyCodeActive(const JOYINFOEX& state, std::int32_t code);
    static std::int32_t GetNumpadDirection(std::int16_t directions);

    void Clear();
    void ClearButtons() { m_nButtons = 0; }
    void SetRepeat(std::int32_t delay, std::int32_t interval);
    void UpdateRepeat();
    void WaitRelease(std::int32_t mask);

    void ClearHistory();
    void RecordHistory();
    // word 0 directions, 1 buttons; n frames ago (0 = this frame).
    std::int16_t GetPastValue(std::int32_t word, std::int32_t n) const;

    void ResetCommandMatch();
    void UpdateCommandMatch();
    static void UpdateEventRun(EventRunList& list, std::int16_t word, std::int16_t code, bool bitTest);

private:
    // Polls one joystick with the shared present flag and retry count;
    // false when it was skipped or failed.
    bool PollJoystick(UINT id, std::int32_t retryFrames, JOYINFOEX* state);
};

// Element 0 is the input of every scene.
extern std::vector<cInput> InputVec;

// Polls element 0 with the key table or the fixed keys, as the scene manager
// does every frame.
void PollGameInput();
// Start-up: repeat 18/6, the joystick button map, the key table from
// user_data/KeyConfig.dat (else the defaults), and the scene manager's poll.
void StartGameInput();
