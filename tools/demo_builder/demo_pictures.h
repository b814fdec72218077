// The pictures of the demo: the palette picture and every picture under
// bmp\ that the game player's picture list names, drawn as pixel art.
#pragma once

#include <string>
#include <vector>

#include "tools/demo_builder/pixel_art.h"

namespace demo {

// Cells of the block sheet (32 x 32, 16 a row).
enum BlockCell { kCellGround = 1, kCellBrick = 2, kCellQuestion = 3, kCellSpikes = 4, kCellGoalFlag = 5, kCellUsed = 6 };
// Rows of the character sheet: one character a row of 32 x 32 frames.
enum CharaRow { kRowHero = 0, kRowWalker = 1, kRowHopper = 2, kRowShooter = 3, kRowSign = 4 };
// Cells of the item sheet.
enum ItemCell { kItemCoin = 1, kItemHeart = 2, kItemGoal = 3 };

struct NamedPicture {
    std::string path;  // relative, with '/' separators
    Picture picture;
};

// Every picture of the demo project, the palette picture first.
std::vector<NamedPicture> DemoPictures();

}  // namespace demo
