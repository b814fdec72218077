// Commands: one step of a flow (cEdCmd), with parameters sized by its kind,
// a text, timing fields and optional movement, shot and condition-list
// parts held through shared pointers. Item commands use the same record
// with the item-command numbering of kinds.
//
// cEdCmd carries whole flows (m_vFlow); include flow.h to use them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/save_record.h"
#include "game/records/command_parts.h"
#include "game/records/cond.h"

class cEdFlow;

class cEdCmd : public cSaveRecord {
public:
    // A default command: every field 0, no parts, m_cSoundOnScreen 1.
    cEdCmd();
    // Deep copies: the copy gets parts of its own.
    cEdCmd(const cEdCmd& other);
    cEdCmd& operator=(const cEdCmd& other);
    cEdCmd(cEdCmd&& other) noexcept;
    cEdCmd& operator=(cEdCmd&& other) noexcept;
    ~cEdCmd() override;

    // The command reset: record reset, parts released, m_cSoundOnScreen 1.
    // The parameters and flows keep what they hold.
    void SetDefaults();

    void RegisterFields(std::uint32_t version) override;
    // Reads the record, its parts, flows and parameters, migrates older
    // files, drops test-play flows in the game player and validates. A kind
    // outside its table, or a migration that needs a part the command does
    // not have, marks the file damaged.
    void Read(DataFile* file) override;
    // Validates, then writes the current layout.
    void Write(DataFile* file) override;

    // Clamps database references and sizes the parameters to the kind.
    void Validate();
    // Clamps palette references (after the palettes are loaded).
    void ValidateRefs();
    // Creates the parts that a command of its kind uses.
    void CreateKindParts();
    // Gives the command a new default part of its own in place of the one it
    // held; 1.
    int NewMove();
    int NewShot();
    int NewCondList();
    // Sizes the parameters to the count of the kind: missing ones are added
    // as 0, surplus ones dropped. A kind outside its table changes nothing.
    void SizeParams();

    bool IsItemCmd() const { return m_cItemCmd != 0; }
    // The kind in the character numbering (item kinds 2..24 are 17..39);
    // -1 for item kind 1 and for kinds outside the tables.
    int CharaKind() const;
    // Parameter count of the kind in the table of its numbering; -1 when
    // the kind is outside the table.
    int ParamCount() const;

    std::int8_t m_cItemCmd = 0;
    std::int8_t m_cCmdKind = 0;
    std::vector<std::int32_t> m_vnParam;
    std::string m_sText;
    std::shared_ptr<cEdMove> m_pMove;
    std::shared_ptr<cEdShot> m_pShot;
    std::int16_t m_nTime = 0;
    std::int16_t m_nTimeClone = 0;
    std::int8_t m_cParallel = 0;
    std::int16_t m_nSound = 0;
    std::int8_t m_cSoundOnScreen = 0;
    std::int16_t m_nAnime = 0;
    std::shared_ptr<cCondList> m_pCondList;
    std::vector<cEdFlow> m_vFlow;

private:
    void CopyMembers(const cEdCmd& other);
    void SwapMembers(cEdCmd& other);
    // The migrations of files older than the current version.
    void Migrate(std::uint32_t version, DataFile* file);
};

// Character kinds that use a part.
bool KindUsesMove(int charaKind);
bool KindUsesShot(int charaKind);
bool KindUsesCondList(int charaKind);

// The direction code of a stored direction choice 0..9 for the shot and
// summon executors: 0 is the facing (3 right, 2 left), 1..8 give 2, 3, 6,
// 7, 8, 9, 10, 11, and 9 gives 0 with the switch set, else the facing.
// While a replay is played back, replayVersion is the data version of that
// replay, which decides instead of the switch up to version 779.
int ToDirCode(int choice, int sw, int facingRight, std::optional<std::uint32_t> replayVersion = std::nullopt);
