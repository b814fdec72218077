// Resources of the palette windows (dialog 103, menus 168 and 179, the tool
// bar), of the character group strip (dialog 271) and of the data move
// dialog (dialog 138), in code.
#pragma once

#include <vector>

#include "engine/window/window.h"

namespace palette_window {

constexpr WORD kPaletteDialogId = 103;
constexpr WORD kGroupStripDialogId = 271;
constexpr WORD kDataMoveDialogId = 138;
constexpr WORD kPaletteMenuId = 168;
constexpr WORD kEntryMenuId = 179;
constexpr WORD kAccelId = 105;
constexpr WORD kToolBarId = 122;
constexpr WORD kStatusBarId = 1;
constexpr WORD kDrawAreaId = 1006;
constexpr WORD kHScrollId = 1008;
constexpr WORD kVScrollId = 1009;

enum Command : WORD {
    kCmdPenNormal = 40044,
    kCmdPenLine = 40045,
    kCmdPenRect = 40046,
    kCmdPenFill = 40047,
    kCmdPenParam = 40087,
    kCmdChangeCount = 40088,
    kCmdMoveData = 40089,
    kCmdRightEdit = 40139,
    kCmdRightMenu = 40140,
    kCmdEntryEdit = 40141,
    kCmdEntryCut = 40142,
    kCmdEntryCopy = 40143,
    kCmdEntryPaste = 40144,
    kCmdEntryDelete = 40145,
    kCmdEntryNew = 40146,
    kCmdEntryInsertCopy = 40147,
    kCmdEntryCopyAtEnd = 40151,
    kCmdEntryNewAtEnd = 40152,
};

// The pen buttons in pen-tool order, and the right-click buttons in mode
// order.
constexpr WORD kPenButtons[5] = {kCmdPenNormal, kCmdPenLine, kCmdPenRect, kCmdPenFill, kCmdPenParam};
constexpr WORD kRightClickButtons[2] = {kCmdRightEdit, kCmdRightMenu};

// The commands forwarded to the stage window unchanged: new, open, save,
// test play, redo, undo, whole-game test play.
constexpr WORD kForwardedCommands[7] = {40003, 40004, 40005, 40006, 40010, 40011, 40133};

// Data move dialog items.
constexpr WORD kMoveFirstEdit = 1038;
constexpr WORD kMoveFirstSpin = 1039;
constexpr WORD kMoveLastEdit = 1004;
constexpr WORD kMoveLastSpin = 1012;
constexpr WORD kMoveTargetEdit = 1005;
constexpr WORD kMoveTargetSpin = 1013;
constexpr WORD kMoveModeCombo = 1040;

// The check box item of a character group (0 to 59).
WORD GroupBoxId(int group);

// Pen buttons over "e_bmp\ToolBar_Pen.bmp", right-click buttons over
// "e_bmp\ToolBar_PltEdit.bmp"; tooltips are code page 932.
const std::vector<ToolbarButton>& PenButtons();
const std::vector<ToolbarButton>& RightClickButtons();
extern const char* const kPenButtonBitmap;
extern const char* const kRightClickButtonBitmap;

// Checks the button of mode among buttons on a tool bar and unchecks the
// others, all enabled.
void PressToolButtons(HWND toolBar, const WORD* buttons, int count, int mode);

// Registers the three dialogs and the two menus (once).
void RegisterResources();

}  // namespace palette_window
