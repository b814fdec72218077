/*
 * Equality for conditions and condition lists, built on CompareRecords, with the conditions of a
 * list compared one by one.
 */
#include "editor/model/cond_model.h"

#include "editor/model/record_compare.h"

// Two conditions are equal when CompareRecords returns nonzero.
bool operator==(const cCond& a, const cCond& b) { return CompareRecords(a, b) != 0; }

bool operator!=(const cCond& a, const cCond& b) { return !(a == b); }

bool CondListsDiffer(const std::vector<cCond>& a, const std::vector<cCond>& b) {
    // Lists of different lengths differ without any element being compared.
    if (a.size() != b.size()) return true;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return true;
    return false;
}

bool operator==(const cCondList& a, const cCondList& b) {
    return CompareRecords(a, b) != 0 && !CondListsDiffer(a.m_vCond, b.m_vCond);
}

bool operator!=(const cCondList& a, const cCondList& b) { return !(a == b); }
