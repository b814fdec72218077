/*
 * Gives default window positions as fixed offsets from outer rectangles; only the group strip
 * consults the work area, going above the stage window when it fits there and below it otherwise.
 */
#include "editor/app/window_places.h"

namespace window_places {

POINT CommonPalette(const RECT& stage) { return POINT{stage.right + 8, stage.top + 8}; }

POINT StagePalette(const RECT& stage, const RECT& common) {
    return POINT{stage.right + 8, stage.top + (common.bottom - common.top) + 8};
}

POINT GroupStrip(const RECT& stage, SIZE strip, const RECT& work) {
    const LONG above = stage.top - strip.cy;
    if (above >= work.top) return POINT{stage.left + 8, above};
    return POINT{stage.left + 8, stage.bottom};
}

POINT MapPalette(const RECT& map) { return POINT{map.right, map.top + 10}; }

}  // namespace window_places
