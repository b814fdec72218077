// The opener of the database window behind the stage editor's command
// "データベース(&D)" and of the three record data sheets, installed at
// editor start-up. A record sheet is opened on what the caller put in the
// stage edit state (mode, the record, the palette entry), read here once
// and handed to the sheet.
#pragma once

#include "editor/app/record_sheet_seam.h"

class cDatabaseWindow;
class cBlockDataWindow;
class cCharaDataSheet;
class cItemDataSheet;

class cDatabaseOpener : public RecordSheetOpener {
public:
    // Builds a new window of the kind every time (one still held in its
    // slot is deleted first).
    bool Open(RecordSheet sheet, cStageEditorWindow& owner, cWindowGroup& group) override;
    void Tick() override;
    void RepaintPaletteSheet(int isStage, int kind) override;
    bool Animating() override;
    void CloseAll() override;

    // The slots of the open windows (null when closed).
    cDatabaseWindow* window = nullptr;
    cBlockDataWindow* blockSheet = nullptr;
    cCharaDataSheet* charaSheet = nullptr;
    cItemDataSheet* itemSheet = nullptr;

private:
    bool OpenDatabase(cStageEditorWindow& owner, cWindowGroup& group);
};

// Installs the editor's one opener.
void InstallDatabaseOpener();
