// The database: the ten tables of reusable definitions that every stage refers
// to by index, each stored in a file of its own in data\database, and the
// run-time forms built from them after loading.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/anime/anime_seq.h"
#include "engine/core/checked_access.h"
#include "engine/core/data_file.h"
#include "engine/core/save_record.h"
#include "game/records/anime_records.h"
#include "game/records/effect_records.h"
#include "game/records/graphic_records.h"
#include "game/records/media_records.h"
#include "game/records/record_lists.h"

// Sword-type tables of files older than this version hold at most 128 entries.
constexpr std::uint32_t kSwordTypeLimitUntil = 828;
constexpr std::size_t kOldSwordTypeLimit = 128;

class cDatabase : public cSaveRecord {
public:
    std::vector<cEdAnimeSet> m_vAnimeSet;
    std::vector<cEdAnime> m_vAnime;
    std::vector<cEdCharaExcBmp> m_vCharaExcBmp;
    std::vector<cEdSwordType> m_vSwordType;
    std::vector<cEdEffect> m_vEffect;
    std::vector<cEdCharaEffect> m_vCharaEffect;
    std::vector<cEdScrEffect> m_vScrEffect;
    std::vector<cEdPicture> m_vPicture;
    std::vector<cEdSound> m_vSound;
    std::vector<cEdBgm> m_vBgm;
    // Copies of the two effect tables whose start and end values the effect
    // preparation swaps, so that every effect can also run backwards.
    std::vector<cEdCharaEffect> m_vCharaEffectRev;
    std::vector<cEdScrEffect> m_vScrEffectRev;

    cDatabase();
    // Copied and destroyed out of line: the members are many, and every
    // file that copies a cDatabase would otherwise make its own copy code.
    cDatabase(const cDatabase&);
    cDatabase(cDatabase&&) noexcept;
    cDatabase& operator=(const cDatabase&);
    cDatabase& operator=(cDatabase&&) noexcept;
    ~cDatabase() override;
    void RegisterFields(std::uint32_t version) override;
    // The factory contents of a new database.
    void SetDefaults();
    // Reads the ten table files in order; 1 when all were read. At the first
    // failure the file is reported through report, and it and the later
    // tables keep what they held.
    int Load(void (*report)(const char* path) = ReportLoadFailure);
    // Writes the ten table files, entry 0 of both effect tables first made
    // no effect; with onlyOutdated, only files that open with a data version
    // older than the current one. 1 when every file meant to be written was
    // written (a file that failed keeps its old contents); each file that
    // failed goes to report.
    int Save(bool onlyOutdated, void (*report)(const char* path) = nullptr);
    // Entry 0 of both effect tables stands for no effect.
    void AfterLoad();
    // Makes the reverse tables element-by-element copies of their tables.
    void FillReverseEffectTables();

    // Sequences in the form cAnimeSeq plays, one per animation / per effect.
    void BuildAnimeSequences(AnimeSequenceTable& sequences) const;
    void BuildEffectSequences(AnimeSequenceTable& sequences) const;
};

// True when the file opens as a data file whose stored version is below
// version.
bool IsFileOlder(const char* path, std::uint32_t version);

// The game's database, with its factory contents from program start.
extern cDatabase Database;

// Reads the count and the records of one table over its entries: a count of
// 0 or less leaves the table as it is; entries beyond the count go, missing
// ones are appended as default records, and present ones are read over.
template <class T>
void ReadTableRecords(std::vector<T>& table, DataFile* file) {
    std::int32_t n = file->ReadInt32();
    if (n <= 0 || file->Damaged()) return;
    if (static_cast<std::uint64_t>(n) * kMinRecordBytes > file->Remaining()) {
        file->MarkDamaged();
        return;
    }
    std::size_t count = static_cast<std::size_t>(n);
    if (table.size() > count) table.resize(count);
    for (std::size_t i = 0; i < table.size() && !file->Damaged(); ++i) VectorAt(table, static_cast<long long>(i)).Read(file);
    if (table.size() >= count || file->Damaged()) return;
    // Missing entries are appended as they are read, so memory follows the
    // bytes read, not the stored count.
    const T def = MakeReadTarget<T>();
    // Room for the missing entries at once (records take more memory than
    // their bytes, so room for the bytes alone moved every record two or
    // three times as the table grew), as far as kBuiltPerFileByte times the
    // rest of the file: a damaged count asks for no more.
    const std::size_t missing = count - table.size();
    table.reserve(table.size() + std::min(missing, file->Remaining() * kBuiltPerFileByte / sizeof(T) + 1));
    while (table.size() < count && !file->Damaged()) AppendReadTarget(table, def).Read(file);
}

// Reads one table file; 0 when it is missing, newer than this program, or
// damaged. A refused file leaves the table untouched.
template <class T>
int ReadTableFile(std::vector<T>& table, const char* path) {
    DataFile* file = OpenDataFile(path);
    if (!file) return 0;
    std::vector<T> read = table;
    ReadTableRecords(read, file);
    bool damaged = file->Damaged();
    CloseDataFile(file);
    if (damaged) return 0;
    table = std::move(read);
    return 1;
}

// Writes one table file in the current format; false when it could not be
// written (the old file then stays).
template <class T>
bool WriteTableFile(std::vector<T>& table, const char* path) {
    DataFile* file = CreateDataFile(path);
    if (!file) return false;
    WriteRecordVector(table, file);
    return CloseDataFile(file);
}
