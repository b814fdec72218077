// The project's file paths, file extensions and folders, and the creation of
// the "data" folder from the factory project "default". Paths are relative to
// the current folder, the folder of the programs.
#pragma once

#include "platform/base/win_types.h"

constexpr int kProjectPathCount = 52;
constexpr int kFileExtCount = 4;

// Index names of the entries that the programs use by number.
enum ProjectPath : int {
    kPathData = 0,
    kPathDefault = 1,
    kPathOldVerStages = 2,
    kPathWork = 3,
    kPathDataBackup = 4,
    kPathEditorData = 5,
    kPathSheetSize = 6,
    kPathEditConfig = 7,
    kPathEditorDataBackup = 8,
    kPathPrjOption = 9,
    kPathCommonPalette = 11,
    kPathGValInfo = 13,
    kPathDefaultStage = 15,
    kPathWorldMap = 17,
    kPathAnimeSet = 19,
    kPathAnime = 21,
    kPathBmpCharaExc = 23,
    kPathSwordType = 25,
    kPathEffect = 27,
    kPathCharaEffect = 29,
    kPathScrEffect = 31,
    kPathPicture = 33,
    kPathSound = 35,
    kPathBgm = 37,
    kPathSystem = 39,
    kPathChallengeStagePrefix = 41,
    kPathUserStory = 42,
    kPathUserChallenge = 43,
    kPathUserFree = 44,
    kPathStorySaveStem = 45,
    kPathChallengeSave = 46,
    kPathOption = 47,
    kPathUserData = 48,
    kPathKeyConfig = 49,
    kPathBoot = 50,
    kPathWindow = 51,
};

enum FileExt : int { kExtPalette = 0, kExtStage = 1, kExtStagePalette = 2, kExtRanking = 3 };

extern const char* const ProjectPathTable[kProjectPathCount];
extern const char* const FileExtTable[kFileExtCount];
// The folders the game player creates at start-up, in order; ends with "".
extern const char* const ProjectFolders[];

// 1 when "data" exists afterwards: it existed, or the user agreed to have it
// made as a copy of "default" and the copy succeeded. A failed copy leaves no
// trace of itself.
int CreateDefaultData(HWND owner);

// Creates every folder of ProjectFolders that is missing; an existing folder
// stays as it is. False when one of them cannot be made.
bool CreateProjectFolders();
