// Setting the inheritance reference of a block, character or item record in
// one step, with the flags of the project's defaults for the context in
// which the record is made.
#pragma once

#include <cstdint>
#include <vector>

#include "game/records/ed_block.h"
#include "game/records/ed_chara.h"
#include "game/records/ed_item.h"

// type (0 block, 1 character, 2 item) chooses the palette list against which
// index is checked. An index outside the chosen palette makes the record stop
// inheriting (kind 0, index 0, every flag 0); otherwise kind and index are
// stored, the flags become DefInheritCheck and the inheritance is applied.
void SetInherit(cEdBlock* lpData, int type, int kind, int index, std::vector<std::uint8_t> DefInheritCheck);
void SetInherit(cEdChara* lpData, int type, int kind, int index, std::vector<std::uint8_t> DefInheritCheck);
void SetInherit(cEdItem* lpData, int type, int kind, int index, std::vector<std::uint8_t> DefInheritCheck);
