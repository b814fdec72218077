// Replay files: the stage as it was when the attempt started, the input log
// and the game progress snapshot; their names in user_data\yolm; the F1/F2
// hot keys that save them during stage play.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sys/local_time.h"

class cReplayLog;
class cStageData;
class cSaveData;

// Files of this data version or older end after the log.
constexpr std::uint32_t kReplayNoSnapshotVersion = 172;

// Writes a replay file: the working stage's palettes and layers with the
// loaded stage's settings, the log, the snapshot. 0 when the file cannot be
// created or written (an existing file of that name is then untouched).
int SaveReplayFile(cReplayLog& log, const char* path, cStageData& workingStage, cStageData& loadedStage,
                   cSaveData& snapshot);
// Reads a replay file into the working stage, the settings of the loaded
// stage (its palettes and layers emptied), the log and, for files newer than
// version 172, the game progress. 0 when the file cannot be opened, is newer
// than this program or is damaged; nothing is changed then.
int LoadReplayFile(cReplayLog& log, const char* path, cStageData& workingStage, cStageData& loadedStage,
                   cSaveData& gameProgress);

// The proposed file name of a replay of the stage whose base name (ending in
// ".") is stagePath, with the variation suffix of the game progress and the
// given local time: user_data\yolm\<name>__YYYY__MM_DD__hh_mm.yolm_921, or
// " (2)" ... " (999)" before the extension while the name is taken, made
// absolute. Only the file part of stagePath is used. Empty for an empty path.
void MakeReplayName(std::string& out, const std::string& stagePath, const cSaveData& progress,
                    const SYSTEMTIME& now);
// The same with the game progress and the current local time.
void MakeReplayName(std::string& out, const std::string& stagePath);

// Frames left during which an empty log is refused without a sound.
extern std::int32_t ReplayRefusalWait;

// Installs the replay work of the window-thread requests: the proposed name,
// saving the current (0) or previous (1) attempt, loading a replay.
void InstallReplayServices();
