// Reference look-ups of given sizes for command validation tests.
#pragma once

#include <map>
#include <vector>

#include "game/records/command_refs.h"

namespace testing_support {

// Database tables and palettes of the given sizes (others empty); sword type
// i has the positions' times swords[i].
inline void UseRefs(std::map<DbTable, int> tables, std::map<PaletteList, int> common = {},
                    std::map<PaletteList, int> stage = {}, std::vector<std::vector<std::int32_t>> swords = {}) {
    CommandRefSource src;
    src.tableSize = [tables](DbTable t) {
        auto it = tables.find(t);
        return it == tables.end() ? 0 : it->second;
    };
    src.paletteSize = [common, stage](int pal, PaletteList l) {
        const auto& m = pal == kCommonPalette ? common : stage;
        auto it = m.find(l);
        return it == m.end() ? 0 : it->second;
    };
    src.swordTimes = [swords](int i) { return swords.at(static_cast<std::size_t>(i)); };
    SetCommandRefSource(src);
}

}  // namespace testing_support
