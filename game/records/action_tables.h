// The fixed vocabularies that the numbers stored in flows, commands and their
// parts index: command kinds with their parameter counts, item-command kinds,
// flow timings, status items, flags and the option lists of the command
// dialogs. Texts are UTF-8.
//
// Name lists end with an empty string, which is not an option.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct KindEntry {
    const char* name;
    std::int32_t params;  // number of int32 parameters of a command of the kind
};

struct StatusEntry {
    const char* name;
    std::int32_t min;
    std::int32_t max;
    std::int32_t operandMin;
    std::int32_t operandMax;
    std::int32_t fourth;
    std::int32_t switch1;  // 1 only for HP and SP
    std::int32_t switch2;  // 0 for character ID, the coordinates and the mark number
};

struct FlagEntry {
    FlagEntry() = default;
    FlagEntry(const char* n, std::int32_t lo, std::int32_t hi, std::int32_t first,
              std::vector<std::string> names)
        : name(n), min(lo), max(hi), valueNames(std::move(names)), firstValue(first) {}
    std::string name;
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::vector<std::string> valueNames;
    std::int32_t firstValue = 0;  // value of valueNames[0]
};

constexpr int kCommandKindCount = 40;      // entries, kind 0 included
constexpr int kItemCommandKindCount = 25;  // entries, kind 0 included
constexpr int kFlowTriggerCount = 27;      // timings before the end mark
// Item kinds 2..24 are character kinds 17..39.
constexpr int kItemKindOffset = 15;

extern const std::array<KindEntry, kCommandKindCount> CommandKindTable;
extern const std::array<KindEntry, kItemCommandKindCount> ItemCommandKindTable;
extern const char* const FlowTriggerTable[kFlowTriggerCount + 1];

extern const StatusEntry CharaStatusTable[17];
extern const StatusEntry SystemStatusTable[5];
extern const std::vector<FlagEntry> CharaFlagTable;   // 7 entries
// Two entries, empty until the editor's start-up fills them with the scroll
// statuses (the game player leaves them empty).
extern std::vector<FlagEntry> SpareFlagTable;

// Sets an entry's name, range and first value and copies the texts of a
// name list (up to its end mark) as its value names.
void FillFlagEntry(FlagEntry& entry, const char* name, std::int32_t min, std::int32_t max, std::int32_t first,
                   const char* const* names);

// Number of options of a name list (entries before the end mark).
int NameListCount(const char* const* list);

// Option lists.
extern const char* const FlowIdNames[];
extern const char* const FlowIdAllNames[];
extern const char* const FlowGroupNames[];
extern const char* const WhoNames[];
extern const char* const* const WhoNames2;  // the same list as WhoNames
extern const char* const WhoSystemNames[];
extern const char* const PlayerTargetNames[];
extern const char* const PlayerTargetSystemNames[];
extern const char* const FlowOperationNames[];
extern const char* const FlowsOperatedNames[];
extern const char* const LeftSideKindNames[];
extern const char* const RightSideKindNames[];
extern const char* const VarKindNames[];
extern const char* const VarKindCharaNames[];
extern const char* const PercentBasisNames[];
extern const char* const CoordTypeNames[];
extern const char* const OnNames[];
extern const char* const CharaStateNames[];
extern const char* const KeyLogicNames[];
extern const char* const KeyStateNames[];
// The 19 keys of a key condition, in the order of its key states.
extern const char* const KeyNames[];
extern const char* const StageChangeNames[];
extern const char* const ClearFacingNames[];
extern const char* const MessagePosNames[];
extern const char* const MessageDurationNames[];
extern const char* const TargetChoiceNames[];
extern const char* const TargetRangeNames[];
extern const char* const NoTargetNames[];
extern const char* const VanishWhatNames[];
extern const char* const VanishRangeNames[];
extern const char* const PaletteNames[];
extern const char* const CommonPaletteNames[];
extern const char* const EffectPosNames[];
extern const char* const* const EffectDurationNames;  // as MessageDurationNames
extern const char* const RunDirectionNames[];
extern const char* const ShowNames[];
extern const char* const MoveDirModeNames[];
extern const char* const WarpDirModeNames[];
extern const char* const DirectionNames[];
extern const char* const MoveTargetCoordNames[];
extern const char* const BlockDotNames[];
extern const char* const* const WarpCoordNames;  // as CoordTypeNames
extern const char* const GiantPosNames[];
extern const char* const TargetNames[];
extern const char* const TurnDirectionNames[];
extern const char* const AnimeModeNames[];
extern const char* const FacingChoiceNames[];
extern const char* const TimeModeNames[];
extern const char* const CircleTimeModeNames[];
extern const char* const JumpHeightNames[];
extern const char* const HalfBlockDotNames[];
extern const char* const FlowChangeOpNames[];
extern const char* const FlowDeleteNames[];
