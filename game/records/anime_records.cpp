/*
 * Registers the stored fields of animation patterns, animations and animation sets, and reads and
 * writes each record's own fields followed by its child list. An animation set owns its animations
 * in m_vAnime, and each animation owns its patterns in m_vPattern. Read and Write handle the
 * record's fields before the vector, so the file order is always fields, then list. A reset set
 * holds the four base animations, and Read pads sets from before version 128 to that count.
 */
#include "game/records/anime_records.h"

#include "engine/core/checked_access.h"
#include "game/records/record_lists.h"
#include "platform/sys/text.h"

void cEdAnimePattern::RegisterFields(std::uint32_t) {
    ClearFields();
    AddInt(&m_nCell);
    AddInt(&m_nTime);
    AddInt(&m_nExecCmd);
}

// The members start as SetDefaults leaves them; only the first pattern is
// added.
cEdAnime::cEdAnime() { m_vPattern.emplace_back(); }

void cEdAnime::RegisterFields(std::uint32_t version) {
    ClearFields();
    // Files before version 55 store no sample fields, so those fields keep the values the object
    // already had.
    if (version >= 55) {
        AddShort(&m_nSampleNo);
        AddChar(&m_cSampleKind);
        AddShort(&m_nSampleCell);
    }
    AddString(&m_strName);
}

void cEdAnime::SetDefaults() {
    Reset();
    // Clearing before adding leaves a reset animation with exactly one default pattern, whatever
    // it held before.
    m_vPattern.clear();
    m_vPattern.emplace_back();
    m_cSampleKind = 1;
}

void cEdAnime::Read(DataFile* file) {
    ReadRecordFields(*this, file);
    ReadRecordVector(m_vPattern, file);
}

void cEdAnime::Write(DataFile* file) {
    cSaveRecord::Write(file);
    WriteRecordVector(m_vPattern, file);
}

cEdAnimeSet::cEdAnimeSet() { SetDefaults(); }

void cEdAnimeSet::RegisterFields(std::uint32_t version) {
    ClearFields();
    AddInt(&m_nShiftInvincible);
    AddInt(&m_nShiftBlock);
    // Sets from before version 119 store no fly shift, so m_nShiftFly keeps its existing value.
    if (version >= 119) AddInt(&m_nShiftFly);
    AddString(&m_strName);
}

void cEdAnimeSet::SetDefaults() {
    Reset();
    m_nShiftInvincible = 4;
    m_nShiftBlock = 8;
    m_nShiftFly = 0;
    // The entries it has stay (renamed); missing ones are appended new.
    m_vAnime.resize(kBaseAnimeCount, MakeDefaultRecord<cEdAnime>());
    const char* const names[] = {"立ち", "立ち移動", "飛行", "飛行移動"};
    // The names go with indices 0..3 and are converted from UTF-8 to the CP932 text that m_strName
    // holds.
    for (int i = 0; i < kBaseAnimeCount; ++i) VectorAt(m_vAnime, i).m_strName = platform::Utf8ToCp932(names[i]);
}

void cEdAnimeSet::Read(DataFile* file) {
    ReadRecordFields(*this, file);
    ReadRecordVector(m_vAnime, file);
    // The resize makes the list exactly kBaseAnimeCount long. For example, a file with two read
    // entries keeps those as entries 0 and 1 and gets entries 2 and 3 as new defaults with the two
    // names below.
    if (FileVersion < 128) {
        // Sets of these versions had two base animations and no flying ones.
        m_vAnime.resize(kBaseAnimeCount, MakeDefaultRecord<cEdAnime>());
        VectorAt(m_vAnime, 2).m_strName = platform::Utf8ToCp932("飛行");
        VectorAt(m_vAnime, 3).m_strName = platform::Utf8ToCp932("飛行移動");
    }
}

void cEdAnimeSet::Write(DataFile* file) {
    cSaveRecord::Write(file);
    WriteRecordVector(m_vAnime, file);
}
