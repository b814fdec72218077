/*
 * Answers the lookups that command and shot validation make: table sizes, sword-type times,
 * palette sizes and the test-flow switch. Each query first asks the installed CommandRefSource
 * member and otherwise falls back to a default. For tables and sword times the default is the
 * global Database, for palettes the function given to SetDefaultPaletteSize, and for the switch
 * the registered cSystemData. The members of the source are tested on every call, so installing a
 * source takes effect at once and applies to all later lookups.
 */
#include "game/records/command_refs.h"

#include <utility>

#include "engine/core/checked_access.h"
#include "game/records/database.h"
#include "game/records/system_data.h"

namespace {

// A function-local static is built on first use, so callers at static-initialization time still
// get a constructed source.
CommandRefSource& Source() {
    static CommandRefSource source;
    return source;
}

// Not owned; the system data must outlive its registration or be unset with null.
const cSystemData* FlowSystemData = nullptr;

std::function<int(int, PaletteList)>& DefaultPaletteSize() {
    static std::function<int(int, PaletteList)> size;
    return size;
}

}  // namespace

// Replaces the whole source, so any member left empty falls back to its default again.
void SetCommandRefSource(CommandRefSource source) { Source() = std::move(source); }

const CommandRefSource& GetCommandRefSource() { return Source(); }

void SetDefaultPaletteSize(std::function<int(int, PaletteList)> paletteSize) {
    DefaultPaletteSize() = std::move(paletteSize);
}

namespace {

// Answers from the global Database. An enumerator not listed here gives 0, which makes every index
// of it invalid.
int DatabaseTableSize(DbTable table) {
    const cDatabase& db = Database;
    switch (table) {
        case DbTable::Anime: return static_cast<int>(db.m_vAnime.size());
        case DbTable::Sound: return static_cast<int>(db.m_vSound.size());
        case DbTable::Effect: return static_cast<int>(db.m_vEffect.size());
        case DbTable::CharaEffect: return static_cast<int>(db.m_vCharaEffect.size());
        case DbTable::ScreenEffect: return static_cast<int>(db.m_vScrEffect.size());
        case DbTable::Picture: return static_cast<int>(db.m_vPicture.size());
        case DbTable::Bgm: return static_cast<int>(db.m_vBgm.size());
        case DbTable::CharaBitmap: return static_cast<int>(db.m_vCharaExcBmp.size());
        case DbTable::AnimeSet: return static_cast<int>(db.m_vAnimeSet.size());
        case DbTable::SwordType: return static_cast<int>(db.m_vSwordType.size());
    }
    return 0;
}

std::vector<std::int32_t> DatabaseSwordTimes(int swordType) {
    std::vector<std::int32_t> times;
    // A negative or too-large index gives an empty list rather than touching the table.
    if (swordType < 0 || static_cast<std::size_t>(swordType) >= Database.m_vSwordType.size()) return times;
    for (const cEdSwordPos& pos : VectorAt(Database.m_vSwordType, swordType).m_vPos) times.push_back(pos.m_nTime);
    return times;
}

}  // namespace

int DbTableSize(DbTable table) { return Source().tableSize ? Source().tableSize(table) : DatabaseTableSize(table); }

// The index is a long long so that wide values are compared without first narrowing to int.
bool ValidDbIndex(DbTable table, long long index) { return index >= 0 && index < DbTableSize(table); }

std::vector<std::int32_t> SwordTypeTimes(int swordType) {
    // An installed swordTimes function is therefore only ever called with an index inside the
    // current table size.
    if (!ValidDbIndex(DbTable::SwordType, swordType)) return {};
    return Source().swordTimes ? Source().swordTimes(swordType) : DatabaseSwordTimes(swordType);
}

std::int16_t GetSwordTime(int swordType) {
    if (!ValidDbIndex(DbTable::SwordType, swordType)) {
        // Reports the bad index with the table's current size and the record size, then gives 0.
        engine::ReportBadIndex('V', swordType, DbTableSize(DbTable::SwordType), static_cast<int>(sizeof(cEdSwordType)));
        return 0;
    }
    // Summed wider than 16 bits, so that a long sword holds at 9999 and
    // never wraps round to a negative time.
    std::int32_t sum = 0;
    for (std::int32_t t : SwordTypeTimes(swordType)) {
        // The low 16 bits are taken as signed, so a stored 0xFFFF adds -1. With times 5000 and
        // 6000 the sum is 5000, then 11000, which is held at 9999.
        sum += static_cast<std::int16_t>(t & 0xFFFF);
        if (sum > 9999) sum = 9999;
    }
    return static_cast<std::int16_t>(sum);
}

bool ValidPaletteIndex(int palette, PaletteList list, long long index) {
    // Without a source function and without a default, the size is 0 and every palette index
    // fails.
    int size = Source().paletteSize          ? Source().paletteSize(palette, list)
               : DefaultPaletteSize() ? DefaultPaletteSize()(palette, list)
                                      : 0;
    return index >= 0 && index < size;
}

void SetFlowSystemData(const cSystemData* data) { FlowSystemData = data; }

bool TestFlowsAlways() {
    if (Source().testFlowsAlways) return Source().testFlowsAlways();
    // A null registration reads as the switch being off.
    return FlowSystemData && FlowSystemData->m_bTestFlowsAlways != 0;
}
