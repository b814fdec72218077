// Millisecond clock, timer period and sleeping. Tests can switch to a manual
// clock that only moves when told to (or when a thread sleeps on it).
#pragma once

#include <cstdint>

#include "platform/base/win_types.h"

// Milliseconds since the program started, wrapping at 2^32.
DWORD timeGetTime();
// The timer period is always 1 ms here; these only count the requests.
UINT timeBeginPeriod(UINT period);
UINT timeEndPeriod(UINT period);
// Sleeps; a thread that has been asked to suspend parks here first.
void Sleep(DWORD ms);
BOOL QueryPerformanceCounter(std::int64_t* count);
BOOL QueryPerformanceFrequency(std::int64_t* freq);
// Milliseconds of busy tick count, as the performance helpers expect.
DWORD GetTickCount();

namespace platform {

// Manual clock for tests: while on, timeGetTime only moves by AdvanceClock and
// by Sleep, which advances it by the time slept instead of waiting.
void SetManualClock(bool on, DWORD start = 0);
bool IsManualClock();
void AdvanceClock(DWORD ms);

// The suspension point hook: platform/thread installs it so that Sleep parks a
// thread that another thread suspended.
using ParkHook = void (*)();
void SetParkHook(ParkHook hook);
void RunParkHook();

}  // namespace platform
