/*
 * Reads, migrates and evaluates conditions and condition lists. cCond registers its scalar fields
 * in a layout chosen by data version; after a base read from an older file, Migrate renumbers
 * kinds, targets and items step by step into the current numbering. cCondList stores two switches
 * as fields and writes its conditions as a record vector after them. Holds and CondLogicHolds
 * combine per-condition results supplied by the caller, and CompareHolds applies the comparison
 * codes. The name tables give labels for these numbers.
 */
#include "game/records/cond.h"

#include <cstdlib>

#include "game/records/action_tables.h"
#include "game/records/record_lists.h"

cCond& cCond::operator=(const cCond& other) {
    // Guards against self-assignment. The field list is registered again so that it keeps pointing
    // at this object's members.
    if (this != &other) {
        cSaveRecord::operator=(other);
        CondFields::operator=(other);
        RegisterFields(DataVersion);
    }
    return *this;
}

void cCond::RegisterFields(std::uint32_t version) {
    // The order of the Add calls is the byte order in the file, so a new field has to be added
    // under a version test at the place it occupies in that version.
    ClearFields();
    AddChar(&m_cKind);
    AddInt(&m_nValue);
    if (version < 110) {
        // Two int16 of the old format, dropped.
        AddRaw(ScratchField(), 1, 2);
        AddRaw(ScratchField(), 1, 2);
    } else {
        AddInt(&m_nRandMin);
        AddInt(&m_nRandMax);
        AddChar(&m_cLeftWho);
        AddChar(&m_cLeftItem);
        AddChar(&m_cLeftType);
        AddChar(&m_cLeftVarType);
        AddShort(&m_nLeftVarNo);
        AddChar(&m_cRightType);
        AddChar(&m_cRightWho);
        AddChar(&m_cRightItem);
        AddChar(&m_cRightVarType);
        AddShort(&m_nRightVarNo);
    }
    AddChar(&m_cCompare);
    if (version >= 43) AddChar(&m_cPercent);
    if (version >= 883) {
        AddChar(&m_cLeftCoord);
        AddChar(&m_cRightCoord);
    }
    if (version >= 893) {
        AddChar(&m_cLeftGiantPos);
        AddChar(&m_cRightGiantPos);
    }
    AddChar(&m_cShape);
}

void cCond::Read(DataFile* file) {
    cSaveRecord::Read(file);
    // A damaged read stops here, so migrations never run on partial values.
    if (file->Damaged()) return;
    // A kind outside the table is kept as stored; such a condition never holds.
    if (FileVersion < kCurrentDataVersion) Migrate(FileVersion);
}

namespace {

// A status item of one side moves up by step when it is a status of a
// character (not the system numbered sys) at or above from.
void ShiftStatusItems(CondFields& c, int sys, int from, int step) {
    // The left side is shifted when its type is 0, the right side when its type is 2. With from 10
    // and step 1, a left item of 12 becomes 13 and an item of 9 stays.
    if (c.m_cLeftType == 0 && c.m_cLeftWho != sys && c.m_cLeftItem >= from) c.m_cLeftItem += step;
    if (c.m_cRightType == 2 && c.m_cRightWho != sys && c.m_cRightItem >= from) c.m_cRightItem += step;
}

}  // namespace

void cCond::Migrate(std::uint32_t v) {
    // Status and distance conditions 2 and 3 were inserted before the
    // distance condition.
    if (v < 160 && m_cKind >= 5) m_cKind += 2;
    // XOR 1 swaps comparison codes in pairs: 2 (at least) becomes 3 (at most), 4 becomes 5, and 0
    // becomes 1.
    if (v < 161 && m_cKind == kCondStatus3 && m_cLeftItem == 2) m_cCompare ^= 1;
    // Until 767 the system is who 2.
    if (v < 168 && m_cKind == kCondStatus) ShiftStatusItems(*this, 2, 10, 1);
    // For a file below 168 both shifts apply: a left item of 10 becomes 11 and then 12.
    if (v < 203 && m_cKind == kCondStatus) ShiftStatusItems(*this, 2, 5, 1);
    if (v < 210 && m_cKind == kCondStatus2 && m_cLeftWho != 2 && m_cLeftItem >= 6) m_cLeftItem += 1;
    if (v < 657 && m_cKind == kCondDistance) m_cLeftWho = 0;
    if (v < 745 && m_cKind == kCondDistance) m_cLeftType = 0;
    if (v < 746 && m_cKind == kCondDistance) {
        m_cRightType = 1;
        m_cRightWho = 1;
    }
    if (v < 767 && (m_cKind == kCondStatus || m_cKind == kCondStatus2)) {
        // Targets 2..4 were inserted before the system.
        if (m_cLeftWho >= 2) m_cLeftWho += 3;
        if (m_cRightWho >= 2) m_cRightWho += 3;
    }
    if (v < 883 && m_cKind == kCondStatus) {
        // These coordinates are registered only from 883, so older status conditions have them
        // zeroed.
        m_cLeftCoord = 0;
        m_cRightCoord = 0;
        ShiftStatusItems(*this, 5, 6, 2);
    }
    if (v < 892 && m_cKind == kCondStatus) {
        m_cLeftGiantPos = 0;
        m_cRightGiantPos = 0;
    }
}

