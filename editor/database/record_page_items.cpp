/*
 * Builds the frame template of a record page: a child dialog holding the hidden drawing area and
 * the stepping controls. The stepping controls are placed from stepX and stepY; for example, stepX
 * 4 puts "→" at 26 and the label at 50.
 */
#include "editor/database/record_page_items.h"

namespace page_items {

platform::DialogTemplate RecordPageTemplate(WORD id, const char* caption, short cx, short cy, short stepX,
                                            short stepY) {
    platform::DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.style = WS_CHILD | DS_SETFONT;
    t.cx = cx;
    t.cy = cy;
    t.items = {
        DrawArea(1, 1),
        Button("←", 1021, stepX, stepY, 20),
        Button("→", 1022, static_cast<short>(stepX + 22), stepY, 20),
        Label("No.999", static_cast<short>(stepX + 46), static_cast<short>(stepY + 3), 40, 8, 1023),
    };
    return t;
}

}  // namespace page_items
