// The work behind the window-thread requests that belongs to stage play: its
// dialogs (name entry, file selection), the stage start from a file, and the
// replay files. Stage play installs them; the main window calls them on the
// window thread. A service that is not installed does nothing: a dialog that
// is missing counts as cancelled.
#pragma once

#include <functional>
#include <string>

struct RequestServices {
    // The name-entry dialog, run modally.
    std::function<void()> nameEntry;
    // The file dialog in mode 0 (stage), 1 (replay load) or 2 (replay save),
    // path holding the proposed name; true when a file was chosen.
    std::function<bool(int mode, std::string& path)> chooseFile;
    // Work on a chosen file; false when it failed.
    std::function<bool(const std::string& path)> startStage;
    std::function<bool(const std::string& path)> loadReplay;
    std::function<bool(const std::string& path, int which)> saveReplay;
    // The replay file name of the current stage; false when there is none.
    std::function<bool(std::string& name)> replayName;
    // Starts the music player with the title music.
    std::function<void()> startTitleMusic;
};

namespace game {
RequestServices& Services();
}  // namespace game
