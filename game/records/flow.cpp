/*
 * Copies, reads and writes flows and their key conditions. Each record registers its scalar fields
 * with cSaveRecord for a data version. Read and Write let the base handle those fields, then
 * stream the lists in a fixed order: the key list for a key condition, and basic conditions, key
 * conditions and commands for a flow. Registered fields are addresses of one object's members, so
 * every copy and move registers them again for the new object. Reading a flow also renumbers the
 * triggers of older files before the commands are validated.
 */
#include "game/records/flow.h"

#include <algorithm>
#include <utility>

#include "engine/core/app_flags.h"
#include "game/records/action_tables.h"
#include "game/records/command_refs.h"
#include "game/records/record_lists.h"

cEdKeyCond::cEdKeyCond() { SetDefaults(); }

cEdKeyCond::cEdKeyCond(const cEdKeyCond& other)
    : cSaveRecord(other),
      m_vcKey(other.m_vcKey),
      m_cFrontBack(other.m_cFrontBack),
      m_nTimeMin(other.m_nTimeMin),
      m_nTimeMax(other.m_nTimeMax),
      m_cTimeOpen(other.m_cTimeOpen),
      m_cKeyLogic(other.m_cKeyLogic) {
    RegisterFields(DataVersion);
}

cEdKeyCond& cEdKeyCond::operator=(const cEdKeyCond& other) {
    if (this != &other) {
        cSaveRecord::operator=(other);
        m_cFrontBack = other.m_cFrontBack;
        m_nTimeMin = other.m_nTimeMin;
        m_nTimeMax = other.m_nTimeMax;
        m_cTimeOpen = other.m_cTimeOpen;
        m_cKeyLogic = other.m_cKeyLogic;
        m_vcKey = other.m_vcKey;
        RegisterFields(DataVersion);
    }
    return *this;
}

void cEdKeyCond::SetDefaults() {
    Reset();
    // kKeyCount entries of 0, each meaning "--".
    m_vcKey.assign(kKeyCount, 0);
}

// The version is ignored: the scalar layout is the same in every version, and the key list is
// streamed by Read and Write instead of being registered.
void cEdKeyCond::RegisterFields(std::uint32_t) {
    ClearFields();
    AddChar(&m_cFrontBack);
    AddShort(&m_nTimeMin);
    AddShort(&m_nTimeMax);
    AddChar(&m_cTimeOpen);
    AddChar(&m_cKeyLogic);
}

// The base fields come first, then the key list; Write keeps the same order.
void cEdKeyCond::Read(DataFile* file) {
    cSaveRecord::Read(file);
    ReadFlagList(m_vcKey, file);
}

void cEdKeyCond::Write(DataFile* file) {
    cSaveRecord::Write(file);
    WriteFlagList(m_vcKey, file);
}

cEdFlow::cEdFlow() { SetDefaults(); }

void cEdFlow::SetDefaults() {
    Reset();
    // Set after Reset, so a default flow has tolerance 3 and not the 0 of the member initializer.
    m_cKeyTolerance = 3;
}

cEdFlow::cEdFlow(const cEdFlow& other)
    : cSaveRecord(other),
      m_sMemo(other.m_sMemo),
      m_cFlowId(other.m_cFlowId),
      m_cGroup(other.m_cGroup),
      m_cTestPlayOnly(other.m_cTestPlayOnly),
      m_vCond(other.m_vCond),
      m_cCondLogic(other.m_cCondLogic),
      m_cCondOnce(other.m_cCondOnce),
      m_cTrigger(other.m_cTrigger),
      m_cInvolvedTarget(other.m_cInvolvedTarget),
      m_cInvolvedTargetNo(other.m_cInvolvedTargetNo),
      m_cKeyTolerance(other.m_cKeyTolerance),
      m_cKeyRepeat(other.m_cKeyRepeat),
      m_vKeyCond(other.m_vKeyCond),
      m_vCmd(other.m_vCmd) {
    RegisterFields(DataVersion);
}

cEdFlow& cEdFlow::operator=(const cEdFlow& other) {
    if (this != &other) {
        // Through a copy, so that a flow can be assigned from one it holds.
        cEdFlow copy(other);
        // The base is assigned from other, and the members come in from the copy; this flow's old
        // members are destroyed with the copy.
        cSaveRecord::operator=(other);
        SwapMembers(copy);
        RegisterFields(DataVersion);
    }
    return *this;
}

// The members start from their in-class initializers and are swapped with other's. The moved-from
// flow is left with empty lists and zeros, including key tolerance 0, not the 3 that SetDefaults
// gives.
cEdFlow::cEdFlow(cEdFlow&& other) noexcept : cSaveRecord(other) {
    SwapMembers(other);
    RegisterFields(DataVersion);
}

