/*
 * Saves and loads replay files, each holding the stage, the input log and a game-progress snapshot
 * in that order, and names new ones by stage and local time under user_data\yolm. During play, F1
 * or F2 asks for the current or the previous attempt's replay to be saved. InstallReplayServices
 * connects naming, saving and loading to the request services, and the stored functions work on
 * the shared log, stage and save-data globals.
 */
#include "game/scenes/replay_file.h"

#include <cstdio>
#include <string>
#include <memory>

#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "game/records/stage_data.h"
#include "game/records/system_data.h"
#include "game/scenes/replay_log.h"
#include "game/scenes/stage_scene.h"
#include "game/state/game_objects.h"
#include "game/state/request_services.h"
#include "game/state/requests.h"
#include "game/state/save_data.h"
#include "game/state/scene_manager.h"
#include "platform/input/keyboard_state.h"
#include "platform/sys/files.h"

// A frame countdown that stops the error sound from repeating on every frame.
std::int32_t ReplayRefusalWait = 0;

namespace {

constexpr int kGameModeReplay = 4;
constexpr int kRefusalFrames = 60;
constexpr int kSeError = 3;
constexpr int kSeConfirm = 1;
constexpr int kLastNumberedName = 999;

// The high bit of GetAsyncKeyState means the key is down right now.
bool Held(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

struct DataFileCloser {
    // Lets the unique_ptr close the file on every return path of LoadReplayFile.
    void operator()(DataFile* file) const { CloseDataFile(file); }
};

}  // namespace

int SaveReplayFile(cReplayLog& log, const char* path, cStageData& workingStage, cStageData& loadedStage,
                   cSaveData& snapshot) {
    DataFile* file = CreateDataFile(path);
    if (!file) return 0;
    // This write order must match the read order in LoadReplayFile.
    workingStage.WriteForReplay(file, loadedStage);
    log.Write(file);
    snapshot.Write(file);
    // The file goes in place only when every byte was written.
    return CloseDataFile(file) ? 1 : 0;
}

int LoadReplayFile(cReplayLog& log, const char* path, cStageData& workingStage, cStageData& loadedStage,
                   cSaveData& gameProgress) {
    std::unique_ptr<DataFile, DataFileCloser> file(OpenDataFile(path));
    if (!file) return 0;
    // The version is kept so that it can decide whether a snapshot follows the log.
    const std::uint32_t version = FileVersion;
    // Everything is read aside first, so a damaged file changes nothing.
    auto stage = std::make_unique<cStageData>();
    stage->Read(file.get());
    cReplayLog readLog;
    readLog.Read(file.get());
    // The copy of the current progress is only the starting point that the snapshot is read into.
    auto progress = std::make_unique<cSaveData>(gameProgress);
    if (version > kReplayNoSnapshotVersion) progress->Read(file.get());
    // A damaged file returns 0 before any caller object has been assigned.
    if (file->Damaged()) return 0;

    stage->m_strPath = path;
    workingStage = *stage;
    loadedStage = *stage;
    // The loaded stage keeps the stage's data with its palettes emptied and its blocks, characters
    // and items reset.
    loadedStage.m_vPaletteBlock.clear();
    loadedStage.m_vPaletteChara.clear();
    loadedStage.m_vPaletteItem.clear();
    loadedStage.ResetBlocks(0);
    loadedStage.ResetCharas(0);
    loadedStage.ResetItems(0);
    log = readLog;
    // Files without a snapshot leave the caller's progress as it was.
    if (version > kReplayNoSnapshotVersion) gameProgress = *progress;
    return 1;
}

void MakeReplayName(std::string& out, const std::string& stagePath, const cSaveData& progress,
                    const SYSTEMTIME& now) {
    out.clear();
    // An empty stage path gives an empty name, which the replayName service reports as failure.
    if (stagePath.empty()) return;
    const std::string ext = "yolm_" + std::to_string(DataVersion);

    std::string name = stagePath;
    CutFolder(name);
    // What CutFolder keeps of a path ending in a separator is no name.
    std::erase_if(name, [](char c) { return c == '\\' || c == '/'; });
    if (progress.m_nEntrySwitch != 0)
        AppendEntranceSuffix(name, progress.m_nEntrySwitch, progress.m_nEntryValue1, progress.m_nEntryValue2);

    std::string base = "user_data\\yolm\\" + name;
    CutExt(base);
    char stamp[64];
    // The stamp runs year, month, day, hour and minute, so names from the same stage sort by time.
    std::snprintf(stamp, sizeof stamp, "__%04d__%02d_%02d__%02d_%02d.", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute);
    std::string path = base + stamp + ext;

    if (platform::FileExists(path)) {
        std::string numbered;
        for (int n = 2; n <= kLastNumberedName; ++n) {
            MakeNumberedName(numbered, base + stamp + ext, n);
            // The loop takes the first free numbered name from 2 upwards, and takes number 999
            // even if that file already exists.
            if (!platform::FileExists(numbered) || n == kLastNumberedName) break;
        }
        path = numbered;
    }
    ToAbsolutePath(path);
    out = path;
}

void MakeReplayName(std::string& out, const std::string& stagePath) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    MakeReplayName(out, stagePath, SaveData, now);
}

int cStageScene::CheckReplayKeys() {
    if (SceneManager.gameMode == kGameModeReplay || !SystemData.m_bReplayKeys) return 0;
    // The countdown runs on every call, with or without a key held.
    if (ReplayRefusalWait > 0) --ReplayRefusalWait;
    int which;
    // F1 wins when both keys are held.
    if (Held(VK_F1))
        which = 0;
    else if (Held(VK_F2))
        which = 1;
    else
        return 0;
    const cReplayLog& log = which == 0 ? ReplayLog : PrevReplayLog;
    if (log.m_vDirValues.empty()) {
        // While a key is held, the wait is reset on every call before it reaches 0, so the error
        // sound plays once per press. A new press within 60 frames of releasing the key stays
        // silent.
        if (ReplayRefusalWait == 0) PlaySe(kSeError);
        ReplayRefusalWait = kRefusalFrames;
        return 0;
    }
    PlaySe(kSeConfirm);
    RequestSaveReplay(which);
    return 1;
}

void InstallReplayServices() {
    RequestServices& services = game::Services();
    services.replayName = [](std::string& name) {
        MakeReplayName(name, SaveData.m_sStageBase);
        return !name.empty();
    };
    services.saveReplay = [](const std::string& path, int which) {
        // 0 selects the current attempt's log and snapshot; any other value selects the previous
        // attempt's.
        cReplayLog& log = which == 0 ? ReplayLog : PrevReplayLog;
        cSaveData& snapshot = which == 0 ? AttemptSaveData : PrevAttemptSaveData;
        return SaveReplayFile(log, path.c_str(), CurrentStage, LoadedStage, snapshot) == 1;
    };
    services.loadReplay = [](const std::string& path) {
        // A loaded replay replaces the shared log, both stages and the current save data.
        return LoadReplayFile(ReplayLog, path.c_str(), CurrentStage, LoadedStage, SaveData) == 1;
    };
}
