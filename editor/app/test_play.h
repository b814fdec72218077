// Test play: finding the game player, starting it on the open stage or on
// the whole game, and hearing from it. The player's notices come in on the
// editor's socket and its end is watched; both reach the application window
// on the UI thread as WM_COPYDATA, and only those of the player just started
// count.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/base/win_types.h"

namespace platform {
class ChildWatch;
class CopyDataListener;
}  // namespace platform

// The file name of the game player, looked for beside the running editor.
inline constexpr const char* kGameProgramName = "Tessaly_Game";

// What came from a started game player.
struct TestPlayNotice {
    int pid = 0;
    // The process ended (seen by the watch); no block came with it.
    bool ended = false;
    std::uintptr_t dwData = 0;
    std::vector<std::uint8_t> bytes;
};

class cTestPlayLink {
public:
    cTestPlayLink();
    ~cTestPlayLink();
    cTestPlayLink(const cTestPlayLink&) = delete;
    cTestPlayLink& operator=(const cTestPlayLink&) = delete;

    // Listens on the editor's address and posts each notice to the window as
    // WM_COPYDATA (lParam 0); false when another editor listens already.
    bool Listen(HWND window);
    // Stops listening and watching and forgets the player and the agreed
    // programs; a player still running is left alone.
    void Stop();

    // A game player was started: from now on its notices count and its end
    // is watched (its end is posted to the window like a notice).
    void ChildStarted(int pid, HWND window);
    // The player whose notices count, 0 when none.
    int Child() const { return child_; }
    // UI thread: takes what arrived, in order, and keeps only the current
    // player's notices; an end notice (dwData 0) or its exit ends its turn.
    std::vector<TestPlayNotice> TakeNotices();
    // Notices of the current player taken, and those of other processes
    // dropped, so far.
    int Counted() const { return counted_; }
    int Ignored() const { return ignored_; }
    // The last notice taken (pid 0 before the first).
    const TestPlayNotice& Last() const { return last_; }

    // A configured game program runs only once the user agreed to run it;
    // asked once per run and path (a No is not kept).
    bool Approve(const std::string& absolutePath, HWND owner);

    // Tells the user once per run and file when a newer version of the
    // stage lies beside the file that a test play plays (the game and the
    // whole-game test play load the newest one).
    void TellOfNewerVersion(const std::string& stagePath, HWND owner);

    // The folder "自動で取得" looks in (a native path, used as it is, in
    // whatever script it is named): the running editor's own folder unless
    // set.
    std::string programFolder;

private:
    void Deliver(TestPlayNotice notice);

    std::mutex m_;
    std::vector<TestPlayNotice> inbox_;
    std::atomic<HWND> window_{nullptr};
    std::unique_ptr<platform::CopyDataListener> listener_;
    std::unique_ptr<platform::ChildWatch> watch_;
    int child_ = 0;
    TestPlayNotice last_;
    int counted_ = 0;
    int ignored_ = 0;
    std::set<std::string> approved_;
    std::set<std::string> toldNewer_;
};

extern cTestPlayLink TestPlayLink;

// The game player to start, as an absolute native path; false (and path
// empty) when there is none. With "自動で取得" on it is Tessaly_Game beside
// the running editor; otherwise the configured path (project data) when it
// names a regular executable file.
bool FindGameProgram(std::string& path);

// Builds the undo history of the open stage again (after a test play).
void RebuildUndoHistory();

// Starts a test play: 0 on the open stage, 1 of the whole game. Saves the
// open stage and the common palette and frees the undo history first.
void LaunchTestPlay(int wholeGame);
