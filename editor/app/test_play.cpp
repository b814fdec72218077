/*
 * Starts the game program for a test play and tracks what it reports back. LaunchTestPlay finds
 * the program, refuses a second start, saves the open stage and palette, then starts the player
 * with the stage path and hands the process ID to TestPlayLink. TestPlayLink gathers notices from
 * two sources, copy-data messages through its listener and process exits through a child watch;
 * both push into inbox_ under the mutex and post a wake-up to the window. TakeNotices then drains
 * the inbox on the caller's side and keeps only notices from the current child, clearing child_
 * when that child ends or sends data value zero.
 */
#include "editor/app/test_play.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "editor/app/editor_app_window.h"
#include "editor/app/stage_edit_state.h"
#include "editor/app/stage_editor_window.h"
#include "editor/dialogs/editor_project.h"
#include "engine/core/app_flags.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "game/records/project_paths.h"
#include "platform/sys/child_watch.h"
#include "platform/sys/clock.h"
#include "platform/sys/files.h"
#include "platform/sys/launch.h"
#include "platform/sys/text.h"
#include "platform/win/copy_data.h"
#include "platform/win/message_box.h"
#include "platform/win/window_core.h"

// Global link used by LaunchTestPlay and FindGameProgram; its destructor stops both listeners.
cTestPlayLink TestPlayLink;

namespace {

// The time within which a second start is ignored without a word.
constexpr DWORD kQuietRestartMs = 3000;

// Shown only when a second start comes after the quiet period has passed.
const char* const kDoubleStartMessage =
    "二重起動はできません！\n\n二重起動ではないのにこのエラーが出る場合、次の原因が考えられます。\n"
    "・前回のテストプレイで不正終了している（この場合エディター再起動で直る）\n"
    "・エディタープログラムとゲームプログラムのバージョンが合っていない";

}  // namespace

void RebuildUndoHistory() {
    // Rebuilds the undo buffers from the current stage's depth, pitch and height, then refreshes
    // the stage window's undo buttons and menu when the window exists.
    StageEditState.AllocUndo(CurrentStage.m_nUndoDepth, CurrentStage.m_nPitch, CurrentStage.m_nHeight);
    if (StageWindow) {
        StageWindow->UpdateUndoButtons();
        StageWindow->UpdateUndoMenu();
    }
}

namespace {

// Saves what the player reads; false (told, test play not running) when it
// could not.
bool SaveForTestPlay() {
    // An empty path means the stage was never saved, so the player would have no file to load.
    if (StageEditState.m_strPath.empty()) {
        ErrorBox(nullptr, "%s",
                 "ステージファイルのパスが無効です！\n1度はステージを保存しないと、テストプレイは実行できません！");
        return false;
    }
    POINT player;
    if (!CurrentStage.GetPlayerPos(player)) {
        MessageBoxA(StageWindow ? StageWindow->hWnd : nullptr, "プレイヤーが配置されていません！", "エラー", MB_OK);
        return false;
    }
    // The stage is saved to its file because the player reads that file, not the editor's memory.
    if (!StageWindow || !StageWindow->SaveStage(1)) {
        ErrorBox(nullptr, "%s", "ステージファイルのパスが無効です！\n1度ステージを保存する必要があります！");
        return false;
    }
    // The player reads the common palette from its file: a failed write
    // stops here, with its own message.
    if (!StageWindow->SaveCommonPalette()) return false;
    // Once both are written, the modified flags are cleared and the undo history is freed;
    // RebuildUndoHistory restores it if the start fails.
    StageEditState.m_bStageModified = 0;
    StageEditState.m_bPaletteModified = 0;
    StageWindow->FreeUndo();
    return true;
}

}  // namespace

cTestPlayLink::cTestPlayLink() = default;

cTestPlayLink::~cTestPlayLink() { Stop(); }

