// What the validation of commands and shot parts looks up outside them: the
// sizes of the database tables, the times of the sword types, the sizes of
// the palettes and the system data's switch for test-play flows.
//
// By default the database tables are those of the game's Database and the
// switch is that of the system data given to SetFlowSystemData; the palettes
// are the program's common palette and current stage, installed by the
// palette module with SetDefaultPaletteSize. Tests install tables of their
// own with SetCommandRefSource; an empty source brings the defaults back.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

enum class DbTable {
    Anime,
    Sound,
    Effect,
    CharaEffect,
    ScreenEffect,
    Picture,
    Bgm,
    CharaBitmap,
    AnimeSet,
    SwordType,
};

enum class PaletteList { Block, Chara, Item };
// Palettes by the numbering of the summon part: 0 common, 1 stage.
constexpr int kCommonPalette = 0;
constexpr int kStagePalette = 1;

struct CommandRefSource {
    // Number of entries of a database table (default: Database).
    std::function<int(DbTable)> tableSize;
    // The time of every position of a sword type, a valid index (default:
    // Database).
    std::function<std::vector<std::int32_t>(int swordType)> swordTimes;
    // Number of entries of a list of the common or the stage palette.
    std::function<int(int palette, PaletteList list)> paletteSize;
    // The system data's switch that keeps test-play flows outside test play
    // (default: that of SetFlowSystemData).
    std::function<bool()> testFlowsAlways;
};

// Installs a source; members left empty keep the defaults.
void SetCommandRefSource(CommandRefSource source);
// The palettes used when the source names none: those of the program, which
// the palette module installs at start-up.
void SetDefaultPaletteSize(std::function<int(int palette, PaletteList list)> paletteSize);
const CommandRefSource& GetCommandRefSource();

class cSystemData;
// The system data whose switch m_bTestFlowsAlways keeps test-play flows
// (null: the switch is off).
void SetFlowSystemData(const cSystemData* data);

int DbTableSize(DbTable table);
bool ValidDbIndex(DbTable table, long long index);
std::vector<std::int32_t> SwordTypeTimes(int swordType);
// The total time of a sword type's positions (the low 16 bits of each),
// held at 9999 after every addition; 0 for a sword type without positions.
// An index outside the table is reported as a bad index and gives 0.
std::int16_t GetSwordTime(int swordType);
bool ValidPaletteIndex(int palette, PaletteList list, long long index);
bool TestFlowsAlways();
