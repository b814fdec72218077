// Starting the window system: the real one that the program hands over (its
// main links the back end it wants, Qt widgets), else the headless one; the
// screen and font go to the environment report either way.
#pragma once

namespace platform {
class ScreenSystem;
}

namespace engine {

// 1 when the asked-for window system runs (the headless one, asked for with
// a null screen, always does).
int StartWindowSystem(platform::ScreenSystem* screen, int argc, char** argv);
void StopWindowSystem();

}  // namespace engine
