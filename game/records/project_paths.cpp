/*
 * Holds the project's path, extension and folder tables, indexed by the enums of project_paths.h,
 * and sets up the folders a project needs. CreateDefaultData makes "data" from "default" when it
 * is missing, after asking the user. CreateProjectFolders walks ProjectFolders up to its empty end
 * marker and makes each folder in it.
 */
#include "game/records/project_paths.h"

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "platform/sys/files.h"
#include "platform/sys/folder_copy.h"

// Each position matches its ProjectPath enum value. From entry 9 to entry 40 the entries come in
// pairs: the named "data" file, then the matching "default" file at the next index.
const char* const ProjectPathTable[kProjectPathCount] = {
    "data\\",
    "default\\",
    "data\\brek\\old_ver\\",
    "data\\work\\",
    "data_backup\\",
    "e_data\\",
    "e_data\\SheetSize.dat",
    "e_data\\EditConfig.dat",
    "e_data_backup\\",
    "data\\PrjOption.dat",
    "default\\PrjOption.dat",
    "data\\CommonPalette.vazed",
    "default\\CommonPalette.vazed",
    "data\\GValInfo.dat",
    "default\\GValInfo.dat",
    "data\\brek\\Default.brek_***",
    "default\\brek\\Default.brek_***",
    "data\\WorldMap.dat",
    "default\\WorldMap.dat",
    "data\\database\\AnimeSet.dat",
    "default\\database\\AnimeSet.dat",
    "data\\database\\Anime.dat",
    "default\\database\\Anime.dat",
    "data\\database\\Bmp_CharaExc.dat",
    "default\\database\\Bmp_CharaExc.dat",
    "data\\database\\SwordType.dat",
    "default\\database\\SwordType.dat",
    "data\\database\\Effect.dat",
    "default\\database\\Effect.dat",
    "data\\database\\CharaEffect.dat",
    "default\\database\\CharaEffect.dat",
    "data\\database\\ScrEffect.dat",
    "default\\database\\ScrEffect.dat",
    "data\\database\\Picture.dat",
    "default\\database\\Picture.dat",
    "data\\database\\Sound.dat",
    "default\\database\\Sound.dat",
    "data\\database\\Bgm.dat",
    "default\\database\\Bgm.dat",
    "data\\System.dat",
    "default\\System.dat",
    "data\\brek\\c",
    "user_data\\story\\",
    "user_data\\challenge\\",
    "user_data\\free\\",
    "user_data\\story\\Story",
    "user_data\\challenge\\Challenge.dat",
    "user_data\\Option.dat",
    "user_data\\",
    "user_data\\KeyConfig.dat",
    "user_data\\Boot.dat",
    "user_data\\Window.dat",
};

// Indexed by FileExt: kExtPalette gives "vazed", kExtRanking gives "rkg".
const char* const FileExtTable[kFileExtCount] = {"vazed", "brek", "zufa", "rkg"};

// The empty string ends the list and stops the loop in CreateProjectFolders. Each parent is listed
// before its subfolders, so it is made first.
const char* const ProjectFolders[] = {
    "user_data",       "user_data\\story", "user_data\\challenge", "user_data\\free",  "user_data\\yolm",
    "data",            "data\\database",   "data\\brek",           "data\\brek\\old_ver", "data\\work",
    "data\\zufa",      "bmp",              "bmp\\back",            "bmp\\chara_sp",    "bmp\\effect",
    "bmp\\picture",    "bmp\\sword",       "bmp\\convert",         "bmp\\plt",         "bmp\\hbt",
    "wave",            "bgm",              "",
};

int CreateDefaultData(HWND owner) {
    (void)owner;  // the box is owned by the active window, as every box of the programs
    // An existing "data" is kept as it is, and the user is not asked anything.
    if (platform::IsDirectory(ProjectPathTable[kPathData])) return 1;
    // Without "default" there is nothing to copy, so the function gives 0 without asking.
    if (!platform::IsDirectory(ProjectPathTable[kPathDefault])) return 0;
    if (MesBox("データが存在しません！デフォルトデータを作成しますか？\n", "デフォルトデータ作成の確認", MB_YESNO) != IDYES)
        return 0;

    std::string source = ProjectPathTable[kPathDefault];
    std::string target = ProjectPathTable[kPathData];
    // Both paths must become absolute before anything is copied; if either fails, nothing has been
    // made.
    if (!ToAbsolutePath(source) || !ToAbsolutePath(target)) return 0;
    // Undo only what the copy made: "data" did not exist before, but nothing
    // else that may have appeared meanwhile is touched, and no link is followed.
    std::vector<std::string> created;
    if (platform::CopyFolderTree(source, target, created)) return 1;
    // The copy failed: only the entries it recorded in created are removed.
    platform::RemoveCreated(created);
    return 0;
}

bool CreateProjectFolders() {
    bool ok = true;
    // A failed folder does not stop the loop, so every other folder is still tried; ok only tells
    // whether all of them were made.
    for (int i = 0; *ProjectFolders[i]; ++i)
        if (!platform::MakeDirectory(ProjectFolders[i])) ok = false;
    return ok;
}
