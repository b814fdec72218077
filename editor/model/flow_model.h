// Equality of flows, key conditions, commands and their movement and shot
// parts in the editor: an edited record is compared with its saved state.
#pragma once

#include <memory>

#include "editor/model/cond_model.h"
#include "game/records/command.h"
#include "game/records/command_parts.h"
#include "game/records/flow.h"

bool operator==(const cEdMove& a, const cEdMove& b);
bool operator!=(const cEdMove& a, const cEdMove& b);
bool operator==(const cEdShot& a, const cEdShot& b);
bool operator!=(const cEdShot& a, const cEdShot& b);

// Two parts are equal when both are absent, or both are present and equal.
template <class T>
bool PartsEqual(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    if (!a || !b) return !a && !b;
    return *a == *b;
}

bool operator==(const cEdKeyCond& a, const cEdKeyCond& b);
bool operator!=(const cEdKeyCond& a, const cEdKeyCond& b);
bool operator==(const cEdCmd& a, const cEdCmd& b);
bool operator!=(const cEdCmd& a, const cEdCmd& b);
bool operator==(const cEdFlow& a, const cEdFlow& b);
bool operator!=(const cEdFlow& a, const cEdFlow& b);

// Same length and equal element by element.
bool FlowListsEqual(const std::vector<cEdFlow>& a, const std::vector<cEdFlow>& b);
bool CommandListsEqual(const std::vector<cEdCmd>& a, const std::vector<cEdCmd>& b);
