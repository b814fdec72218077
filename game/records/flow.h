// Flows (cEdFlow): a timing, basic conditions, key conditions and the
// commands they run; and key conditions (cEdKeyCond).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/save_record.h"
#include "game/records/command.h"
#include "game/records/cond.h"

constexpr int kKeyCount = 19;

class cEdKeyCond : public cSaveRecord {
public:
    // A default key condition: every field 0 and 19 keys "--".
    cEdKeyCond();
    cEdKeyCond(const cEdKeyCond& other);
    cEdKeyCond& operator=(const cEdKeyCond& other);

    // Record reset, then 19 keys "--".
    void SetDefaults();
    void RegisterFields(std::uint32_t version) override;
    void Read(DataFile* file) override;
    void Write(DataFile* file) override;

    std::vector<std::uint8_t> m_vcKey;  // 0 "--", 1 "押", 2 "離"
    std::int8_t m_cFrontBack = 0;
    std::int16_t m_nTimeMin = 0;
    std::int16_t m_nTimeMax = 0;
    std::int8_t m_cTimeOpen = 0;
    std::int8_t m_cKeyLogic = 0;
};

class cEdFlow : public cSaveRecord {
public:
    // A default flow: every field 0, memo empty, key tolerance 3.
    cEdFlow();
    cEdFlow(const cEdFlow& other);
    cEdFlow& operator=(const cEdFlow& other);
    cEdFlow(cEdFlow&& other) noexcept;
    cEdFlow& operator=(cEdFlow&& other) noexcept;
    ~cEdFlow() override;

    // Record reset, then key tolerance 3; the lists keep what they hold.
    void SetDefaults();

    void RegisterFields(std::uint32_t version) override;
    // Reads the record and its three lists, migrates the trigger of older
    // files, drops the memo in the game player and validates. A trigger
    // outside the table marks the file damaged.
    void Read(DataFile* file) override;
    // Validates, then writes the current layout.
    void Write(DataFile* file) override;

    // Validate / ValidateRefs of every command.
    void Validate();
    void ValidateCmdRefs();

    // Whether the basic conditions hold: an empty list always holds.
    bool BasicCondsHold(const std::function<bool(const cCond&)>& holds) const;

    std::string m_sMemo;
    std::int8_t m_cFlowId = 0;
    std::int8_t m_cGroup = 0;
    std::int8_t m_cTestPlayOnly = 0;
    std::vector<cCond> m_vCond;
    std::int8_t m_cCondLogic = 0;
    std::int8_t m_cCondOnce = 0;
    std::int8_t m_cTrigger = 0;
    std::int8_t m_cInvolvedTarget = 0;
    std::int8_t m_cInvolvedTargetNo = 0;
    std::int8_t m_cKeyTolerance = 0;
    std::int8_t m_cKeyRepeat = 0;
    std::vector<cEdKeyCond> m_vKeyCond;
    std::vector<cEdCmd> m_vCmd;

private:
    void SwapMembers(cEdFlow& other);
};

// Removes the flows marked test-play-only, keeping the order of the others.
void RemoveTestPlayFlows(std::vector<cEdFlow>& flows);
// True when flows read now lose their test-play-only flows: in the game
// player, outside test play, unless the system data keeps them.
bool DropsTestPlayFlows();
