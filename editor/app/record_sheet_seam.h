// How the stage editor opens the database window and the record data
// sheets, which live in a layer above the stage editor's own windows. The
// database editor installs its opener at start-up; until then the commands
// that would open them only beep.
#pragma once

#include "engine/window/dialog.h"

class cStageEditorWindow;

enum class RecordSheet {
    kDatabase = 0,  // the database window
    kBlockData,     // the block data sheet
    kCharaData,     // the character data sheet
    kItemData,      // the item data sheet
};

class RecordSheetOpener {
public:
    virtual ~RecordSheetOpener() = default;
    // Opens the sheet modeless over the owner with the window group, which
    // the caller has hidden and disabled; when it closes it calls the owner's
    // after-edit hook. False when it could not be opened.
    virtual bool Open(RecordSheet sheet, cStageEditorWindow& owner, cWindowGroup& group) = 0;
    // The open database window's tick (animation pages); nothing without one.
    virtual void Tick() {}
    // Repaints the current page of the record sheet of the kind (0 block,
    // 1 character, 2 item) when one is open on an entry of that palette
    // (isStage: the stage's, else the common palette); nothing otherwise.
    virtual void RepaintPaletteSheet(int /*isStage*/, int /*kind*/) {}
    // True while a shown page moves at 60 ticks a second.
    virtual bool Animating() { return false; }
    // Deletes whatever sheets are still open (the stage window is going).
    virtual void CloseAll() {}
};

// Installs the opener (null: none); the caller keeps it alive.
void InstallRecordSheetOpener(RecordSheetOpener* opener);
RecordSheetOpener* InstalledRecordSheetOpener();

// Opens a sheet through the installed opener: the group is hidden and
// disabled first and shown again if the sheet could not be opened. Without
// an opener: a beep, the group untouched, false.
bool OpenRecordSheet(RecordSheet sheet, cStageEditorWindow& owner, cWindowGroup& group);
