// The project options ("data\PrjOption.dat"): the default palette records,
// the inheritance defaults of the three contexts, the test-play program,
// the handling of older stage files and the automatic backup.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/save_record.h"
#include "game/records/ed_block.h"
#include "game/records/ed_chara.h"
#include "game/records/ed_item.h"

// Inheritance contexts and record types, in the order the file keeps them.
enum InheritContext { kCtxStage = 0, kCtxCommonPlaced = 1, kCtxStagePlaced = 2 };
enum InheritType { kInheritBlock = 0, kInheritChara = 1, kInheritItem = 2 };

// The texts of the old-version stage handling choices, ended by "".
extern const char* const OldStageHandlingNames[];

class cPrjOption : public cSaveRecord {
public:
    cPrjOption();

    void RegisterFields(std::uint32_t version) override;
    void Read(DataFile* file) override;
    void Write(DataFile* file) override;
    void SetDefaults();

    // The number of inheritance groups of a record type.
    static int GroupCount(int type);
    // Every flag vector of the inheritance defaults holds at least its
    // type's groups (the missing ones not inherited).
    void PadInheritFlags();

    // True when a start at minute now is due for a backup: backups on start,
    // and the interval has passed since the last one or the clock is behind it.
    bool BackupDue(std::int32_t now) const;
    // When a backup is due at now, records now as the last backup time and
    // returns true; the caller saves the options and backs up the folders.
    bool TakeBackupTurn(std::int32_t now);

    cEdBlock m_DefBlock;
    cEdChara m_DefChara;
    cEdItem m_DefItem;
    std::int32_t m_nDefKind[3][3] = {};                // [context][type]
    std::vector<std::uint8_t> m_bbDefInherit[3][3];  // [context][type]
    std::int32_t m_nAutoGamePath = 1;
    std::string m_strGamePath;  // kept as data; nothing here runs it
    std::int32_t m_nOldStage = 2;
    std::int32_t m_nBackupOnStart = 1;
    std::int32_t m_nBackupInterval = 0;  // hours
    std::int32_t m_nLastBackup = 0;      // minutes of BackupClockMinutes

private:
    void Migrate(std::uint32_t version);
    // Inserts group g into the vectors of a type: value a in the stage
    // context, b and c in the two placing contexts.
    void InsertGroup(int type, int g, std::uint8_t a, std::uint8_t b, std::uint8_t c);
    void ResizeType(int type, std::size_t n);

    std::string m_strObsolete[3];
    std::int32_t m_nObsolete = 0;
};

// The options of the open project.
extern cPrjOption PrjOption;

// Minutes of the wall clock since 1970: a clock that does not restart with
// the machine, so a reboot does not make backups look recent.
std::int32_t BackupClockMinutes();
