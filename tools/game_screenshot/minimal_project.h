// A small project that the game player starts on (the screenshot tool and
// the tests write it): the data files of a new project, a palette bitmap and
// the three pictures loaded at start-up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/records/database.h"
#include "game/records/palette_data.h"
#include "game/records/project_paths.h"
#include "game/records/system_data.h"
#include "game/records/world_map.h"

namespace game_test {

// An 8-bit bitmap of w x h filled with colour index `fill`; palette entry i
// is red i, green 4 i (mod 256), blue 255 - i (entry 0 black).
inline void WriteBitmap(const std::string& path, int w, int h, std::uint8_t fill) {
    const int stride = (w + 3) & ~3;
    const std::uint32_t offset = 14 + 40 + 1024;
    const std::uint32_t size = offset + static_cast<std::uint32_t>(stride * h);
    std::vector<std::uint8_t> b;
    auto u16 = [&](std::uint32_t v) { b.push_back(v & 0xFF), b.push_back((v >> 8) & 0xFF); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    b.push_back('B'), b.push_back('M');
    u32(size), u32(0), u32(offset);
    u32(40), u32(static_cast<std::uint32_t>(w)), u32(static_cast<std::uint32_t>(h)), u16(1), u16(8), u32(0);
    u32(static_cast<std::uint32_t>(stride * h)), u32(2835), u32(2835), u32(256), u32(0);
    for (int i = 0; i < 256; ++i) {
        b.push_back(static_cast<std::uint8_t>(i == 0 ? 0 : 255 - i));
        b.push_back(static_cast<std::uint8_t>((i * 4) & 0xFF));
        b.push_back(static_cast<std::uint8_t>(i));
        b.push_back(0);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < stride; ++x) b.push_back(x < w ? fill : 0);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                static_cast<std::streamsize>(b.size()));
}

inline std::string Unix(const char* path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The project in the current folder. `ini` becomes System.ini (none when
// empty).
inline void WriteGameProject(const std::string& ini = "Direct3D=1\nWindowMode=1\nShowFps=0\nExit\n") {
    namespace fs = std::filesystem;
    fs::create_directories("data/database");
    cSystemData system;
    system.SetDefaults();
    system.m_strTitle = "Test";
    system.Save(Unix(ProjectPathTable[kPathSystem]).c_str());
    cDatabase database;
    database.SetDefaults();
    WriteTableFile(database.m_vAnimeSet, Unix(ProjectPathTable[kPathAnimeSet]).c_str());
    WriteTableFile(database.m_vAnime, Unix(ProjectPathTable[kPathAnime]).c_str());
    WriteTableFile(database.m_vCharaExcBmp, Unix(ProjectPathTable[kPathBmpCharaExc]).c_str());
    WriteTableFile(database.m_vSwordType, Unix(ProjectPathTable[kPathSwordType]).c_str());
    WriteTableFile(database.m_vEffect, Unix(ProjectPathTable[kPathEffect]).c_str());
    WriteTableFile(database.m_vCharaEffect, Unix(ProjectPathTable[kPathCharaEffect]).c_str());
    WriteTableFile(database.m_vScrEffect, Unix(ProjectPathTable[kPathScrEffect]).c_str());
    WriteTableFile(database.m_vPicture, Unix(ProjectPathTable[kPathPicture]).c_str());
    WriteTableFile(database.m_vSound, Unix(ProjectPathTable[kPathSound]).c_str());
    WriteTableFile(database.m_vBgm, Unix(ProjectPathTable[kPathBgm]).c_str());
    cWorldMapData map;
    map.Save(Unix(ProjectPathTable[kPathWorldMap]).c_str());
    cPaletteData palette;
    palette.Save(Unix(ProjectPathTable[kPathCommonPalette]).c_str());
    WriteBitmap("bmp/plt/Palette.bmp", 16, 16, 0);
    WriteBitmap("bmp/Debug.bmp", 16, 16, 1);
    WriteBitmap("bmp/Symbol.bmp", 32, 32, 2);
    WriteBitmap("bmp/Loading.bmp", 640, 480, 3);
    if (!ini.empty()) WriteText("System.ini", ini);
}

}  // namespace game_test
