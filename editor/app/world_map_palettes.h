// The two palettes of the world-map editor: the map-chip palette (chip
// types five to a row; a click makes the clicked chip the 1 x 1 brush) and
// the event palette (the template events with the three placing options;
// the selected template is the event to place).
#pragma once

#include <string>

#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_element.h"
#include "editor/listctrl/ctrl_list.h"
#include "editor/listctrl/list_owner.h"
#include "engine/window/dialog.h"
#include "game/records/world_map.h"

class cWorldMapEditor;

constexpr int kChipPaletteColumns = 5;
constexpr int kChipPaletteDrawnRows = 15;
constexpr COLORREF kChipFrameColour = RGB(127, 0, 255);
constexpr int kChipPaletteBackColour = 53;

class cMapChipPalette : public cDialog {
public:
    cMapChipPalette(cWorldMapEditor& editor, cWindowGroup* group);
    ~cMapChipPalette() override;

    void OnLButtonDown(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // Rows of chip types.
    int Rows() const;
    int ScrollTop() const { return scrollTop_; }
    // The chip number at a point of the view (may be no chip type).
    int ChipAt(int x, int y) const;
    // Makes the chip the selection and the 1 x 1 brush.
    void Select(int chip);
    // "%d : %s" of the selected chip type (code page 932), else empty.
    std::string StatusText() const;

private:
    void FitHeight();
    void UpdateScrollBar();

    cWorldMapEditor& editor_;
    int scrollTop_ = 0;
};

class cEventPalette : public cListDialog {
public:
    cEventPalette(cWorldMapEditor& editor, cWindowGroup* group);
    ~cEventPalette() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnOwnerCommand(WPARAM wParam, LPARAM lParam) override;
    void OnListChanged(cCtrlListBase* changed) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The list's current row becomes the edit state's selection.
    void TakeSelection();
    // Rows built again from the templates, the selection taken over.
    void SyncList();

    void InsertTemplate();
    void EditTemplate();
    void DeleteTemplates();
    void SetTemplateCount();

    cCtrlList<cEdWorldEvent> list;

private:
    cWorldMapEditor& editor_;
    CtrlVector<cCtrlCheck<int>> checks;
};
