// Conditions: one test (cCond, kinds 1..7) and the condition-list part of a
// command (cCondList), with the vocabularies that name their numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/save_record.h"

// Condition kinds.
enum : std::int8_t {
    kCondCommonVar = 1,
    kCondStageVar = 2,
    kCondCharaVar = 3,
    kCondStatus = 4,
    kCondStatus2 = 5,
    kCondStatus3 = 6,
    kCondDistance = 7,
};
constexpr int kCondKindMax = 7;

struct CondFields {
    std::int8_t m_cKind = 0;
    std::int8_t m_cLeftType = 0;
    std::int8_t m_cLeftVarType = 0;
    std::int8_t m_cLeftWho = 0;
    std::int8_t m_cLeftItem = 0;
    std::int16_t m_nLeftVarNo = 0;
    std::int8_t m_cRightType = 0;
    std::int32_t m_nValue = 0;
    std::int32_t m_nRandMin = 0;
    std::int32_t m_nRandMax = 0;
    std::int8_t m_cRightWho = 0;
    std::int8_t m_cRightItem = 0;
    std::int8_t m_cRightVarType = 0;
    std::int16_t m_nRightVarNo = 0;
    std::int8_t m_cCompare = 0;
    std::int8_t m_cPercent = 0;
    std::int8_t m_cLeftCoord = 0;
    std::int8_t m_cRightCoord = 0;
    std::int8_t m_cLeftGiantPos = 0;
    std::int8_t m_cRightGiantPos = 0;
    std::int8_t m_cShape = 0;

    bool operator==(const CondFields&) const = default;
};

class cCond : public cSaveRecord, public CondFields {
public:
    cCond() { Reset(); }
    cCond(const cCond& other) : cSaveRecord(other), CondFields(other) { RegisterFields(DataVersion); }
    cCond& operator=(const cCond& other);

    void RegisterFields(std::uint32_t version) override;
    // Base read, then the migrations of older files. A kind outside 0..7
    // after them marks the file damaged.
    void Read(DataFile* file) override;

private:
    void Migrate(std::uint32_t version);
};

class cCondList : public cSaveRecord {
public:
    cCondList() { Reset(); }
    cCondList(const cCondList& other);
    cCondList& operator=(const cCondList& other);

    void RegisterFields(std::uint32_t version) override;
    void Read(DataFile* file) override;
    void Write(DataFile* file) override;

    // Whether the list holds, testing each condition with holds in list
    // order and stopping once the result is decided. With the switch off
    // the list always holds.
    bool Holds(const std::function<bool(const cCond&)>& holds) const;

    std::int8_t m_cUseCond = 0;
    std::int8_t m_cLogic = 0;
    std::vector<cCond> m_vCond;
};

// Logic 0: no condition fails; logic 1: at least one holds; otherwise false.
bool CondLogicHolds(int logic, const std::vector<cCond>& conds, const std::function<bool(const cCond&)>& holds);

// Comparison codes 0..7 of kinds 1..5 applied to a value and the constant.
bool CompareHolds(int code, std::int32_t value, std::int32_t constant);

// Vocabularies (UTF-8; each ends with an empty string).
extern const char* const CondKindNames[];  // index 0 is the empty string
extern const char* const CondLogicNames[];
extern const char* const* const DistanceTargetNames;  // as PlayerTargetNames
extern const char* const DistanceShapeNames[];
extern const char* const DistanceSideNames[];
extern const char* const RangeDisplayNames[];
extern const char* const CharaVarNames[];
extern const char* const CompareNames[];
extern const char* const StateNegationNames[];
extern const char* const ArithmeticNames[];