bool cTestPlayLink::Listen(HWND window) {
    window_ = window;
    // The listener is kept only when Start succeeds; on failure listener_ keeps its previous
    // value.
    auto listener = std::make_unique<platform::CopyDataListener>();
    const bool ok = listener->Start(cEditorAppWindow::kClassName, [this](const platform::CopyDataNotice& n) {
        TestPlayNotice notice;
        notice.pid = n.pid;
        notice.dwData = n.dwData;
        notice.bytes = n.bytes;
        Deliver(std::move(notice));
    });
    if (ok) listener_ = std::move(listener);
    return ok;
}

void cTestPlayLink::Stop() {
    // Both sources are stopped before the shared state is cleared, so no callback pushes into
    // inbox_ after the reset.
    if (listener_) listener_->Stop();
    if (watch_) watch_->Stop();
    listener_.reset();
    watch_.reset();
    std::lock_guard<std::mutex> lock(m_);
    inbox_.clear();
    window_ = nullptr;
    child_ = 0;
    counted_ = 0;
    ignored_ = 0;
    last_ = TestPlayNotice();
    // Clearing these makes the program approval and the newer-version notice ask again after a
    // stop.
    approved_.clear();
    toldNewer_.clear();
}

void cTestPlayLink::ChildStarted(int pid, HWND window) {
    window_ = window;
    child_ = pid;
    if (!watch_) {
        // The watch is made once and reused; each started child is only added to it.
        watch_ = std::make_unique<platform::ChildWatch>([this](int ended, int) {
            TestPlayNotice notice;
            notice.pid = ended;
            notice.ended = true;
            Deliver(std::move(notice));
        });
    }
    // An exit is reported as a notice with ended set, carrying the ended process ID.
    watch_->Add(pid);
}

// May run on the listener's or the watch's thread; only inbox_ is guarded by the mutex, and the
// posted empty WM_COPYDATA serves only as a wake-up, with the data itself left in inbox_.
void cTestPlayLink::Deliver(TestPlayNotice notice) {
    {
        std::lock_guard<std::mutex> lock(m_);
        inbox_.push_back(std::move(notice));
    }
    if (HWND window = window_.load()) PostMessage(window, WM_COPYDATA, 0, 0);
}

std::vector<TestPlayNotice> cTestPlayLink::TakeNotices() {
    std::vector<TestPlayNotice> arrived;
    {
        std::lock_guard<std::mutex> lock(m_);
        // Swapping under the lock takes all waiting notices at once and keeps the lock short for
        // Deliver.
        arrived.swap(inbox_);
    }
    std::vector<TestPlayNotice> counted;
    for (TestPlayNotice& notice : arrived) {
        // With no current child (child_ zero), every notice is treated as one from an earlier
        // process.
        if (child_ == 0 || notice.pid != child_) {
            // The exit of an earlier player is no notice.
            if (!notice.ended) {
                ++ignored_;
                Report("TestPlay : notice %lu from process %d ignored", static_cast<unsigned long>(notice.dwData),
                       notice.pid);
            }
            continue;
        }
        // An exit or a notice with data value zero ends the current child, so later notices from
        // that process ID are ignored.
        if (notice.ended || notice.dwData == 0) child_ = 0;
        ++counted_;
        last_ = notice;
        counted.push_back(std::move(notice));
    }
    return counted;
}

bool cTestPlayLink::Approve(const std::string& absolutePath, HWND owner) {
    // Each program path is asked about once; a Yes is remembered until Stop clears the set.
    if (approved_.count(absolutePath)) return true;
    const std::string text = "プロジェクトオプションで指定されたゲームプログラムを実行します。\n\n" + absolutePath +
                             "\n\nこのプログラムを実行してよろしいですか？";
    if (MessageBoxA(owner, text.c_str(), "テストプレイ", MB_YESNO) != IDYES) return false;
    approved_.insert(absolutePath);
    return true;
}

