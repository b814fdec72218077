// How a program is started by another one: no shell, the arguments as they
// are, and the show command beside the command line, in the environment of
// the started process.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The environment variable that carries the show command (a decimal SW_ value).
inline constexpr const char* kShowCommandVariable = "TESSALY_SHOW_COMMAND";

// The show command the starter passed, or fallback when none (or a bad one)
// was passed. The variable is taken out of the environment, so programs this
// one starts do not inherit it.
int TakeShowCommand(int fallback);

// The folder of the running executable (native path), "" when unknown.
std::string ProgramFolder();

// True when the native path names a regular file this user may execute.
bool IsRunnableFile(const std::string& nativePath);

// Starts the program at a native path with the given arguments (each passed
// as one argument, never through a shell), in the working folder `folder`,
// with the show command in its environment. The process id, or -1 with errno
// set when it could not be started. The caller reaps the child (ChildWatch).
int StartProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                 int showCommand);

}  // namespace platform
