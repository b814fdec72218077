#include "engine/window/mem_dc.h"

namespace {

void ReleaseContext(HDC& dc, HBITMAP& bitmap, HGDIOBJ& old, int& present) {
    if (!present) return;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    dc = nullptr;
    bitmap = nullptr;
    old = nullptr;
    present = 0;
}

}  // namespace

void cMemDC::ReleaseObject() {
    if (!hObject) return;
    SelectObject(hDC, hOldObject);
    DeleteObject(hObject);
    hObject = nullptr;
    hOldObject = nullptr;
}

void cMemDC::Release() {
    ReleaseContext(hDC, hBitmap, hOldBitmap, imagePresent);
    ReleaseContext(hMaskDC, hMaskBitmap, hOldMaskBitmap, maskPresent);
}

void cMemDC::Destroy() {
    ReleaseObject();
    Release();
    if (hFont) DeleteObject(hFont);
    hFont = nullptr;
}
