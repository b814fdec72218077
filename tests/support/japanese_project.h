// A copy of the demo project where a Japanese user keeps one: in the folder
// ゲーム制作/はじめてのゲーム, with the first character's own picture named
// in Japanese as well (bmp\キャラ一.bmp, as its record names it).
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "game/records/database.h"

namespace testing_support {

// ゲーム制作/はじめてのゲーム (UTF-8).
inline constexpr const char* kJapaneseProjectFolder =
    "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0\xE5\x88\xB6\xE4\xBD\x9C/"
    "\xE3\x81\xAF\xE3\x81\x98\xE3\x82\x81\xE3\x81\xA6\xE3\x81\xAE\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0";
// bmp\キャラ一.bmp: the file's name (UTF-8) and the record's (code page 932).
inline constexpr const char* kJapanesePictureFile = "bmp/\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xA9\xE4\xB8\x80.bmp";
inline constexpr const char* kJapanesePictureRecord = "bmp\\\x83\x4C\x83\x83\x83\x89\x88\xEA.bmp";
// The picture's name as the programs' messages write it (UTF-8, '\').
inline constexpr const char* kJapanesePictureShown = "bmp\\\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xA9\xE4\xB8\x80.bmp";

// Copies the demo into `folder` (made with its parents) and names the first
// character's own picture bmp\キャラ一.bmp in the records: a copy of
// bmp\Character1.bmp, or with `pictureThere` false no file (the record then
// names a missing one). False when the copy or the records fail.
inline bool CopyDemoWithJapaneseNames(const std::string& demo, const std::filesystem::path& folder,
                                      bool pictureThere) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    fs::copy(demo, folder, fs::copy_options::recursive, ec);
    if (ec) return false;
    // Character1.bmp stays: it is one of the standard pictures as well.
    if (pictureThere && !fs::copy_file(folder / "bmp/Character1.bmp", folder / kJapanesePictureFile, ec)) return false;
    // The records are read and written by the programs' own code, in the
    // project's folder.
    const fs::path back = fs::current_path();
    fs::current_path(folder);
    cDatabase db;
    bool ok = db.Load() && db.m_vCharaExcBmp.size() > 1 && db.m_vCharaExcBmp[1].m_strFile == "bmp\\Character1.bmp";
    if (ok) {
        db.m_vCharaExcBmp[1].m_strFile = kJapanesePictureRecord;
        ok = db.Save(false) != 0;
    }
    fs::current_path(back);
    return ok;
}

}  // namespace testing_support