cEdFlow& cEdFlow::operator=(cEdFlow&& other) noexcept {
    if (this != &other) {
        // Other's members pass through taken into this flow, and this flow's old members leave
        // with taken. Other is left as a newly constructed flow.
        cEdFlow taken(std::move(other));
        SwapMembers(taken);
    }
    return *this;
}

cEdFlow::~cEdFlow() = default;

void cEdFlow::SwapMembers(cEdFlow& o) {
    std::swap(m_sMemo, o.m_sMemo);
    std::swap(m_cFlowId, o.m_cFlowId);
    std::swap(m_cGroup, o.m_cGroup);
    std::swap(m_cTestPlayOnly, o.m_cTestPlayOnly);
    std::swap(m_vCond, o.m_vCond);
    std::swap(m_cCondLogic, o.m_cCondLogic);
    std::swap(m_cCondOnce, o.m_cCondOnce);
    std::swap(m_cTrigger, o.m_cTrigger);
    std::swap(m_cInvolvedTarget, o.m_cInvolvedTarget);
    std::swap(m_cInvolvedTargetNo, o.m_cInvolvedTargetNo);
    std::swap(m_cKeyTolerance, o.m_cKeyTolerance);
    std::swap(m_cKeyRepeat, o.m_cKeyRepeat);
    std::swap(m_vKeyCond, o.m_vKeyCond);
    std::swap(m_vCmd, o.m_vCmd);
}

// Fields appear only from the version that added them: a version-700 file has the memo but neither
// involved-target field.
void cEdFlow::RegisterFields(std::uint32_t v) {
    ClearFields();
    AddChar(&m_cFlowId);
    AddChar(&m_cGroup);
    AddChar(&m_cTestPlayOnly);
    AddChar(&m_cCondLogic);
    AddChar(&m_cCondOnce);
    AddChar(&m_cTrigger);
    if (v >= 762) AddChar(&m_cInvolvedTarget);
    if (v >= 767) AddChar(&m_cInvolvedTargetNo);
    AddChar(&m_cKeyTolerance);
    AddChar(&m_cKeyRepeat);
    if (v >= 676) AddString(&m_sMemo);
}

void cEdFlow::Read(DataFile* file) {
    cSaveRecord::Read(file);
    ReadRecordVector(m_vCond, file);
    ReadRecordVector(m_vKeyCond, file);
    ReadRecordVector(m_vCmd, file);
    // A damaged read returns before migration and validation.
    if (file->Damaged()) return;

    std::uint32_t v = FileVersion;
    // The steps run in version order, and each tests the trigger as earlier steps left it.
    // Example, a version-150 file with trigger 12: the group is reset, then 12 becomes 14 (the 164
    // step), then 15 and 16 (the 900 step). The result is 16.
    if (v < kCurrentDataVersion) {
        std::int8_t& t = m_cTrigger;
        if (v <= 131 && t >= 11) t += 1;
        // Files older than 163 lose the group of every flow whose trigger is not 0.
        if (v < 163 && t != 0) m_cGroup = 0;
        if (v < 164 && t >= 5) t += 2;
        if (v < 762 && t >= 18) t += 3;
        if (v < 900) {
            // The timings of damage and impact actually received or given.
            if (t >= 2) t += 1;
            if (t >= 4) t += 1;
            if (t >= 21) t += 1;
            if (t >= 23) t += 1;
        }
    }
    // A trigger outside the table is kept as stored.
    if (GamePlayerFlag) m_sMemo.clear();
    Validate();
}

void cEdFlow::Write(DataFile* file) {
    // The file always receives validated commands, even if the flow was changed since it was read.
    Validate();
    cSaveRecord::Write(file);
    WriteRecordVector(m_vCond, file);
    WriteRecordVector(m_vKeyCond, file);
    WriteRecordVector(m_vCmd, file);
}

void cEdFlow::Validate() {
    for (cEdCmd& cmd : m_vCmd) cmd.Validate();
}

void cEdFlow::ValidateCmdRefs() {
    for (cEdCmd& cmd : m_vCmd) cmd.ValidateRefs();
}

bool cEdFlow::BasicCondsHold(const std::function<bool(const cCond&)>& holds) const {
    // The holds callback tests one condition; it is never called for an empty list.
    if (m_vCond.empty()) return true;
    return CondLogicHolds(m_cCondLogic, m_vCond, holds);
}

void RemoveTestPlayFlows(std::vector<cEdFlow>& flows) {
    // The erase-remove idiom keeps the relative order of the flows that remain.
    flows.erase(std::remove_if(flows.begin(), flows.end(), [](const cEdFlow& f) { return f.m_cTestPlayOnly != 0; }),
                flows.end());
}

bool DropsTestPlayFlows() { return GamePlayerFlag && !TestPlayFlag && !TestFlowsAlways(); }
