// The settings that an arrangement command (アレンジ) can bind to a variable:
// per character command kind, an ordered list of descriptors. An arrangement
// stores the kind and the position of the descriptor in that kind's list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ParamDescriptor {
    std::string name;  // UTF-8
    std::int32_t min = 0;
    std::int32_t max = 0;
};

constexpr int kParamBindingKinds = 40;

// Indexed by character command kind; empty until InitParamTable has run.
extern std::vector<std::vector<ParamDescriptor>> ParamBindingTable;

// Builds the table (40 lists; kinds without bindable settings get an empty
// list). Running it again builds the same table.
void InitParamTable();

// Checked access: a bad kind or position is reported as a bad index and
// gives a stand-in element.
const std::vector<ParamDescriptor>& ParamBindingEntry(long long kind);
const ParamDescriptor& ParamBindingAt(long long kind, long long position);

// For numbers read from a file: the descriptor, or null when the kind or the
// position is outside the table.
const ParamDescriptor* FindParamBinding(long long kind, long long position);
