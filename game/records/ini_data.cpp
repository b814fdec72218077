/*
 * Loads the player's settings from a text of "key=value" lines into cIniData; SystemIniDefaults
 * fills it from the option list first. A key is matched against the options' m_strKey in list
 * order, and the matched index picks the field. Index 8 is the free-stage text, and the other
 * indices name int32 fields through NumberField.
 */
#include "game/records/ini_data.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/checked_access.h"
#include "game/records/system_sub_records.h"

cIniData IniData;

namespace {

constexpr int kFreeStageIndex = 8;
constexpr int kOptionCount = 11;
constexpr int kMaxPasses = 10000;

}  // namespace

std::int32_t* cIniData::NumberField(int index) {
    // The order matches option indices 0 to 10; slot 8 is null because the free stage is text, not
    // a number.
    std::int32_t* fields[kOptionCount] = {&Direct3D,      &WindowMode, &Bpp,     &VSync,
                                          &D3D_FontCache, &DD_FontCache, &DD_VideoStretch, &ShowFps,
                                          nullptr,        &English,    &Midi_DirectMusic};
    return index >= 0 && index < kOptionCount ? fields[index] : nullptr;
}

void SystemIniDefaults(cIniData& ini, std::vector<cSysOption>& options) {
    for (int i = 0; i < kOptionCount; ++i) {
        // Reads the first kOptionCount entries of options by index.
        cSysOption& option = VectorAt(options, i);
        if (i == kFreeStageIndex) {
            std::memset(ini.FreeStage, 0, sizeof ini.FreeStage);
            // The memset and the size minus 1 keep a NUL at the end, so at most 259 characters are
            // stored.
            std::strncpy(ini.FreeStage, option.m_strDefault.c_str(), sizeof ini.FreeStage - 1);
        } else {
            *ini.NumberField(i) = option.m_nDefault;
        }
    }
}

int ReadSystemIni(const char* fileName, cIniData& ini, std::vector<cSysOption>& options) {
    FILE* f = std::fopen(fileName, "rb");
    if (!f) return 0;
    int result = 1;
    // Each pass reads one key and its value; reading stops after kMaxPasses passes.
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        std::string key;
        int c;
        bool ended = false;
        for (;;) {
            c = std::fgetc(f);
            // Blanks and CR are dropped from the key, so " Direct3D \r" matches "Direct3D" and
            // CRLF lines work.
            if (c == EOF || c == '\0' || c == '=' || c == '\n') break;
            if (c == ' ' || c == '\t' || c == '\r') continue;
            key.push_back(static_cast<char>(c));
        }
        if (c == EOF) {
            // A last line "Exit" without a line end still ends the file.
            result = key == "Exit" ? 1 : 0;
            ended = true;
        } else if (c == '\0') {
            ended = true;
        } else if (c == '\n') {
            // A line without "=" is skipped unless its key is "Exit".
            if (key == "Exit") ended = true;
            if (ended) break;
            continue;
        }
        if (ended) break;
        std::string value;
        // Blanks between the sign and the value are skipped ("Direct3D = 1").
        do c = std::fgetc(f);
        while (c == ' ' || c == '\t');
        // The first non-blank character is pushed back so that the value loop reads it.
        if (c != EOF) std::ungetc(c, f);
        for (;;) {
            c = std::fgetc(f);
            // The value stops at a blank or "/". The rest of the line is then read as the next
            // key, which has no "=" and is dropped at the line end; for example, "1 //x" gives
            // "1".
            if (c == EOF || c == ' ' || c == '\t' || c == '/' || c == '\n' || c == '\0') break;
            value.push_back(static_cast<char>(c));
        }
        // An unknown key leaves index -1, and NumberField returns null for it, so the value is
        // ignored.
        int index = -1;
        for (std::size_t i = 0; i < options.size(); ++i) {
            if (VectorAt(options, static_cast<long long>(i)).m_strKey == key) {
                index = static_cast<int>(i);
                break;
            }
        }
        if (index == kFreeStageIndex) {
            // Only a value of 2 to 259 bytes replaces the free stage; any other length keeps the
            // previous text.
            if (value.size() >= 2 && value.size() <= 259) {
                std::memset(ini.FreeStage, 0, sizeof ini.FreeStage);
                std::memcpy(ini.FreeStage, value.data(), value.size());
            }
        } else if (std::int32_t* field = ini.NumberField(index)) {
            *field = std::atoi(value.c_str());
        }
        // A value ended by the end of the file means no "Exit" was read, so the result is 0.
        if (c == EOF) {
            result = 0;
            break;
        }
    }
    std::fclose(f);
    return result;
}
