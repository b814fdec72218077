// The pictures the game's scenes cut their words, digits, marks and icons
// from, each laid out at the places the scenes cut them.
#pragma once

#include <string>

#include "tools/demo_builder/pixel_art.h"

namespace demo {

// Text in the dot font, centred in the w x h box at (x, y).
void CentredText(Picture& p, int x, int y, int w, int h, const std::string& text, std::uint8_t colour, int scale);

// "bmp\Word.bmp": "STAGE" (0, 0) 128 x 32, "READY" (160, 0) 80 x 32, the
// replay banner (0, 32) 128 x 32, "CLEAR!" (0, 64) 128 x 32, "GAMEOVER"
// (0, 96) 144 x 32, and two rows of 32 x 32 digits 0 to 9 from (0, 128) (the
// area number) and (0, 160) (the time limit).
Picture WordPicture();

// "bmp\GameMode.bmp": title mode m's entry in the 32-dot strip at y = 32 m.
Picture GameModePicture();

// "bmp\Accessory.bmp": the 32-dot cursor (0, 0), the 16-dot cursor (64, 0),
// the edit mark (80, 0), the clear mark (96, 0) 32 x 32; the status icons
// (world score, score, HP, SP, lives) 16 x 16 from (0, 32); the lives icon
// (0, 48) and the new-record mark (16, 48); the world-map marker 32 x 32,
// two steps side by side, facing down (0, 64), up (64, 64), right (0, 96)
// and left (64, 96); the 50 x 16 gauges of HP (x 0) and SP (x 64): the frame
// at y 128, the fill at y 144, the low fill at y 160.
Picture AccessoryPicture();

// "bmp\StatusWindow.bmp": the 640 x 20 bar.
Picture StatusWindowPicture();

// "bmp\Mark.bmp": mark n in the 32 x 32 cell of column n / 15, row n % 15.
Picture MarkPicture();

}  // namespace demo
