// A window system that shows the windows on a real screen. A program that
// wants one links its library and hands it to the start of the window
// system; without one, windows are headless objects.
#pragma once

#include <string>

namespace platform {

struct DisplayInfo {
    int width = 0;
    int height = 0;
    std::string fontFace;
    int fontWidth = 0;
    int fontHeight = 0;
};

class ScreenSystem {
public:
    virtual ~ScreenSystem() = default;
    // Takes over the calling thread as the window thread. False when no
    // display can be opened (the headless back end stays).
    virtual bool Start(int argc, char** argv) = 0;
    // Puts the headless back end back.
    virtual void Stop() = 0;
    virtual bool Running() const = 0;
    // The screen size and the toolkit's dialog font.
    virtual DisplayInfo Display() const = 0;
};

}  // namespace platform
