// The word lists of shot parts and the descriptors of the three formation
// values and the three trajectory values, per formation and per trajectory.
// Texts are UTF-8; name lists end with an empty string.
#pragma once

#include "game/records/effect_records.h"

constexpr int kFormationCount = 6;
constexpr int kTrajectoryCount = 10;
constexpr int kShotValueCount = 3;

// A value whose label is empty is not used (its numbers are 0).
struct ShotValueInfo {
    EffectParamRange value[kShotValueCount];
};

extern const char* const FormationNames[];
extern const char* const FormationAimNames[];
extern const char* const TrajectoryNames[];
extern const char* const BlockSummonModeNames[];
extern const char* const SummonForceNames[];

// Row r describes the values of formation r / trajectory r.
extern const ShotValueInfo FormationValueTable[kFormationCount];
extern const ShotValueInfo TrajectoryValueTable[kTrajectoryCount];

// The row of a stored formation or trajectory; null outside the table.
const ShotValueInfo* FormationValues(int formation);
const ShotValueInfo* TrajectoryValues(int trajectory);
// Whether the trajectory aims at a chosen target (its target slot is used).
bool TrajectoryUsesTarget(int trajectory);
