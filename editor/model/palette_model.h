// Palette entries in the editor: presence, equality, the names of the field
// groups that inheritance copies, and indexed insert and erase on palette
// lists.
#pragma once

#include <cstddef>
#include <vector>

#include "editor/model/flow_model.h"
#include "game/records/ed_block.h"
#include "game/records/ed_chara.h"
#include "game/records/ed_item.h"
#include "editor/model/vector_edit.h"

// A record is present (a placed cell holds it, a palette entry is in use)
// when its graphic number is not 0.
inline bool IsPresent(const cEdBlock& r) { return r.m_nGraphicNo != 0; }
inline bool IsPresent(const cEdChara& r) { return r.m_nGraphicNo != 0; }
inline bool IsPresent(const cEdItem& r) { return r.m_nGraphicNo != 0; }

// Two empty records are equal whatever else they hold; otherwise the
// registered fields, the inheritance flags, the appearance conditions and
// the flows or item commands must all be equal. The cell position and the
// carried item take no part.
bool operator==(const cEdBlock& a, const cEdBlock& b);
bool operator!=(const cEdBlock& a, const cEdBlock& b);
bool operator==(const cEdChara& a, const cEdChara& b);
bool operator!=(const cEdChara& a, const cEdChara& b);
bool operator==(const cEdItem& a, const cEdItem& b);
bool operator!=(const cEdItem& a, const cEdItem& b);

// Names of the field groups by group index (UTF-8, ended by "").
extern const char* const BlockGroupNames[];  // 11
extern const char* const CharaGroupNames[];  // 37
extern const char* const ItemGroupNames[];   // 13

