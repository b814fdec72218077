// Pictures that only the editor reads: the conversion colour table and the
// tool-bar images (16 x 15 each, side by side, on the button face grey).
#pragma once

#include <vector>

#include "tools/demo_builder/demo_pictures.h"

namespace demo {

// Size of one tool-bar image.
constexpr int kToolImageWidth = 16;
constexpr int kToolImageHeight = 15;

// "bmp/plt/Palette2.bmp", "e_bmp/ToolBar_Palette.bmp" (block, character and
// item palette), "e_bmp/ToolBar_TestPlay.bmp" (test play of the stage and of
// the whole game), "e_bmp/ToolBar_Pen.bmp" (the palettes' five pens),
// "e_bmp/ToolBar_PltEdit.bmp" (the two right-click modes) and
// "e_bmp/ToolBar_WorldPalette.bmp" (map chip and event palettes).
std::vector<NamedPicture> EditorPictures();

}  // namespace demo
