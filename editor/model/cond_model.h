// Equality of conditions and condition lists in the editor.
#pragma once

#include <vector>

#include "game/records/cond.h"

// Equal when the registered fields are (every byte, used by the kind or not).
bool operator==(const cCond& a, const cCond& b);
bool operator!=(const cCond& a, const cCond& b);

// True when the counts differ or the conditions at some position are not
// equal; two empty lists are the same.
bool CondListsDiffer(const std::vector<cCond>& a, const std::vector<cCond>& b);

// Equal when both bytes are and the conditions do not differ.
bool operator==(const cCondList& a, const cCondList& b);
bool operator!=(const cCondList& a, const cCondList& b);
