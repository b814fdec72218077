// The stage editor window's resources in code: dialog 104, menu 128,
// accelerator table 105, the tool bar's button groups, and the command ids.
#pragma once

#include <vector>

#include "engine/window/window.h"

namespace stage_editor {

constexpr WORD kDialogId = 104;
constexpr WORD kMenuId = 128;
constexpr WORD kAccelId = 105;
constexpr WORD kSmallIconId = 103;
constexpr WORD kToolBarId = 124;
constexpr WORD kStatusBarId = 1;
constexpr WORD kDrawAreaId = 1006;
constexpr WORD kHScrollId = 1008;
constexpr WORD kVScrollId = 1009;

// Commands (menu items, buttons and accelerators).
enum Command : WORD {
    kCmdListCopy = 40001,
    kCmdListInsert = 40002,
    kCmdNewKey = 40003,
    kCmdOpenKey = 40004,
    kCmdSaveKey = 40005,
    kCmdTestPlayKey = 40006,
    kCmdListPaste = 40007,
    kCmdListDelete = 40008,
    kCmdListCut = 40009,
    kCmdRedoKey = 40010,
    kCmdUndoKey = 40011,
    kCmdStageSettings = 40013,
    kCmdBlockLayerButton = 40048,
    kCmdCharaLayerButton = 40049,
    kCmdItemLayerButton = 40050,
    kCmdUndo = 40052,
    kCmdRedo = 40053,
    kCmdBlockLayer = 40054,
    kCmdCharaLayer = 40055,
    kCmdItemLayer = 40056,
    kCmdClearBlocks = 40057,
    kCmdClearCharas = 40058,
    kCmdClearItems = 40059,
    kCmdTestPlay = 40060,
    kCmdBitmapTool = 40061,
    kCmdProjectOptions = 40062,
    kCmdDatabase = 40063,
    kCmdWorldMap = 40064,
    kCmdOpen = 40074,
    kCmdSaveAs = 40076,
    kCmdSave = 40077,
    kCmdNew = 40079,
    kCmdTestPlayButton = 40081,
    kCmdLoadStagePalette = 40083,
    kCmdSaveStagePalette = 40084,
    kCmdStageOptions = 40085,
    kCmdEditOptions = 40086,
    kCmdSystemSettings = 40122,
    kCmdSaveCommonPalette = 40129,
    kCmdCloseStage = 40130,
    kCmdGameTestPlay = 40131,
    kCmdGameTestPlayKey = 40133,
    kCmdGameTestPlayButton = 40134,
    kCmdShowCommonPalettes = 40148,
    kCmdShowStagePalettes = 40149,
    kCmdShowGroupStrip = 40150,
    kCmdClearAll = 40161,
    kCmdRangeKey = 40162,
    kCmdSpaceKey = 40163,
    kCmdTestPlayF5 = 40165,
};

// Menu items enabled always, and only while a stage is open.
extern const std::vector<WORD> kAlwaysMenuItems;
extern const std::vector<WORD> kStageMenuItems;
// Tool bar buttons enabled always, and only while a stage is open.
extern const std::vector<WORD> kAlwaysButtons;
extern const std::vector<WORD> kStageButtons;

// The three button groups: standard images, the layer buttons over
// "e_bmp\ToolBar_Palette.bmp", the test-play buttons over
// "e_bmp\ToolBar_TestPlay.bmp".
// Tooltips are code page 932.
const std::vector<ToolbarButton>& FileButtons();
const std::vector<ToolbarButton>& LayerButtons();
const std::vector<ToolbarButton>& TestPlayButtons();
extern const char* const kLayerButtonBitmap;
extern const char* const kTestPlayButtonBitmap;

// Registers dialog 104, menu 128 and accelerator table 105 (again, harmlessly).
void RegisterResources();

}  // namespace stage_editor