void cTestPlayLink::TellOfNewerVersion(const std::string& stagePath, HWND owner) {
    std::string newest;
    // Nothing is shown for an unsaved stage or when no versioned file is found.
    if (stagePath.empty() || !FindVersionedFile(newest, stagePath, FileExtTable[kExtStage])) return;
    // Compared as native paths; a match means the shown file is already the newest, and each stage
    // path is reported once.
    if (platform::NativePath(newest) == platform::NativePath(stagePath) || toldNewer_.count(stagePath)) return;
    toldNewer_.insert(stagePath);
    Report("TestPlay : %s is played; the newest version beside it is %s", platform::Cp932ToUtf8(stagePath).c_str(),
           platform::Cp932ToUtf8(newest).c_str());
    const std::string text = "テストプレイでは表示中のステージファイルを遊びます。\n" + platform::Cp932ToUtf8(stagePath) +
                             "\n\n同じステージの新しい版があります。ゲームとゲーム全体のテストプレイではこちらが読み込まれます。\n" +
                             platform::Cp932ToUtf8(newest);
    MessageBoxA(owner, text.c_str(), "テストプレイ", MB_OK);
}

bool FindGameProgram(std::string& path) {
    path.clear();
    std::string candidate;
    // With the automatic option the program is looked for by its fixed name in programFolder, or
    // in the editor's own folder when that is empty.
    if (PrjOption.m_nAutoGamePath) {
        const std::string folder =
            TestPlayLink.programFolder.empty() ? platform::ProgramFolder() : TestPlayLink.programFolder;
        if (folder.empty()) return false;
        candidate = (std::filesystem::path(folder) / kGameProgramName).string();
    } else {
        if (PrjOption.m_strGamePath.empty()) return false;
        std::error_code ec;
        // A relative option path becomes absolute from the current directory; a conversion error
        // counts as not found.
        candidate = std::filesystem::absolute(platform::NativePath(PrjOption.m_strGamePath), ec).lexically_normal().string();
        if (ec) return false;
    }
    if (!platform::IsRunnableFile(candidate)) return false;
    path = candidate;
    return true;
}

void LaunchTestPlay(int wholeGame) {
    std::string program;
    if (!FindGameProgram(program)) {
        ErrorBox(nullptr, "%s", "ゲームプログラムが見つかりません！");
        return;
    }
    const DWORD now = timeGetTime();
    if (TestPlayFlag) {
        // A second start within 3000 ms of the last is dropped silently: started at 10000 ms, a
        // try at 12000 is ignored, while one at 14000 shows the message.
        if (!(now < TestPlayStart + kQuietRestartMs)) ErrorBox(nullptr, "%s", kDoubleStartMessage);
        return;
    }
    if (!PrjOption.m_nAutoGamePath && !TestPlayLink.Approve(program, StageWindow ? StageWindow->hWnd : nullptr))
        return;
    // The flag is set before saving so a start coming in meanwhile is refused.
    TestPlayStart = now;
    TestPlayFlag = 1;
    const bool stageOpen = StageEditState.m_bStageOpen != 0;
    // With no stage open, nothing is saved and the player is started without a stage file.
    if (stageOpen && !SaveForTestPlay()) {
        TestPlayFlag = 0;
        return;
    }

    // The player plays the file named here, the one the editor shows; an
    // argument is native text, which the player takes back.
    std::vector<std::string> args;
    // A whole-game test play passes no file, so the player chooses its own stage.
    if (!wholeGame && !StageEditState.m_strPath.empty()) {
        args.push_back(platform::NativeText(StageEditState.m_strPath));
        TestPlayLink.TellOfNewerVersion(StageEditState.m_strPath, StageWindow ? StageWindow->hWnd : nullptr);
    }
    std::error_code ec;
    const std::string folder = std::filesystem::current_path(ec).string();
    // An empty folder is passed when the current directory cannot be read.
    const int pid = platform::StartProgram(program, args, ec ? std::string() : folder, SW_SHOW);
    if (pid < 0) {
        Report("TestPlay : %s could not be started (%s)", program.c_str(), std::strerror(errno));
        TestPlayFlag = 0;
        // The history freed for the player is built again.
        if (stageOpen) RebuildUndoHistory();
        ErrorBox(AppWindowHandle, "%s", "ゲームプログラムが呼び出せません！");
    } else {
        TestPlayLink.ChildStarted(pid, AppWindowHandle);
    }
    // The editor idles again once it is activated.
    ActiveFlag = 0;
}

