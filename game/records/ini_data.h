// The player's display and sound choices read from "System.ini". The key
// names and their defaults come from the project's system data.
#pragma once

#include <cstdint>
#include <vector>

class cSysOption;

class cIniData {
public:
    std::int32_t Direct3D = 2;
    std::int32_t WindowMode = 0;
    std::int32_t Bpp = 0;
    std::int32_t VSync = 2;
    std::int32_t D3D_FontCache = 0;
    std::int32_t DD_FontCache = 1;
    std::int32_t DD_VideoStretch = 0;
    std::int32_t ShowFps = 1;
    char FreeStage[260] = {};
    std::int32_t English = 0;
    std::int32_t Midi_DirectMusic = 1;

    // The int32 field of switch entry index (not 8), or null.
    std::int32_t* NumberField(int index);
};

extern cIniData IniData;

// Every field := the default of its entry of the switch list.
void SystemIniDefaults(cIniData& ini, std::vector<cSysOption>& options);
// 1 when the file was read to its end marker "Exit" (or a NUL); 0 when it
// cannot be opened or ends before that.
int ReadSystemIni(const char* fileName, cIniData& ini, std::vector<cSysOption>& options);
