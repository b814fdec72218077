// The editor's process-wide objects: the loaded project, the pictures the
// stage view and the palettes draw from, the editor's settings and the flags
// of the running program. Everything here lives on the UI thread.
//
// Defined elsewhere and shared with the game's records: the open stage
// (CurrentStage), the common palette (CommonPalette), the world map
// (WorldMap), the database (Database), the project options (PrjOption), the
// stage loading thread (thLoad), the stop flag (StopFlag), the test-play
// flag (TestPlayFlag) and the dialog scale (DialogSheetScaleX/Y).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/dialogs/sound_preview.h"
#include "editor/model/edit_config.h"
#include "editor/model/prj_option.h"
#include "engine/anime/anime_seq.h"
#include "engine/anime/menu_cursor.h"
#include "engine/core/log.h"
#include "engine/sound/bgm_manager.h"
#include "engine/window/dialog.h"
#include "engine/window/mem_dc.h"
#include "game/records/database.h"
#include "game/records/palette_data.h"
#include "game/records/stage_data.h"
#include "game/records/system_data.h"
#include "game/records/world_map.h"

class cStageEditorWindow;

// The editor's version, written to the report log and compared with the
// data version of stored files.
constexpr const char* kEditorVersion = "921";

// The standard pictures: the sheets of the project's "bmp" folder and the
// pictures composed from them, in slot order.
enum StdPicture {
    kPicBack = 0,         // the stage's first background (may be empty)
    kPicBlock = 1,
    kPicChara1 = 2,       // Character1..8 at 2, 4, .. 16
    kPicChara1Cells = 3,  // the same sheets with 32-pixel mirrored cells at 3, 5, .. 17
    kPicItem = 18,
    kPicItemMini = 19,
    kPicShot = 20,
    kPicShotCells = 21,
    kPicMark = 22,
    kPicWorldBack = 23,   // the world map's background (may be empty)
    kPicWorldMapChip = 24,
    kPicWorldEvent = 25,
    kPicSymbol = 26,
    kPicAccessory = 27,
    kPicBlockStrip = 28,  // composed: blocks
    kPicCharaStrip = 29,  // composed: first column of each character sheet
    kPicItemStrip = 30,   // composed: items
    kPicShotStrip = 31,   // composed: shots
    kPicMarkStrip = 32,   // composed: marks
    kStdPictureCount = 33,
};

// The picture slot of character sheet n (1..8), plain or with mirrored cells.
constexpr int CharaSheetSlot(int n, bool cells) { return kPicChara1 + 2 * (n - 1) + (cells ? 1 : 0); }

// The 33 standard pictures and the load parameters each was loaded with
// (the name actually used is written back into the parameters).
extern cMemDC StdPictures[kStdPictureCount];
extern BitmapLoadParams StdPictureTable[kStdPictureCount];

// The two pictures of every entry of the database's special character
// bitmap table: entry i at 2i (plain) and 2i + 1 (mirrored cells).
class cCharaBitmaps {
public:
    // Releases every picture and makes room for n of them (all empty).
    void Reset(std::size_t n);
    std::size_t Size() const { return pictures_.size(); }
    // The picture at index, null past the end.
    cMemDC* At(std::size_t index) const {
        return index < pictures_.size() ? pictures_[index].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<cMemDC>> pictures_;
};
extern cCharaBitmaps CharaBitmaps;

// The names of the common variables ("data\GValInfo.dat"), 1000 entries
// once the project is loaded.
extern std::vector<cEdValInfo> GValInfo;

// The project's system data ("data\System.dat").
extern cSystemData SystemData;

// The editor's settings ("e_data\EditConfig.dat") and the measured dialog
// scale ("e_data\SheetSize.dat").
extern cEditConfig EditConfig;
extern cSheetSize SheetSize;

// The cursor stack of the stage and world-map views.
extern cMenuCursor EditorCursor;

// The window manager: the editor windows with their accelerator tables and
// the modeless sheets they own.
extern cWindowGroup WindowManager;

// Sound and music of the previews.
extern cAnimeSeq AnimeSeq;
extern cBgmManager BgmManager;
extern cSoundPreview SoundPreview;

// The folder that was current at start-up.
extern std::string StartFolder;

// The stage editor window; null until start-up has made it.
extern cStageEditorWindow* StageWindow;
// The hidden application window.
extern HWND AppWindowHandle;
// Non-zero while the editor is the active application; the loop idles
// only then.
extern int ActiveFlag;
// Set when the editor is restored from a minimise; the next idle tick gives
// the focus back.
extern int FocusRestoreFlag;
// Set as the last step of a successful start-up; the shut-down saves the
// settings only then.
extern bool StartupComplete;
// timeGetTime of the last test-play start.
extern unsigned TestPlayStart;
// The last frames-per-second value and the number of idle ticks so far.
extern int FramesPerSecond;
extern int IdleTickCount;

// Every process-wide object back to its state at program start (tests).
void ResetEditorProject();
