// The texts that label the option fields of block, character and item
// definitions and of stages. A stored value is the position of its text in the
// table, shifted for a few fields (see the mapping helpers). Texts are UTF-8;
// each table ends with one empty string.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace options {

using Table = std::span<const char* const>;

// Number of texts before the closing empty string.
std::size_t Count(Table table);
// The text at a position; "" outside the table.
std::string_view TextAt(Table table, int index);

// Blocks.
extern const Table kSwitchA;
extern const Table kPaletteOrder;
extern const Table kInheritAny;
extern const Table kInheritCommon;
extern const Table kInheritStage;
extern const Table kInheritNone;
extern const Table kGraphicSourceA;
extern const Table kGraphicSourceB;
extern const Table kSwitchB;
extern const Table kMarkDisplay;
extern const Table kBlockType;
extern const Table kForce;
extern const Table kBlockAction;
extern const Table kItemPaletteAny;
extern const Table kItemPaletteCommon;

// Characters.
extern const Table kControl;
extern const Table kPlayerNumber;
extern const Table kFlying;
extern const Table kInvincible;
extern const Table kSwitchC;
extern const Table kScale;
extern const Table kScaleWithoutNone;
extern const Table kSight;
extern const Table kBodyHitArea;
extern const Table kActionRange;
extern const Table kActionCondition;

// Items.
extern const Table kTakeType;

// Stages.
extern const Table kScrollKind;
extern const Table kWidthChange;
extern const Table kHeightChange;
extern const Table kCollisionLevel;
extern const Table kShotPrecision;
extern const Table kPosition;
extern const Table kPositionShort;
extern const Table kHitAreaDisplay;
extern const Table kHitAreaColour;
extern const Table kWheelDirection;

// Value mappings of the shifted fields.
// Force: position - 1, with なし (position 0) stored as 255.
std::uint8_t ForceValueFromIndex(int index);
int ForceIndexFromValue(std::uint8_t value);
// Scale and collision level: position + 1.
int ScaleValueFromIndex(int index);
int ScaleIndexFromValue(int value);
int CollisionLevelValueFromIndex(int index);
int CollisionLevelIndexFromValue(int value);

}  // namespace options
