// The animation previews of the anime pages: one 32 x 32 character cell,
// either moving through the preview player's looping sequence or still.
#pragma once

#include <cstdint>

#include "engine/anime/anime_seq.h"

class cCtrlPicture;
class cEdAnime;

// Ticks of one tenth of a second at 60 ticks per second.
constexpr int kTicksPerTenth = 6;

// Gives the player one sequence of the animation's patterns (frame, display
// time x 6 ticks) followed by the loop step, starting at step 0. An
// animation without patterns leaves the player empty. The number of pattern
// steps.
int BuildPreviewSequence(const cEdAnime& anime, cAnimeSeq& player);

// The player's frame after one tick (step != 0) or its current frame; 0 when
// the player holds no sequence.
std::int32_t PreviewPlayerFrame(cAnimeSeq& player, int step);

// Fills the picture with colour 0 and paints graphic `number` of `source`
// at `frame` as a default character facing left, then shows it. Nothing
// when the picture has no drawing surface.
void DrawCellPreview(cCtrlPicture& picture, int source, int number, int frame);
