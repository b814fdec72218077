// Resources of the world-map editor and its windows in code: the editor's
// dialog 152 with menu 155, popup menu 163 and tool bar; the map-chip
// palette 154; the event palette 158; the event dialog 161; the settings
// dialog 153; and their item and command ids.
#pragma once

#include <vector>

#include "engine/window/window.h"

namespace world_map {

constexpr WORD kEditorDialogId = 152;
constexpr WORD kSettingsDialogId = 153;
constexpr WORD kChipPaletteDialogId = 154;
constexpr WORD kEventPaletteDialogId = 158;
constexpr WORD kEventDialogId = 161;
constexpr WORD kMenuId = 155;
constexpr WORD kPopupMenuId = 163;
constexpr WORD kAccelId = 105;
constexpr WORD kToolBarId = 124;
constexpr WORD kStatusBarId = 1;
constexpr WORD kDrawAreaId = 1006;
constexpr WORD kHScrollId = 1008;
constexpr WORD kVScrollId = 1009;

enum Command : WORD {
    kCmdSaveKey = 40005,
    kCmdRedoKey = 40010,
    kCmdUndoKey = 40011,
    kCmdSave = 40015,
    kCmdNewEvent = 40028,
    kCmdCut = 40038,
    kCmdCopy = 40039,
    kCmdPaste = 40040,
    kCmdDelete = 40043,
    kCmdEventMode = 40050,
    kCmdUndo = 40052,
    kCmdRedo = 40053,
    kCmdExit = 40055,
    kCmdSettings = 40056,
    kCmdClearChips = 40066,
    kCmdClearEvents = 40068,
    kCmdChipButton = 40071,
    kCmdEventButton = 40072,
    kCmdChipMode = 40073,
    // Space in accelerator table 105; it stands for the key here.
    kCmdSpaceKey = 40163,
    kCmdEdit = 50059,
};

// Event palette items.
enum EventPaletteItem : WORD {
    kIdEditBeforePlacing = 1035,
    kIdAutoNumber = 1036,
    kIdEditWhenPlaced = 1037,
    kIdTemplateGroup = 1053,
    kIdInsert = 1066,
    kIdDelete = 1067,
    kIdEditTemplate = 1226,
    kIdTemplateList = 1241,
    kIdTemplateCount = 11071,
    kCmdListNewInsert = 40042,
};

// Event dialog items.
enum EventDialogItem : WORD {
    kIdEventName = 1002,
    kIdPicture = 1032,
    kIdType = 1033,
    kIdPassUncleared = 1036,
    kIdPlayAfterClear = 1037,
    kIdVariation = 1038,
    kIdPageInsert = 1066,
    kIdPageDelete = 1067,
    kIdPreview = 1070,
    kIdCondWorld = 1242,
    kIdCondWorldSpin = 1243,
    kIdGameClear = 1244,
    kIdWorldNumber = 1245,
    kIdWorldNumberSpin = 1246,
    kIdStartStage = 1247,
    kIdBrowseStage = 1248,
    kIdCondVar = 1249,
    kIdRenameCondVar = 1250,
    kIdCondValue = 1251,
    kIdCondValueSpin = 1252,
    kIdCompare = 1253,
    kIdPageList = 1254,
    kIdWorldName = 1255,
    kIdScore = 1256,
    kIdScoreSpin = 1257,
    kIdVariationVar = 1258,
    kIdRenameVariationVar = 1259,
    kIdVariationValue = 1260,
    kIdVariationValueSpin = 1261,
};

// Settings dialog items.
enum SettingsItem : WORD {
    kIdWidth = 11210,
    kIdWidthSpin = 11212,
    kIdHeight = 11211,
    kIdHeightSpin = 11166,
    kIdStartX = 1213,
    kIdStartXSpin = 1214,
    kIdStartY = 1215,
    kIdStartYSpin = 1216,
    kIdBackColour = 1257,
    kIdBackColourSpin = 1258,
    kIdColourPreview = 1259,
    kIdUseBackImage = 1035,
    kIdBackImage = 1255,
    kIdBrowseBackImage = 1256,
};

// The tool bar: save, undo and redo over the standard images, then the two
// palette buttons over "e_bmp\ToolBar_WorldPalette.bmp".
const std::vector<ToolbarButton>& FileButtons();
const std::vector<ToolbarButton>& PaletteButtons();
extern const char* const kPaletteButtonBitmap;

// Registers every template and menu (once).
void RegisterResources();

}  // namespace world_map
