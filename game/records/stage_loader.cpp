#include "game/records/stage_loader.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <deque>
#include <utility>

#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "game/records/project_paths.h"
#include "game/records/record_lists.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "platform/thread/thread.h"

cThread thLoad;

namespace {

std::string Shown(const std::string& path) {
    return platform::Cp932ToUtf8(path);
}

// Gives the settings copy the stage's settings and nothing of its layers.
void CopySettings(cStageData& settings, cStageData& stage) {
    settings.CopyFrom(stage);
    CopyRecordVector(settings.m_vBackground, stage.m_vBackground);
    CopyRecordVector(settings.m_vValInfo, stage.m_vValInfo);
    settings.m_Vanish = stage.m_Vanish;
    settings.m_vRanking = stage.m_vRanking;
    settings.m_vPaletteBlock.clear();
    settings.m_vPaletteChara.clear();
    settings.m_vPaletteItem.clear();
    settings.m_vBlock.clear();
    settings.m_vChara.clear();
    settings.m_vItem.clear();
}

// The extension of a replay file: "yolm_" and the data version.
bool IsReplayFile(const char* path) {
    std::string ext;
    GetExt(ext, path ? path : "");
    if (ext.size() < 5) return false;
    for (std::size_t i = 0; i < 5; ++i)
        if (static_cast<char>(std::tolower(static_cast<unsigned char>(ext[i]))) != "yolm_"[i]) return false;
    return true;
}

std::atomic<bool> g_failureShown{false};

// The worker's last act is a note to the waiting thread, posted to a window
// no one has (this tag's address): the wait sleeps until a message or the
// note comes, and takes the note off itself.
const char g_loadDoneTag = 0;
HWND LoadDoneWindow() {
    return reinterpret_cast<HWND>(const_cast<char*>(&g_loadDoneTag));
}
// How long the wait sleeps at most without a message (in case the note
// could not be posted).
constexpr DWORD kLoadWaitMs = 20;

// A refused stage: one line in the report log and one box.
void RefuseStage(const std::string& path, const char* what) {
    const std::string text = "ステージファイル " + Shown(path) + what;
    ReportText(text.c_str());
    ErrBox(text.c_str());
    g_failureShown = true;
}

}  // namespace

bool StageLoadFailureShown() { return g_failureShown.load(); }

unsigned StageLoadProc(void*) {
    int result = CurrentStage.Load(CurrentStage.m_strPath.c_str());
    if (result) CurrentStage.m_bReadOk = 1;
    return static_cast<unsigned>(result);
}

int CheckStageEnd(const char* path) {
    // Only the version and the last four bytes are looked at.
    std::FILE* fp = platform::OpenFile(path ? path : "", "rb");
    if (!fp) return 1;
    std::uint32_t version = 0;
    std::int32_t marker = 0;
    bool ok = std::fread(&version, 4, 1, fp) == 1;
    version = DataFile::FromLittle(version);
    // Unreadable or newer files fail at the read itself, which reports them.
    if (!ok || version > DataVersion || version < 174) {
        std::fclose(fp);
        return 1;
    }
    // A replay file holds a stage copy, marker included, with its log and
    // progress after it: its last bytes are no marker, and the stage read
    // itself refuses a copy that is cut short.
    if (IsReplayFile(path)) {
        std::fclose(fp);
        return 1;
    }
    ok = std::fseek(fp, -4, SEEK_END) == 0 && std::fread(&marker, 4, 1, fp) == 1;
    std::fclose(fp);
    marker = ok ? DataFile::FromLittle(marker) : 0;
    if (marker != kStageEndMarker) {
        // A damaged stage is refused; the program goes on.
        RefuseStage(path, " が破損しています！");
        return 0;
    }
    return 1;
}

bool ReadOnLoadThread(std::function<void()> work, bool hold, bool& quit) {
    quit = false;
    StageReadCancel.store(false);
    const DWORD waiter = GetCurrentThreadId();
    platform::EnsureMessageQueue();
    auto body = [work = std::move(work), waiter] {
        work();
        platform::PostToThread(waiter, LoadDoneWindow(), WM_NULL, 0, 0);
    };
    if (!thLoad.Start(std::move(body))) return false;
    // Only the worker opens data files until it has ended.
    ReserveDataFiles(thLoad.Id());
    std::deque<MSG> held;
    WPARAM quitCode = 0;
    while (!thLoad.Handle().Wait(0)) {
        MSG msg;
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMessage(kLoadWaitMs);
            continue;
        }
        // The worker is ending.
        if (msg.hwnd == LoadDoneWindow()) break;
        if (msg.message == WM_QUIT) {
            EcLogF("msg.message == WM_QUIT");
            quit = true;
            quitCode = msg.wParam;
            // The reader stops at its next cell; it is never left half-way.
            StageReadCancel.store(true);
            break;
        }
        if (hold) {
            held.push_back(msg);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    thLoad.Join();
    thLoad.Exit();
    // The note is never left for the program (a quit ends the wait first).
    platform::DropPosted(waiter, LoadDoneWindow());
    ReserveDataFiles(0);
    StageReadCancel.store(false);
    for (MSG& msg : held) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
    return true;
}

int LoadStageFile(const char* name, int search, cStageData* settings, cEdChara* player) {
    g_failureShown = false;
    cStageData& stage = CurrentStage;
    stage.m_nSearch = search;
    std::string path = name ? name : "";
    if (search) {
        std::string found;
        if (!FindVersionedFile(found, path, FileExtTable[kExtStage])) return 0;
        path = found;
    }
    ToRelativePath(path);
    stage.m_strPath = path;
    if (!CheckStageEnd(path.c_str())) return 0;

    stage.m_bReadOk = 0;
    bool quit = false;
    if (!ReadOnLoadThread([] { StageLoadProc(nullptr); }, false, quit)) return 0;
    if (quit) {
        // A half-read stage is never kept, and the program still quits.
        stage.Clear();
        return 0;
    }
    if (!stage.m_bReadOk) {
        stage.Clear();
        RefuseStage(stage.m_strPath, " の読み込みに失敗しました！");
        return 0;
    }
    if (!stage.HasPlayer()) {
        ErrBox("主人公が配置されていないのでプレイできません！");
        g_failureShown = true;
        FatalStop();
        return 0;
    }
    if (settings) CopySettings(*settings, stage);
    if (player) *player = VectorAt(stage.m_vChara, stage.FindPlayer());
    return 1;
}
