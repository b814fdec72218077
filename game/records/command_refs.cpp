#include "game/records/command_refs.h"

#include <utility>

namespace {

CommandRefSource& Source() {
    static CommandRefSource source;
    return source;
}

}  // namespace

void SetCommandRefSource(CommandRefSource source) { Source() = std::move(source); }

const CommandRefSource& GetCommandRefSource() { return Source(); }

int DbTableSize(DbTable table) { return Source().tableSize ? Source().tableSize(table) : 0; }

bool ValidDbIndex(DbTable table, long long index) { return index >= 0 && index < DbTableSize(table); }

std::vector<std::int32_t> SwordTypeTimes(int swordType) {
    if (!ValidDbIndex(DbTable::SwordType, swordType) || !Source().swordTimes) return {};
    return Source().swordTimes(swordType);
}

bool ValidPaletteIndex(int palette, PaletteList list, long long index) {
    int size = Source().paletteSize ? Source().paletteSize(palette, list) : 0;
    return index >= 0 && index < size;
}

bool TestFlowsAlways() { return Source().testFlowsAlways ? Source().testFlowsAlways() : false; }
