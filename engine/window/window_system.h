// Starting the window system: the real one (Qt widgets) when the program asks
// for it, else the headless one; the screen and font go to the environment
// report either way.
#pragma once

namespace engine {

// 1 when the asked-for window system runs (the headless one always does).
int StartWindowSystem(int real, int argc, char** argv);
void StopWindowSystem();

}  // namespace engine
