// The pictures of the demo: the palette picture and every picture under
// bmp\ that the game player's picture list names, drawn as pixel art.
#pragma once

#include <string>
#include <vector>

#include "tools/demo_builder/pixel_art.h"

namespace demo {

// Cells of the block sheet (32 x 32, 15 a column).
enum BlockCell { kCellGround = 1, kCellBrick = 2, kCellQuestion = 3, kCellSpikes = 4, kCellGoalFlag = 5, kCellUsed = 6 };
// Rows of the first character sheet, which are the characters' graphic
// numbers: one character a row of 32 x 32 animation columns.
enum CharaRow { kRowHero = 1, kRowWalker = 2, kRowHopper = 3, kRowShooter = 4, kRowSign = 5 };
// Cells of the item sheet.
enum ItemCell { kItemCoin = 1, kItemHeart = 2, kItemGoal = 3 };

struct NamedPicture {
    std::string path;  // relative, with '/' separators
    Picture picture;
};

// Every picture of the demo project, the palette picture first.
std::vector<NamedPicture> DemoPictures();

}  // namespace demo
