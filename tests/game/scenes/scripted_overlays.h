// Overlay threads run by a test: frames paced by a clock that only moves
// when the threads sleep, and an input poll that presses button 1 on every
// other poll, so that a waiting overlay ends after a few frames. Past a
// limit the poll closes the overlay as the main window would, so that a
// fault cannot hang the test. Everything is put back afterwards.
#pragma once

#include <atomic>

#include "engine/core/frame_clock.h"
#include "game/state/input.h"
#include "game/state/scene_manager.h"
#include "game/state/shell_flags.h"
#include "platform/sys/clock.h"
#include "platform/thread/thread.h"
#include "platform/win/window_core.h"

namespace stage_test {

class ScriptedOverlays {
public:
    static constexpr int kPollLimit = 300;

    ScriptedOverlays() {
        platform::SetManualClock(true, 0);
        engine::ResetFrameClock();
        game::SetInputPoll([this] {
            const int poll = ++polls;
            cInput& input = InputVec[0];
            input.m_nDirections = 0;
            input.m_nButtons = static_cast<std::int16_t>(poll % 2 == 0 ? 1 : 0);
            if (poll == kPollLimit) {
                StageQuitFlag = 1;
                PostThreadMessage(GetCurrentThreadId(), WM_QUIT, 0, 0);
            }
        });
    }
    ~ScriptedOverlays() {
        game::SetInputPoll(nullptr);
        platform::SetManualClock(false);
        engine::ResetFrameClock();
    }
    ScriptedOverlays(const ScriptedOverlays&) = delete;
    ScriptedOverlays& operator=(const ScriptedOverlays&) = delete;

    std::atomic<int> polls{0};
};

}  // namespace stage_test
