// A picture item of a dialog: it keeps the item's device context and an
// off-screen 32-bit image of the item's size that the dialog draws into.
#pragma once

#include <memory>

#include "engine/window/ctrl.h"
#include "engine/window/mem_dc.h"
#include "platform/win/frame_view.h"

class cCtrlPicture : public cCtrl {
public:
    struct Param {
        WORD id = 0;
        int width = 0;   // both non-zero: the item is resized (pixels)
        int height = 0;
        int x = -1;      // both other than -1: the item is moved (dialog units)
        int y = -1;
    };

    cCtrlPicture() { kind = kPicture; }
    ~cCtrlPicture() override;
    static void SetParam(Param& p, WORD item, int width, int height, int x, int y);
    void Attach(cDialog* owner, const Param& p);
    // Makes the owner's picture item its drawing surface of width x height
    // pixels (the owner keeps it as its picture, replacing one it had).
    static cCtrlPicture* AttachSurface(cDialog* owner, WORD item, int width, int height);
    // Shows the image in the item; pixels equal to those the item shows
    // already are not handed over again.
    void Show();
    // True while the item shows the image as it is now: shown since its last
    // change, and the item's frame still the one shown then.
    bool Showing() const;

    HDC windowDC = nullptr;
    cMemDC image;
    RECT drawRect;

private:
    // Two frames used in turn: the one the window does not hold any more is
    // filled again instead of a new one being allocated.
    std::shared_ptr<platform::Frame> frames_[2];
    HWND shownWindow_ = nullptr;
    std::uint64_t shownVersion_ = 0;
    const platform::Frame* shownFrame_ = nullptr;
};
