#include "game/scenes/stage_start.h"

#include <sys/stat.h>

#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "game/records/project_paths.h"
#include "game/records/stage_loader.h"
#include "game/scenes/stage_scene.h"
#include "game/state/game_objects.h"
#include "game/state/request_services.h"
#include "game/state/save_data.h"
#include "game/state/shell_flags.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"

namespace {

// Only a plain file is read as a stage: a folder, a device or a pipe named
// by the command line or a dialog would never end as one.
bool IsPlainFile(const std::string& path) {
    struct stat st;
    return stat(platform::NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void ReportUnreadable(const std::string& path) {
    ErrBoxF("ステージファイル %s の読み込みに失敗しました！", platform::Cp932ToUtf8(path).c_str());
}

}  // namespace

int StartStageFromFile(const std::string& path, int findNewest) {
    // A path that does not fit the 260-byte buffer is refused, never cut:
    // a cut path could name another file.
    if (path.empty() || path.size() >= static_cast<std::size_t>(kPathBuffer)) {
        Report("stage path refused (%zu bytes)", path.size());
        ReportUnreadable(path.substr(0, 64));
        return 0;
    }
    std::string target = path;
    if (findNewest && !FindVersionedFile(target, path, FileExtTable[kExtStage])) {
        ReportUnreadable(path);
        return 0;
    }
    if (!IsPlainFile(target)) {
        ReportUnreadable(target);
        return 0;
    }

    if (!LoadStageFile(target.c_str(), 0, nullptr, &LoadedStagePlayer)) return 0;
    LoadedStage = CurrentStage;
    // The progress is reset once the stage is there: a failed start leaves
    // it as it was.
    SaveData.Reset(SystemData.m_nChallengeWorlds);

    SaveData.m_nStage = 1;
    SaveData.m_nArea = 1;
    if (StageFromFileFlag.load() || VectorAt(SystemData.m_vInfiniteLives, kModeFree)) {
        SaveData.m_nStartLives = kInfiniteLives;
        SaveData.m_nLives = kInfiniteLives;
    } else {
        SaveData.m_nStartLives = VectorAt(SystemData.m_vLives, kModeFree);
        SaveData.m_nLives = SaveData.m_nStartLives - 1;
    }
    std::string relative = path;
    ToRelativePath(relative);
    SaveData.SetStageFile(relative, 0, 0, 0);
    return 1;
}

void InstallStageStartService() {
    game::Services().startStage = [](const std::string& path) { return StartStageFromFile(path, 0) == 1; };
}
