// Collision of characters with block characters: characters stop at their
// sides, hit their undersides, stand on them and are carried along, are
// pushed by them and die when squeezed. The stage's block characters are
// read through cWorldStage::BlockCharas or ForEachChara; the player is never
// a block character here.
#pragma once

#include <cstdint>
#include <vector>

class cCharaBase;
class cWorldStage;

// The block characters that collide with the character, in list order:
// alive, shown, not the player and not the character itself. Taken from the
// stage's block-character list when it keeps one, else from every character.
std::vector<cCharaBase*> CollidingBlockCharas(cWorldStage& stage, const cCharaBase& chara);
// Resolves the character against every block character: 0, or 2 when it dies.
int MoveAndCollide(cWorldStage& stage, cCharaBase& chara);
// Snaps the character out of the block characters on the other axis.
void ResolveOnOtherAxis(cWorldStage& stage, cCharaBase& chara, bool vertical);
// Carries a riding character along with its block character; 0.
int RideBlockChara(cWorldStage& stage, cCharaBase& chara);
// 1 when the ridden block character lies within 5 dots under the feet.
int IsOnRiddenBlockChara(cWorldStage& stage, cCharaBase& chara);
// The first block character within 5 dots under the feet, or none.
cCharaBase* FindBlockCharaUnderFeet(cWorldStage& stage, cCharaBase& chara);
// 1 when block characters cover the four corners of the character, each at
// its current or its start rectangle.
int IsEnclosedByBlockCharas(cWorldStage& stage, cCharaBase& chara, double left, double top, double right,
                            double bottom);
// 1 when a block character other than the owner and the one with skipKey
// overlaps the rectangle.
int OverlapsOtherBlockChara(cWorldStage& stage, double left, double top, double right, double bottom,
                            const cCharaBase& owner, std::int32_t skipKey);
