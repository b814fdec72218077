// The graphic chooser "グラフィック": one of the five chooser images (256 x 480
// pixels in 32 x 32 cells, numbered down each column, then column by column)
// shown in a small modal window; a click on a cell chooses it. The cell under
// the mouse is framed in white.
#pragma once

#include <cstdint>

#include "editor/dialogs/ed_dialog.h"
#include "engine/window/ctrl_picture.h"

constexpr WORD kIdGraphicChooser = 276;
constexpr WORD kIdDrawArea = 1006;

// Chooser image kinds: blocks, characters, items, shots, marks.
enum GraphicKind { kGraphicBlock = 0, kGraphicChara, kGraphicItem, kGraphicShot, kGraphicMark, kGraphicKindCount };

// The cell at a pixel of the chooser image (-1 outside it), and a cell's
// top-left pixel.
int GraphicCellAt(int x, int y);
POINT GraphicCellOrigin(int cell);

// Binds a window's drawing-area picture to its dialog item (an off-screen
// image of the given pixel size) and lists it among the window's controls.
void AttachDrawArea(cDialog* window, cCtrlPicture* picture, WORD item, int width, int height);

class cGraphicChooser : public cEdDialog {
public:
    cGraphicChooser(std::int16_t* result, int imageKind, cDialog* parent, cWindowGroup* group, cCtrl* ownerCtrl);
    ~cGraphicChooser() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The chooser image and the frame of the cell under the mouse.
    void OnPaint() override;
    void DrawCursor();

    std::int16_t* result;
    int imageKind;
    int cell = 0;
    cCtrlPicture area;
};

// Runs the chooser on image kind 0..4: 1 with the chosen cell written
// through result, 0 when the window was closed (result untouched).
int ChooseGraphic(std::int16_t* result, int imageKind, cDialog* parent, cCtrl* ownerCtrl);
// The same for a record's graphic source: sources 1, 2 and 3 show characters,
// items and shots, any other blocks; source 4 (special bitmap) gives 0 at
// once without a window.
int ChooseGraphicOfSource(std::int16_t* result, int source, cDialog* parent, cCtrl* ownerCtrl);

// The template of the chooser (registered once).
void RegisterGraphicChooserTemplate();
