// Block grid probes and the block passes of characters: finding the most
// solid cell on a probe line, landing, head hits and walls after each move,
// the re-check after the block-character collision, the player's screen
// clamps, the placement test of summons and warps and the settling after a
// timed block action. All of it reads the stage through cWorldStage: the
// grid, its row shift, the stage size, the scrolls and the sub-step count.
#pragma once

#include <cstdint>

class cCharaBase;
class cEdBlock;
class cWorldStage;

// The index of the grid cell of the world dot (x, y); -1 when the cell is
// outside the grid (a negative dot, a column past the row stride or a row
// past the last one).
int BlockCellIndex(const cWorldStage& stage, int x, int y);
// The cell at the index; none outside the grid.
const cEdBlock* BlockCell(const cWorldStage& stage, int index);
// The solidity (0, 1 or 2) of the cell for the force; a cell outside the
// grid is not solid.
int BlockSolidity(const cWorldStage& stage, int index, int force);

// The finders: the index of the most solid cell (see the .cpp for the
// points they probe). Probe points are held inside the stage first.
int FindBlockOnLine(const cWorldStage& stage, const cCharaBase& chara, int x1, int y1, int x2, int y2);
// The line along one edge of the character (cProbeMemo::Edge), as the probes
// search it: the same cell as FindBlockOnLine on that line. The character
// keeps the result for a search of the same line over the same grid epoch.
int FindEdgeCell(const cWorldStage& stage, const cCharaBase& chara, int edge);
int FindStandingCell(const cWorldStage& stage, const cCharaBase& chara);
// Corners of a rectangle in cell coordinates.
int FindBlockAtCorners(const cWorldStage& stage, int left, int top, int right, int bottom, int force);

// The probes of one edge: 0, or 2 when the character must die.
int ProbeBlockLeft(cWorldStage& stage, cCharaBase& chara);
int ProbeBlockRight(cWorldStage& stage, cCharaBase& chara);
int ProbeBlockAbove(cWorldStage& stage, cCharaBase& chara);
int ProbeBlockBelow(cWorldStage& stage, cCharaBase& chara);

// The passes after the horizontal and the vertical move: 0 or 2.
int CollideBlocksX(cWorldStage& stage, cCharaBase& chara);
int CollideBlocksY(cWorldStage& stage, cCharaBase& chara);
// The re-checks after the block-character collision: 0 or 2.
int RecheckBlocksX(cWorldStage& stage, cCharaBase& chara);
int RecheckBlocksY(cWorldStage& stage, cCharaBase& chara);

// The player's screen clamps while the scroll runs by itself or the player
// flies; KeepInScreenY gives 2 when a walking player was pushed out at the
// bottom of the screen.
void KeepInScreenX(cWorldStage& stage, cCharaBase& chara);
int KeepInScreenY(cWorldStage& stage, cCharaBase& chara);

// 1 when the character's place is taken by a solid cell at a corner of its
// cell rectangle or by a block character.
int IsPlaceBlocked(cWorldStage& stage, const cCharaBase& chara);
// The fall after a timed block action or a block item ends.
void SettleAfterBlockAction(cWorldStage& stage, cCharaBase& chara);
