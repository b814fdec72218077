#include "engine/window/ctrl_picture.h"

#include <memory>

#include "engine/window/dialog.h"
#include "platform/win/dialog.h"
#include "platform/win/frame_view.h"

cCtrlPicture::~cCtrlPicture() {
    if (windowDC) ReleaseDC(hWnd, windowDC);
    image.Destroy();
}

void cCtrlPicture::SetParam(Param& p, WORD item, int w, int h, int x, int y) {
    p.id = item;
    p.width = w;
    p.height = h;
    p.x = x;
    p.y = y;
}

cCtrlPicture* cCtrlPicture::AttachSurface(cDialog* owner, WORD item, int width, int height) {
    auto* area = new cCtrlPicture;
    Param p;
    SetParam(p, item, width, height, -1, -1);
    area->Attach(owner, p);
    delete owner->picture;
    owner->picture = area;
    return area;
}

void cCtrlPicture::Attach(cDialog* owner, const Param& p) {
    Init(owner, p.id);
    if (windowDC) ReleaseDC(hWnd, windowDC);
    windowDC = hWnd ? GetDC(hWnd) : nullptr;
    if (p.width != 0 && p.height != 0) {
        // Resized in place: its top-left corner in the dialog's client area.
        RECT r;
        POINT at{0, 0};
        if (GetWindowRect(hWnd, &r)) {
            at = POINT{r.left, r.top};
            ScreenToClient(hDlg, &at);
        }
        SetWindowPos(hWnd, nullptr, at.x, at.y, p.width, p.height, SWP_NOZORDER);
        drawRect = RECT{0, 0, p.width, p.height};
    } else {
        drawRect = RECT{};
        if (hWnd) GetClientRect(hWnd, &drawRect);
    }
    if (p.x != -1 && p.y != -1) {
        RECT base{4, 8, 0, 0};
        MapDialogRect(hDlg, &base);
        Move(p.x * base.left / 4, p.y * base.top / 8);
    }
    image.Release();
    image.Create(drawRect.right - drawRect.left, drawRect.bottom - drawRect.top, 32, 0);
}

void cCtrlPicture::Show() {
    if (!hWnd || !image.Valid()) return;
    auto frame = std::make_shared<platform::Frame>();
    frame->width = image.Width();
    frame->height = image.Height();
    frame->pixels = image.ToRgb();
    platform::PresentFrame(hWnd, frame);
}
