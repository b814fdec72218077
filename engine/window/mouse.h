// The mouse state of a window: position in view coordinates and the buttons
// with their press and release edges.
#pragma once

#include <cstdint>

class cMouse {
public:
    // Flag 1: read the buttons; 2: press edges; 4: release edges. Result 1.
    int Update(int flags);

    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t updateFlags = 7;
    std::int32_t leftDown = 0;
    std::int32_t rightDown = 0;
    std::int32_t leftPressed = 0;
    std::int32_t rightPressed = 0;
    std::int32_t leftReleased = 0;
    std::int32_t rightReleased = 0;
};

// A press is reported once, by the first state updated after it.
extern int MouseLeftLatch;
extern int MouseRightLatch;
