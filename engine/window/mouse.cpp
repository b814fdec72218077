/*
 * Updates a cMouse from the system button state in up to three steps chosen by flag bits. Press
 * edges go through latches that every cMouse shares, so a press appears only in the first state
 * updated after it.
 */
#include "engine/window/mouse.h"

#include "platform/input/keyboard_state.h"

int MouseLeftLatch = 0;
int MouseRightLatch = 0;

namespace {

void Edge(std::int32_t down, int& latch, std::int32_t& pressed) {
    if (!down) {
        latch = 0;
        pressed = 0;
    } else if (latch) {
        pressed = 0;
    } else {
        latch = 1;
        pressed = 1;
    }
}

}  // namespace

int cMouse::Update(int flags) {
    std::int32_t previousLeft = leftDown;
    std::int32_t previousRight = rightDown;
    if (flags & 1) {
        leftDown = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) ? 1 : 0;
        rightDown = (GetAsyncKeyState(VK_RBUTTON) & 0x8000) ? 1 : 0;
    }
    if (flags & 2) {
        Edge(leftDown, MouseLeftLatch, leftPressed);
        Edge(rightDown, MouseRightLatch, rightPressed);
    }
    if (flags & 4) {
        // A release is seen only when flag 1 read fresh buttons in the same call, since otherwise
        // the previous and current readings are equal.
        leftReleased = previousLeft == 1 && leftDown == 0;
        rightReleased = previousRight == 1 && rightDown == 0;
    }
    return 1;
}
