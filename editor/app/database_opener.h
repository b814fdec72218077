// The opener of the database window behind the stage editor's command
// "データベース(&D)", installed at editor start-up.
#pragma once

#include "editor/app/record_sheet_seam.h"

class cDatabaseWindow;

class cDatabaseOpener : public RecordSheetOpener {
public:
    // Builds a new database window every time (one still held is deleted);
    // the other sheets are not this opener's and stay closed.
    bool Open(RecordSheet sheet, cStageEditorWindow& owner, cWindowGroup& group) override;
    void Tick() override;
    bool Animating() override;
    void CloseAll() override;

    // The owner's slot of the open window (null when closed).
    cDatabaseWindow* window = nullptr;
};

// Installs the editor's one opener.
void InstallDatabaseOpener();
