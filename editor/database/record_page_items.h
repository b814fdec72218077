// The dialog-template frame of the record data sheets' pages: the hidden
// drawing area and the stepping controls "←", "→" and "No.999".
#pragma once

#include "editor/database/page_items.h"

namespace page_items {

// A page of the given size (dialog units) with the frame items; the
// stepping controls sit at (x, y).
platform::DialogTemplate RecordPageTemplate(WORD id, const char* caption, short cx, short cy, short stepX,
                                            short stepY);

}  // namespace page_items
