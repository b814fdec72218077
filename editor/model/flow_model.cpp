/*
 * Defines equality for flow records and their parts, so that an edited record can be compared with
 * its saved state. The registered fields are compared by CompareRecords, whose nonzero result
 * counts as equal here, and each operator adds the members those fields leave out: key lists,
 * optional parts, parameters and nested lists. Flows and commands compare each other recursively,
 * because a command holds flows and a flow holds commands.
 */
#include "editor/model/flow_model.h"

#include "editor/model/record_compare.h"

namespace {

template <class T>
bool ListsEqual(const std::vector<T>& a, const std::vector<T>& b) {
    // Length is checked first, so the loop never indexes past the shorter list; two empty lists
    // are equal.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

bool operator==(const cEdMove& a, const cEdMove& b) { return CompareRecords(a, b) != 0; }
bool operator!=(const cEdMove& a, const cEdMove& b) { return !(a == b); }
bool operator==(const cEdShot& a, const cEdShot& b) { return CompareRecords(a, b) != 0; }
bool operator!=(const cEdShot& a, const cEdShot& b) { return !(a == b); }

bool operator==(const cEdKeyCond& a, const cEdKeyCond& b) {
    // The key vector is compared separately, both its length and each element.
    return CompareRecords(a, b) != 0 && a.m_vcKey == b.m_vcKey;
}

bool operator!=(const cEdKeyCond& a, const cEdKeyCond& b) { return !(a == b); }

bool operator==(const cEdCmd& a, const cEdCmd& b) {
    // The three optional parts must match in whether they are present; a command's nested flows
    // recurse back through flow equality.
    return CompareRecords(a, b) != 0 && PartsEqual(a.m_pMove, b.m_pMove) && PartsEqual(a.m_pShot, b.m_pShot) &&
           PartsEqual(a.m_pCondList, b.m_pCondList) && a.m_vnParam == b.m_vnParam && FlowListsEqual(a.m_vFlow, b.m_vFlow);
}

bool operator!=(const cEdCmd& a, const cEdCmd& b) { return !(a == b); }

bool operator==(const cEdFlow& a, const cEdFlow& b) {
    // CondListsDiffer reports a difference, so its result is negated.
    return CompareRecords(a, b) != 0 && !CondListsDiffer(a.m_vCond, b.m_vCond) && ListsEqual(a.m_vKeyCond, b.m_vKeyCond) &&
           CommandListsEqual(a.m_vCmd, b.m_vCmd);
}

bool operator!=(const cEdFlow& a, const cEdFlow& b) { return !(a == b); }

bool FlowListsEqual(const std::vector<cEdFlow>& a, const std::vector<cEdFlow>& b) { return ListsEqual(a, b); }

bool CommandListsEqual(const std::vector<cEdCmd>& a, const std::vector<cEdCmd>& b) { return ListsEqual(a, b); }
