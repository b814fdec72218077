// The one-line texts of commands that the command lists show: when the
// command runs, its kind and its main settings ("60 ◆ ウエイト ◆").
// Texts are code page 932, as the list boxes show them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/records/action_tables.h"
#include "game/records/command.h"
#include "game/records/database.h"
#include "game/records/palette_data.h"
#include "game/records/stage_data.h"

// Where the names of the lines come from. A null source gives empty names.
struct CommandTextSources {
    const cDatabase* database = &Database;
    const cPaletteData* commonPalette = &CommonPalette;
    // The open stage: its palettes and its variable names.
    const cStageData* stage = &CurrentStage;
    // The common variable names (1000 once the project is loaded).
    const std::vector<cEdValInfo>* commonVarNames = nullptr;
};
// The sources the builders read (the process-wide project by default).
CommandTextSources& CommandTextSourcesInUse();

using CommandDescriber = void (*)(std::string& out, const cEdCmd& cmd);
// The builders of the character command kinds 1..39 (entry 0 null) and of
// the item command kinds 1..24 (item kind 1 names only; kinds 2..24 are the
// builders of character kinds 17..39).
const std::array<CommandDescriber, kCommandKindCount>& CharaCommandDescribers();
const std::array<CommandDescriber, kItemCommandKindCount>& ItemCommandDescribers();

// The line of the command by its list byte and kind; empty for a kind
// outside its table.
void DescribeCommand(std::string& out, const cEdCmd& cmd);

// The parts every line is made of.
// "%d" with the value, "P-%d" when the command runs in parallel.
void DescribeTimePrefix(std::string& out, const cEdCmd& cmd, int value);
// "%d(%d)", or "P-%d(%d)" in parallel.
void DescribeTimePair(std::string& out, const cEdCmd& cmd, int value, int duration);
// The formatted text, "P-" before it in parallel.
void DescribePrefixText(std::string& out, const cEdCmd& cmd, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// " ◆" and " %s" with the kind's name in the table of the command's list.
void DescribeKindName(std::string& out, const cEdCmd& cmd);
// " ◆".
void DescribeSeparator(std::string& out);

// The time of a move in tenths of a second: 0 at speed 0, else the dots
// (the distance in dots for unit 1, else in half blocks of 16 dots) over
// speed / 10 dots a frame, over 6.
double EstimateMoveTime(int speed, int distance, int unit);
// The time of a circle move in tenths of a second; 0 at speed 0.
double EstimateCircleTime(int endAngle, int startAngle, int speed);
