// Page "ワールドチップ": the world map's chip types, from entry 0, each with a
// name, the number of its picture on the world-map chip sheet (shown beside
// it) and whether the player may not move onto it. Committing numbers the
// chips by their position.
#pragma once

#include "editor/database/database_page.h"
#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "engine/window/ctrl_picture.h"
#include "game/records/world_map.h"

class cWorldChipPage : public cDatabaseTablePage<cEdWorldChip> {
public:
    static constexpr WORD kDialog = 283;
    enum : WORD { kList = 1486, kName = 1002, kGraphic = 1488, kGraphicSpin = 1489, kImpassable = 1487, kPreview = 1070 };
    // Chip pictures 0..74: 5 cells a row of 32 x 32 dots.
    static constexpr int kLastGraphic = 74;

    cWorldChipPage(WORD dialogId, cWindow* parent, cWindowGroup* group);
    ~cWorldChipPage() override;

    // The chip whose number edit 1488 shows, on colour 0.
    void OnPaint() override;
    void Commit() override;

    CtrlVector<cCtrlText> texts;
    CtrlVector<cCtrlEditVal<int>> ints;
    CtrlVector<cCtrlCheck<int>> checks;
    cCtrlPicture preview;

protected:
    void AttachControls() override;
    void OnPageButton(WPARAM wParam, LPARAM lParam) override;
};

void RegisterWorldChipTemplate();
