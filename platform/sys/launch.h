// How a program is started by another one: the show command travels beside
// the command line, in the environment of the started process.
#pragma once

namespace platform {

// The environment variable that carries the show command (a decimal SW_ value).
inline constexpr const char* kShowCommandVariable = "TESSALY_SHOW_COMMAND";

// The show command the starter passed, or fallback when none (or a bad one)
// was passed. The variable is taken out of the environment, so programs this
// one starts do not inherit it.
int TakeShowCommand(int fallback);

}  // namespace platform
