// Where the stage editor's palettes, its group strip and the world-map
// palettes open when no place of theirs is stored: from the outer
// rectangles (frames included) of the windows they open beside.
#pragma once

#include "platform/win/window_core.h"

namespace window_places {

// Right of the stage window, 8 apart, 8 below its top.
POINT CommonPalette(const RECT& stage);
// In the same column, right under the common palette of its kind (the
// stage window's top, the common palette's height and 8).
POINT StagePalette(const RECT& stage, const RECT& common);
// 8 right of the stage window's left edge, right above the stage window when
// the strip fits there in the work area, else right under it.
POINT GroupStrip(const RECT& stage, SIZE strip, const RECT& work);
// Right of the map window, 10 below its top.
POINT MapPalette(const RECT& map);

}  // namespace window_places
