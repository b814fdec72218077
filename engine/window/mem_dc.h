// The off-screen drawing buffer of a window: an image context with its
// bitmap, a mask context with its bitmap, a font and an extra pen or brush.
#pragma once

#include "platform/win/gdi.h"

class cMemDC {
public:
    // Puts the replaced object back and deletes the extra one.
    void ReleaseObject();
    // Empties the image and the mask contexts.
    void Release();
    void Destroy();

    HDC hDC = nullptr;
    HBITMAP hBitmap = nullptr;
    HGDIOBJ hOldBitmap = nullptr;
    struct ImageInfo {
        int width = 0;
        int height = 0;
        int bitCount = 0;
        int stride = 0;
    } info;
    int imagePresent = 0;
    RECT rect;
    HFONT hFont = nullptr;
    HDC hMaskDC = nullptr;
    HBITMAP hMaskBitmap = nullptr;
    HGDIOBJ hOldMaskBitmap = nullptr;
    int maskPresent = 0;
    HGDIOBJ hObject = nullptr;
    HGDIOBJ hOldObject = nullptr;
};
