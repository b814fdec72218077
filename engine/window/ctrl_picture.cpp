/*
 * Backs a dialog's picture item with an off-screen 32-bit image and hands its pixels to the item's
 * window as shared frames. Attach resizes or moves the item, takes its device context and creates
 * the image at the item's client size. Show copies the image into one of two frames and presents
 * it, skipping the hand-over when the window's latest frame already has the same pixels. Showing
 * compares window, image version and the window's latest frame with what Show recorded. Frames
 * released by destroyed items can go into a mutex-guarded pool, from which Show takes one of
 * fitting size.
 */
#include "engine/window/ctrl_picture.h"

#include <memory>
#include <mutex>
#include <vector>

#include "engine/window/dialog.h"
#include "platform/win/dialog.h"
#include "platform/win/frame_view.h"

namespace {

// Frames of destroyed picture items, kept for the next ones: windows that are
// built again (the palettes on each stage opened) then fill pages already
// touched instead of clearing new ones.
std::mutex g_poolMutex;
std::vector<std::shared_ptr<platform::Frame>> g_pool;
// Cap on the pool, measured by pixel capacity: 48 << 20 bytes, that is 48 MiB.
constexpr std::size_t kPoolBytes = 48u << 20;

// Sums the pooled buffers' capacity in bytes; its only caller, GiveBack, holds g_poolMutex while
// it runs.
std::size_t PoolBytes() {
    std::size_t total = 0;
    for (const auto& f : g_pool) total += f->pixels.capacity() * sizeof(std::uint32_t);
    return total;
}

// Takes a pooled frame with exactly the wanted pixel count, else the smallest larger one; e.g. for
// 100 pixels among sizes 120, 90 and 110, best becomes 0 and then 2, so the 110 frame is taken.
// best equal to g_pool.size() marks none found, and a new empty frame is returned.
std::shared_ptr<platform::Frame> TakeFrame(std::size_t pixels) {
    std::lock_guard<std::mutex> lock(g_poolMutex);
    std::size_t best = g_pool.size();
    for (std::size_t i = 0; i < g_pool.size(); ++i) {
        const std::size_t have = g_pool[i]->pixels.size();
        if (have == pixels) {
            best = i;
            break;
        }
        if (have > pixels && (best == g_pool.size() || have < g_pool[best]->pixels.size())) best = i;
    }
    if (best == g_pool.size()) return std::make_shared<platform::Frame>();
    auto frame = std::move(g_pool[best]);
    g_pool.erase(g_pool.begin() + static_cast<std::ptrdiff_t>(best));
    return frame;
}

// Pools the frame only when this is its last owner, so a frame the window still holds is never
// refilled; a frame that would push the pool past kPoolBytes is dropped. The caller's pointer is
// empty afterwards either way.
void GiveBack(std::shared_ptr<platform::Frame>& frame) {
    if (frame && frame.use_count() == 1) {
        std::lock_guard<std::mutex> lock(g_poolMutex);
        if (PoolBytes() + frame->pixels.capacity() * sizeof(std::uint32_t) <= kPoolBytes)
            g_pool.push_back(std::move(frame));
    }
    frame.reset();
}

}  // namespace

cCtrlPicture::~cCtrlPicture() {
    if (windowDC) ReleaseDC(hWnd, windowDC);
    image.Destroy();
    for (auto& f : frames_) GiveBack(f);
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
    // x and y of -1 leave the item where it is; the previous picture is deleted only after the new
    // one is attached.
    area->Attach(owner, p);
    delete owner->picture;
    owner->picture = area;
    return area;
}

void cCtrlPicture::Attach(cDialog* owner, const Param& p) {
    Init(owner, p.id);
    // A second Attach releases the context taken by the earlier one before getting a new one.
    if (windowDC) ReleaseDC(hWnd, windowDC);
    windowDC = hWnd ? GetDC(hWnd) : nullptr;
    if (p.width != 0 && p.height != 0) {
        // Resized in place: its top-left corner in the dialog's client area.
        RECT r;
        POINT at{0, 0};
        // GetWindowRect gives screen coordinates, while SetWindowPos on a child takes its parent's
        // client coordinates; if the rectangle cannot be read the item goes to 0,0.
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
        // MapDialogRect turns 4 horizontal and 8 vertical dialog units into pixels, so x scales by
        // base.left/4; e.g. base.left 6 and x 10 give 15 pixels.
        RECT base{4, 8, 0, 0};
        MapDialogRect(hDlg, &base);
        Move(p.x * base.left / 4, p.y * base.top / 8);
    }
    image.Release();
    // The image always takes drawRect's size, whichever branch set it.
    image.Create(drawRect.right - drawRect.left, drawRect.bottom - drawRect.top, 32, 0);
}

void cCtrlPicture::Show() {
    if (!hWnd || !image.Valid()) return;
    std::shared_ptr<platform::Frame>* slot = nullptr;
    // A slot is reusable when empty or when only this item owns its frame, so the window no longer
    // holds it.
    for (auto& f : frames_)
        if (!f || f.use_count() == 1) {
            slot = &f;
            break;
        }
    if (!slot) {
        // Both still held by the window thread: this one is let go.
        frames_[0].reset();
        slot = &frames_[0];
    }
    // A reused frame keeps its pixel buffer, which ToRgb fills again.
    if (!*slot) *slot = TakeFrame(static_cast<std::size_t>(image.Width()) * image.Height());
    platform::Frame& frame = **slot;
    frame.width = image.Width();
    frame.height = image.Height();
    image.ToRgb(frame.pixels);
    shownWindow_ = hWnd;
    shownVersion_ = image.Version();
    const std::shared_ptr<const platform::Frame> held = platform::LatestFrame(hWnd);
    // When the window already holds a frame of the same size and pixels, that frame stays shown
    // and Showing compares against it; the refilled frame waits in its slot for the next Show.
    if (held && held.get() != &frame && held->width == frame.width && held->height == frame.height &&
        held->pixels == frame.pixels) {
        shownFrame_ = held.get();
        return;
    }
    shownFrame_ = &frame;
    platform::PresentFrame(hWnd, *slot);
}

bool cCtrlPicture::Showing() const {
    // False after the window changed, the image became invalid or changed since Show; otherwise
    // true only while the window's latest frame is the one recorded.
    if (!hWnd || hWnd != shownWindow_ || !image.Valid() || image.Version() != shownVersion_) return false;
    return platform::LatestFrame(hWnd).get() == shownFrame_;
}
