/*
 * Runs the modal graphic chooser. ChooseGraphic creates a cGraphicChooser, which registers the
 * template and asks for a 256 x 480 client area, and DoModal then drives it. Once OnInitDialog has
 * attached the drawing area and set ready, MsgProc tracks the cell under the mouse and repaints
 * after each message. A click inside the image writes the cell through result and ends with IDOK;
 * closing ends with 0.
 */
#include "editor/dialogs/graphic_chooser.h"

#include <mutex>
#include <new>

#include "editor/dialogs/editor_project.h"

namespace {

// With kRows cells per column, the image holds 8 columns of 15 cells.
constexpr int kCell = 32;
constexpr int kRows = 15;
constexpr int kAreaWidth = 256;
constexpr int kAreaHeight = 480;

// Indexed by GraphicKind, so its order must follow that enum.
const int kKindPicture[kGraphicKindCount] = {kPicBlockStrip, kPicCharaStrip, kPicItemStrip, kPicShotStrip,
                                             kPicMarkStrip};

}  // namespace

int GraphicCellAt(int x, int y) {
    if (x < 0 || y < 0 || x >= kAreaWidth || y >= kAreaHeight) return -1;
    // Cells count down each column first: (70, 40) is column 2, row 1, so cell 2 * 15 + 1 = 31.
    return (x / kCell) * kRows + y / kCell;
}

// The inverse of GraphicCellAt: cell 31 is column 2, row 1, with origin (64, 32).
POINT GraphicCellOrigin(int cell) { return POINT{kCell * (cell / kRows), kCell * (cell % kRows)}; }

void RegisterGraphicChooserTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::DialogTemplate t;
        t.id = kIdGraphicChooser;
        t.caption = "グラフィック";
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        t.cx = 179;
        t.cy = 301;
        t.items = {{"STATIC", "", kIdDrawArea, SS_BITMAP, 0, 0, 179, 301}};
        platform::RegisterDialogTemplate(t);
    });
}

void AttachDrawArea(cDialog* window, cCtrlPicture* picture, WORD item, int width, int height) {
    cCtrlPicture::Param p;
    cCtrlPicture::SetParam(p, item, width, height, -1, -1);
    window->AddCtrl(*picture, p);
}

cGraphicChooser::cGraphicChooser(std::int16_t* target, int kind, cDialog* parent, cWindowGroup* group,
                                 cCtrl* ownerCtrl)
    : cEdDialog(kIdGraphicChooser, parent, 1, group, ownerCtrl, 1), result(target), imageKind(kind) {
    RegisterGraphicChooserTemplate();
    clientRequest.cx = kAreaWidth;
    clientRequest.cy = kAreaHeight;
    DialogClass<cGraphicChooser>::Attach(this);
}

cGraphicChooser::~cGraphicChooser() { DialogClass<cGraphicChooser>::Detach(this); }

void cGraphicChooser::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cEdDialog::OnInitDialog(wParam, lParam);
    AttachDrawArea(this, &area, kIdDrawArea, kAreaWidth, kAreaHeight);
    area.Move(0, 0);
    LoadControls();
    ready = 1;
}

LRESULT cGraphicChooser::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT r = DefProc(hwnd, msg, wParam, lParam);
    if (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN) {
        // The area lies at 0,0 of the client area: the point is the pixel.
        int at = GraphicCellAt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        // Moving off the image keeps the last cell, so the frame stays where it was.
        if (at >= 0) cell = at;
        // A click off the area chooses nothing.
        if (msg == WM_LBUTTONDOWN && at >= 0) {
            if (result) *result = static_cast<std::int16_t>(at);
            End(IDOK);
            return 1;
        }
    }
    if (msg == WM_CLOSE) {
        End(0);
        return 1;
    }
    // ready stops painting from starting before the area is attached; handled clicks and closes
    // return above and skip the repaint.
    if (ready && IsWindow(hwnd)) OnPaint();
    return r;
}

void cGraphicChooser::OnPaint() {
    if (!area.image.Valid()) return;
    // Clearing first leaves a black image when the kind is out of range.
    area.image.Fill(0);
    if (imageKind < 0 || imageKind >= kGraphicKindCount) return;
    const cMemDC& source = StdPictures[kKindPicture[imageKind]];
    area.image.Draw(0, 0, kAreaWidth, kAreaHeight, source, 0, 0, 1);
    DrawCursor();
    area.Show();
}

void cGraphicChooser::DrawCursor() {
    area.image.SetPen(PS_SOLID, 2, RGB(255, 255, 255));
    POINT o = GraphicCellOrigin(cell);
    area.image.Line(o.x, o.y, o.x + kCell, o.y);
    area.image.Line(o.x + kCell, o.y, o.x + kCell, o.y + kCell);
    area.image.Line(o.x + kCell, o.y + kCell, o.x, o.y + kCell);
    area.image.Line(o.x, o.y + kCell, o.x, o.y);
}

int ChooseGraphic(std::int16_t* result, int imageKind, cDialog* parent, cCtrl* ownerCtrl) {
    auto* chooser = new (std::nothrow) cGraphicChooser(result, imageKind, parent, &WindowManager, ownerCtrl);
    if (!chooser) {
        MemoryErrorQuit();
        return 0;
    }
    INT_PTR r = chooser->DoModal(0);
    delete chooser;
    return r == IDOK ? 1 : 0;
}

int ChooseGraphicOfSource(std::int16_t* result, int source, cDialog* parent, cCtrl* ownerCtrl) {
    if (source == 4) return 0;
    // Sources 1 to 3 equal kGraphicChara, kGraphicItem and kGraphicShot, so they pass through
    // unchanged; marks are never chosen from here.
    int kind = source >= 1 && source <= 3 ? source : kGraphicBlock;
    return ChooseGraphic(result, kind, parent, ownerCtrl);
}