cCondList::cCondList(const cCondList& other) : cSaveRecord(other) {
    m_cUseCond = other.m_cUseCond;
    m_cLogic = other.m_cLogic;
    // The conditions are records and are copied with CopyRecordVector. Only the two switches are
    // registered fields.
    CopyRecordVector(m_vCond, other.m_vCond);
    RegisterFields(DataVersion);
}

cCondList& cCondList::operator=(const cCondList& other) {
    if (this != &other) {
        cSaveRecord::operator=(other);
        m_cUseCond = other.m_cUseCond;
        m_cLogic = other.m_cLogic;
        CopyRecordVector(m_vCond, other.m_vCond);
        RegisterFields(DataVersion);
    }
    return *this;
}

// The layout is the same in every version. The conditions are not fields and are handled by Read
// and Write after the base.
void cCondList::RegisterFields(std::uint32_t) {
    ClearFields();
    AddChar(&m_cUseCond);
    AddChar(&m_cLogic);
}

void cCondList::Read(DataFile* file) {
    cSaveRecord::Read(file);
    // Files below 766 hold no condition vector, so m_vCond keeps what it held before the read.
    if (FileVersion >= 766) ReadRecordVector(m_vCond, file);
}

void cCondList::Write(DataFile* file) {
    cSaveRecord::Write(file);
    WriteRecordVector(m_vCond, file);
}

bool cCondList::Holds(const std::function<bool(const cCond&)>& holds) const {
    // With the switch at 0 the list holds without calling holds, whatever the logic.
    if (!m_cUseCond) return true;
    return CondLogicHolds(m_cLogic, m_vCond, holds);
}

bool CondLogicHolds(int logic, const std::vector<cCond>& conds, const std::function<bool(const cCond&)>& holds) {
    // With logic 0 an empty list holds; with logic 1 an empty list fails; any other logic fails.
    if (logic == 0) {
        for (const cCond& c : conds)
            if (!holds(c)) return false;
        return true;
    }
    if (logic == 1) {
        for (const cCond& c : conds)
            if (holds(c)) return true;
        return false;
    }
    return false;
}

bool CompareHolds(int code, std::int32_t value, std::int32_t constant) {
    // Widening to 64 bits lets llabs take INT32_MIN without overflow.
    std::int64_t v = value;
    std::int64_t k = constant;
    switch (code) {
        case 0: return v == k;
        case 1: return v != k;
        case 2: return v >= k;
        case 3: return v <= k;
        case 4: return v > k;
        case 5: return v < k;
        // A constant of 0 counts as dividing everything for code 6 and nothing for code 7, so no
        // division by zero occurs. Example: value -9 with constant 3 gives 9 % 3 = 0, so code 6
        // holds.
        case 6: return k == 0 || std::llabs(v) % k == 0;
        case 7: return k != 0 && std::llabs(v) % k != 0;
        default: return false;
    }
}

// Indexed by kind, with 0 and the trailing entry empty. CompareNames follows the codes of
// CompareHolds, and CondLogicNames follows the logic values of CondLogicHolds.
const char* const CondKindNames[] = {"",         "コモン変数条件", "ステージ変数条件", "キャラ変数条件", "ステータス条件",
                                     "ステータス条件2", "ステータス条件3", "距離条件", ""};
const char* const CondLogicNames[] = {"全ての条件が真なら成立", "1つ以上の条件が真なら成立", ""};
// A pointer to PlayerTargetNames, so both share one array.
const char* const* const DistanceTargetNames = PlayerTargetNames;
const char* const DistanceShapeNames[] = {"横", "前", "後", "縦", "前Y", "後Y", "円", ""};
const char* const DistanceSideNames[] = {"以内", "外", ""};
const char* const RangeDisplayNames[] = {"表示しない", "表示する", "テストプレイ時のみ表示", ""};
const char* const CharaVarNames[] = {"1 キャラ変数-1", "2 キャラ変数-2", "3 キャラ変数-3", "4 キャラ変数-4",
                                     "5 キャラ変数-5", "6 キャラ変数-6", "7 キャラ変数-7", "8 キャラ変数-8", ""};
const char* const CompareNames[] = {"である", "でない", "以上", "以下", "より上", "より下", "の倍数である", "の倍数でない",
                                    ""};
const char* const StateNegationNames[] = {"なら", "でないなら", ""};
const char* const ArithmeticNames[] = {"＝", "＋", "－", "×", "÷", "÷ X の余り", "X ％", ""};
