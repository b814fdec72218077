// The Qt back end: every window gets a widget that mirrors its state, and
// the widgets' events and signals become the messages the window procedures
// expect. Changes made by the program are pushed into the widgets with their
// signals held back, so that only the user's changes notify.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QBoxLayout>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <xcb/xcb.h>

#include <atomic>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/pixels.h"
#include "platform/input/keyboard_state.h"
#include "platform/sys/text.h"
#include "platform/thread/thread.h"
#include "platform/win/builtin_controls.h"
#include "platform/win/common_dialogs.h"
#include "platform/win/dialog.h"
#include "platform/win/drop_files.h"
#include "platform/win/frame_view.h"
#include "platform/win/ime.h"
#include "platform/win/folder_picker.h"
#include "platform/win/keyboard_hook.h"
#include "platform/win/menus.h"
#include "platform/win/toolbar.h"
#include "platform/win/qt/qt_internal.h"
#include "platform/win/qt/qt_keymap.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/window_backend.h"

namespace platform::qt {
namespace {

QApplication* g_app = nullptr;
std::atomic<QAbstractEventDispatcher*> g_dispatcher{nullptr};
QTimer* g_waitTimer = nullptr;
QHash<QWidget*, HWND> g_hwndOf;
// Above 0 while the program's state is pushed into the widgets.
int g_syncing = 0;
// Above 0 while Qt delivers an event (our code may run inside a handler).
int g_delivering = 0;
// The style each window's widget last took, and the top-level windows whose
// size limits were not asked for again since they were enabled or disabled.
QHash<HWND, DWORD> g_styleShown;
QSet<HWND> g_limitsStale;
// Owned top-level windows not shown yet: their native windows, made to tie
// them to their owners, are made when they are first shown (a tooltip never
// is).
QSet<HWND> g_ownerPending;

struct Syncing {
    Syncing() { ++g_syncing; }
    ~Syncing() { --g_syncing; }
};

// The window manager's frame round each top-level window as it last said,
// and round the last window of each frame style (for a window it has not
// framed yet).
QHash<HWND, FrameExtents> g_frames;
QHash<DWORD, FrameExtents> g_framesByStyle;
constexpr DWORD kFrameStyleBits = 0x00FF0000;  // caption, frames, system menu and boxes

FrameExtents FrameOf(HWND hwnd, QWidget* w, bool wait = false) {
    Syncing s;
    FrameExtents f;
    const DWORD key = hwnd->style & kFrameStyleBits;
    if (WindowFrameExtents(w, wait, &f)) {
        g_frames.insert(hwnd, f);
        g_framesByStyle.insert(key, f);
        return f;
    }
    if (auto it = g_frames.constFind(hwnd); it != g_frames.constEnd()) return *it;
    if (auto it = g_framesByStyle.constFind(key); it != g_framesByStyle.constEnd()) return *it;
    return FrameExtents{};
}

}  // namespace

bool IsSyncing() { return g_syncing > 0; }
SyncScope::SyncScope() { ++g_syncing; }
SyncScope::~SyncScope() { --g_syncing; }

namespace {

HWND HwndOf(QObject* object) {
    for (auto* w = qobject_cast<QWidget*>(object); w; w = w->parentWidget()) {
        auto it = g_hwndOf.find(w);
        if (it != g_hwndOf.end()) return it.value();
    }
    return nullptr;
}

int VkFromQt(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_End: return VK_END;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Delete: return VK_DELETE;
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Shift: return VK_SHIFT;
        case Qt::Key_Control: return VK_CONTROL;
        case Qt::Key_Alt: return VK_MENU;
        case Qt::Key_Pause: return VK_PAUSE;
        default: return 0;
    }
}

int QtFromVk(int vk) {
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
    if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + (vk - VK_F1);
    switch (vk) {
        case VK_SPACE: return Qt::Key_Space;
        case VK_LEFT: return Qt::Key_Left;
        case VK_RIGHT: return Qt::Key_Right;
        case VK_UP: return Qt::Key_Up;
        case VK_DOWN: return Qt::Key_Down;
        case VK_PRIOR: return Qt::Key_PageUp;
        case VK_NEXT: return Qt::Key_PageDown;
        case VK_HOME: return Qt::Key_Home;
        case VK_END: return Qt::Key_End;
        case VK_INSERT: return Qt::Key_Insert;
        case VK_DELETE: return Qt::Key_Delete;
        case VK_BACK: return Qt::Key_Backspace;
        case VK_TAB: return Qt::Key_Tab;
        case VK_RETURN: return Qt::Key_Return;
        case VK_ESCAPE: return Qt::Key_Escape;
        case VK_SHIFT: return Qt::Key_Shift;
        case VK_CONTROL: return Qt::Key_Control;
        case VK_MENU: return Qt::Key_Alt;
        default: return Qt::Key_unknown;
    }
}

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Positions in an edit's text: bytes of code page 932 on our side, characters
// on Qt's; a multi-line edit shows "\r\n" as one line break.
int CharIndex(const std::string& text, DWORD byte, bool multiline) {
    int index = 0;
    for (std::size_t i = 0; i < text.size() && i < byte; ++index) {
        bool pair = (multiline && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ||
                    (IsLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size());
        i += pair ? 2 : 1;
    }
    return index;
}

DWORD ByteIndex(const std::string& text, int chars, bool multiline) {
    std::size_t i = 0;
    for (int n = 0; n < chars && i < text.size(); ++n) {
        bool pair = (multiline && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ||
                    (IsLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size());
        i += pair ? 2 : 1;
    }
    return static_cast<DWORD>(i);
}

std::string WithCrLf(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

std::string WithoutCr(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != '\r') out.push_back(c);
    return out;
}

bool IsTopLevel(HWND hwnd) { return !(hwnd->style & WS_CHILD); }

HWND TopLevelOf(HWND hwnd) {
    while (hwnd && !IsTopLevel(hwnd) && IsWindow(hwnd->parent)) hwnd = hwnd->parent;
    return hwnd;
}

QSize ClientSize(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return QSize(r.right, r.bottom);
}

void RefreshStaleLimits(HWND hwnd);

// Windows of our own classes, and the dialogs' client areas.
class WindowWidget : public QWidget {
public:
    WindowWidget(HWND h, QWidget* parent) : QWidget(parent), hwnd_(h) {
        setMouseTracking(true);
        setFocusPolicy(Qt::ClickFocus);
        setAttribute(Qt::WA_InputMethodEnabled);
        // Every paint covers the whole widget, so a repaint of this window
        // never repaints its parent beneath it (whose paint could draw into
        // this window again).
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        auto frame = LatestFrame(hwnd_);
        const std::size_t count = frame ? static_cast<std::size_t>(frame->width) * frame->height : 0;
        if (frame && frame->width > 0 && frame->height > 0 &&
            (frame->Is16() ? frame->pixels16.size() : frame->pixels.size()) >= count) {
            // The painter gets 32-bit pixels, the window's own format, so
            // that it copies rows: a 16-bit frame is converted here in one
            // pass (the painter would convert it on threads of its own).
            QImage image;
            if (frame->Is16()) {
                if (converted_.width() != frame->width || converted_.height() != frame->height)
                    converted_ = QImage(frame->width, frame->height, QImage::Format_RGB32);
                platform::gfx::Rgb16ToRgb32(frame->pixels16.data(), reinterpret_cast<std::uint32_t*>(converted_.bits()),
                                            count, frame->green5);
                image = converted_;
            } else {
                image = QImage(reinterpret_cast<const uchar*>(frame->pixels.data()), frame->width, frame->height,
                               frame->width * 4, QImage::Format_RGB32);
            }
            const int scale = FrameScale(hwnd_);
            const QRect target = scale == 0 ? rect() : QRect(0, 0, frame->width * scale, frame->height * scale);
            if (target.size() == image.size()) {
                // One to one: a copy, no scaling.
                p.drawImage(target.topLeft(), image);
            } else {
                p.setRenderHint(QPainter::SmoothPixmapTransform, false);
                p.drawImage(target, image);
            }
            // Black round the frame, where it does not cover the window.
            const QRegion around = QRegion(rect()).subtracted(QRegion(target));
            for (const QRect& r : around) p.fillRect(r, Qt::black);
        } else {
            p.fillRect(rect(), palette().window());
        }
        p.end();
        // Only a repaint that shows some of the window's own surface is the
        // window's to paint: one under its children (Qt repaints beneath a
        // child that is not opaque) is no update of the window.
        if (IsWindow(hwnd_) && ShowsOwnSurface(e->region())) SendMessage(hwnd_, WM_PAINT, 0, 0);
    }
    // Taking or losing the focus changes nothing drawn on the window (the
    // program draws any mark of it itself): no repaint, as the window system
    // does not repaint it either.
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {
        if (qApp->autoSipEnabled() && testAttribute(Qt::WA_InputMethodEnabled)) QGuiApplication::inputMethod()->hide();
    }
    void mouseMoveEvent(QMouseEvent* e) override { PostMouse(WM_MOUSEMOVE, e); }
    void mousePressEvent(QMouseEvent* e) override {
        PostMouse(e->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, e);
        // The window manager's own menu cannot take items: a right click
        // opens the window's system menu where it has one.
        if (e->button() == Qt::RightButton) {
            const QPoint at = e->globalPosition().toPoint();
            ShowSystemMenu(TopLevelOf(hwnd_), POINT{at.x(), at.y()});
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        PostMouse(e->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP, e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        PostMouse(e->button() == Qt::RightButton ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK, e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Space && (e->modifiers() & Qt::AltModifier)) {
            const QPoint at = mapToGlobal(QPoint(0, 0));
            if (ShowSystemMenu(TopLevelOf(hwnd_), POINT{at.x(), at.y()})) return;
        }
        int vk = VkFromQt(e->key());
        if (hwnd_->isDialog && vk && HandleDialogKey(hwnd_, vk)) return;
        // A hook that posted the key to this window gave it its copy already.
        if (vk && !KeyWasHandedTo(hwnd_, vk, true))
            PostMessage(hwnd_, WM_KEYDOWN, static_cast<WPARAM>(vk), KeyFlags(vk, true, e->isAutoRepeat()));
        for (QChar c : e->text())
            if (c.unicode() >= 0x20 && c.unicode() < 0x7F) PostMessage(hwnd_, WM_CHAR, c.unicode(), 1);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        int vk = VkFromQt(e->key());
        if (vk && !KeyWasHandedTo(hwnd_, vk, false))
            PostMessage(hwnd_, WM_KEYUP, static_cast<WPARAM>(vk), KeyFlags(vk, false, false));
    }
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (IsWindow(hwnd_)) SendMessage(hwnd_, WM_CLOSE, 0, 0);
    }
    void resizeEvent(QResizeEvent*) override {
        if (g_syncing || !isWindow() || !IsWindow(hwnd_)) return;
        RECT in = FrameInsets(hwnd_->style, hwnd_->hasMenu, true);
        const int bar = MenuBarHeight(this);
        if (bar) SyncMenuBarWidth(this);
        hwnd_->rect.right = hwnd_->rect.left + width() + in.left + in.right;
        hwnd_->rect.bottom = hwnd_->rect.top + height() - bar + in.top + in.bottom;
        SendMessage(hwnd_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width(), height() - bar));
    }
    // Whole notches of 120 go out as WM_MOUSEWHEEL (finer wheels add up).
    void wheelEvent(QWheelEvent* e) override {
        QPoint angle = e->angleDelta();
        wheelRest_ += angle.y() != 0 ? angle.y() : angle.x();
        const int delta = wheelRest_ / WHEEL_DELTA * WHEEL_DELTA;
        wheelRest_ -= delta;
        if (delta == 0 || !IsWindow(hwnd_)) return;
        WPARAM keys = 0;
        if (e->buttons() & Qt::LeftButton) keys |= MK_LBUTTON;
        if (e->buttons() & Qt::RightButton) keys |= MK_RBUTTON;
        if (e->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
        if (e->modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
        QPoint g = e->globalPosition().toPoint();
        PostMessage(hwnd_, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(keys), static_cast<WORD>(delta)),
                    MAKELPARAM(g.x(), g.y()));
    }
    // The user's minimise and restore of a top-level window come as the
    // system commands; a restore of a task-bar carrier restores the hidden
    // window that it stands for. A window that takes no input (disabled, or
    // behind a dialog that Qt runs modal) takes no system command: the
    // window manager minimised it with a dialog it owns, and it comes back
    // when it is enabled again or the dialog ends.
    void changeEvent(QEvent* e) override {
        // Being enabled or disabled changes nothing drawn on the window's
        // own surface (its children show their state themselves): no
        // repaint of it, as the window system does not repaint it either.
        if (e->type() == QEvent::EnabledChange) return;
        QWidget::changeEvent(e);
        // The user may size a window that comes to the front.
        if (e->type() == QEvent::ActivationChange && isWindow() && isActiveWindow()) RefreshStaleLimits(hwnd_);
        if (e->type() != QEvent::WindowStateChange || g_syncing || !isWindow() || !IsWindow(hwnd_)) return;
        const bool was = static_cast<QWindowStateChangeEvent*>(e)->oldState() & Qt::WindowMinimized;
        const bool now = isMinimized();
        if (now && !was && !hwnd_->minimized) {
            const bool blocked = (hwnd_->style & WS_DISABLED) || QApplication::activeModalWidget();
            if (!blocked) PostMessage(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        } else if (!now && was) {
            HWND target = hwnd_->minimized ? hwnd_ : nullptr;
            for (HWND h : AllWindows())
                if (h->neverMapped && h->taskbarCarrier == hwnd_ && h->minimized) target = h;
            if (target) PostMessage(target, WM_SYSCOMMAND, SC_RESTORE, 0);
        }
    }
    // A shown window moved by the user or the window manager (a hidden
    // one is where the window state puts it).
    void moveEvent(QMoveEvent*) override {
        if (g_syncing || !isWindow() || !isVisible() || !IsWindow(hwnd_)) return;
        // The window's place is its frame's corner.
        const FrameExtents f = FrameOf(hwnd_, this);
        const QPoint at = geometry().topLeft() - QPoint(f.left, f.top);
        int w = hwnd_->rect.right - hwnd_->rect.left, h = hwnd_->rect.bottom - hwnd_->rect.top;
        hwnd_->rect = RECT{at.x(), at.y(), at.x() + w, at.y() + h};
        POINT origin{0, 0};
        ClientToScreen(hwnd_, &origin);
        SendMessage(hwnd_, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }

private:
    bool ShowsOwnSurface(const QRegion& region) const {
        QRegion rest = region;
        for (QObject* o : children()) {
            auto* child = qobject_cast<QWidget*>(o);
            if (child && !child->isWindow() && child->isVisible()) rest -= child->geometry();
            if (rest.isEmpty()) return false;
        }
        return true;
    }
    void PostMouse(UINT msg, QMouseEvent* e) {
        WPARAM keys = 0;
        if (e->buttons() & Qt::LeftButton) keys |= 0x0001;
        if (e->buttons() & Qt::RightButton) keys |= 0x0002;
        // From the client origin that ClientOrigin gives.
        auto pos = e->position().toPoint();
        if (isWindow()) pos.ry() -= MenuBarHeight(this);
        PostMessage(hwnd_, msg, keys, MAKELPARAM(pos.x(), pos.y()));
    }

    HWND hwnd_;
    int wheelRest_ = 0;
    // A 16-bit frame's pixels as 32-bit ones, kept between paints.
    QImage converted_;
};

class QtBackend : public WindowBackend {
public:
    void Created(HWND hwnd) override {
        if (!OnGuiThread()) return;
        QWidget* parent = IsTopLevel(hwnd) ? nullptr : WidgetOf(hwnd->parent);
        if (!IsTopLevel(hwnd) && !parent) return;
        QWidget* w = MakeWidget(hwnd, parent);
        g_hwndOf.insert(w, hwnd);
        hwnd->peer = w;
        if (IsTopLevel(hwnd)) {
            w->setWindowTitle(ToQt(hwnd->text));
            if (KindOf(hwnd) == ControlKind::Dialog) w->setWindowFlag(Qt::Dialog);
            if (WidgetOf(hwnd->parent)) g_ownerPending.insert(hwnd);
        }
        Moved(hwnd);
        TextChanged(hwnd);
        ControlChanged(hwnd);
        StyleChanged(hwnd);
        if (AcceptsDroppedFiles(hwnd)) SetDropTarget(hwnd, true);
    }

    // Controls left open by the template are laid out once by Qt, in tab
    // order at the dialog's font: one row each, the push buttons side by side
    // at the bottom. The places found go back into the window state, which
    // stays in charge of them afterwards.
    void DialogBuilt(HWND dlg) override {
        QWidget* dw = WidgetOf(dlg);
        if (!dw || dlg->children.empty()) return;
        for (HWND c : dlg->children)
            if (!c->autoPlaced || !WidgetOf(c)) return;
        auto* rows = new QVBoxLayout(dw);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        for (HWND c : dlg->children) {
            bool push = KindOf(c) == ControlKind::Button && (c->style & BS_TYPEMASK) <= BS_DEFPUSHBUTTON;
            if (push)
                buttons->addWidget(WidgetOf(c));
            else
                rows->addWidget(WidgetOf(c));
        }
        rows->addLayout(buttons);
        QSize size = rows->sizeHint().expandedTo(ClientSize(dlg));
        {
            Syncing s;
            dw->resize(size);
            rows->setGeometry(QRect(QPoint(0, 0), size));
        }
        std::vector<std::pair<HWND, QRect>> places;
        for (HWND c : dlg->children) places.emplace_back(c, WidgetOf(c)->geometry());
        delete rows;
        RECT in = FrameInsets(dlg->style, dlg->hasMenu, true);
        SetWindowPos(dlg, nullptr, 0, 0, size.width() + in.left + in.right, size.height() + in.top + in.bottom,
                     SWP_NOMOVE | SWP_NOZORDER);
        for (const auto& [c, g] : places) SetWindowPos(c, nullptr, g.x(), g.y(), g.width(), g.height(), SWP_NOZORDER);
    }

    void Destroying(HWND hwnd) override {
        QWidget* w = WidgetOf(hwnd);
        if (!w) return;
        Syncing s;
        g_hwndOf.remove(w);
        g_styleShown.remove(hwnd);
        g_limitsStale.remove(hwnd);
        g_ownerPending.remove(hwnd);
        g_frames.remove(hwnd);
        ForgetActivation(hwnd);
        hwnd->peer = nullptr;
        w->hide();
        w->deleteLater();
        WindowGone(hwnd);
    }

    void TextChanged(HWND hwnd) override {
        QWidget* w = WidgetOf(hwnd);
        if (!w) return;
        Syncing s;
        QString text = ToQt(hwnd->text);
        if (IsTopLevel(hwnd)) {
            w->setWindowTitle(text);
        } else if (auto* le = qobject_cast<QLineEdit*>(w)) {
            if (le->text() != text) le->setText(text);
            SyncSelection(hwnd);
        } else if (auto* te = qobject_cast<QPlainTextEdit*>(w)) {
            QString plain = ToQt(WithoutCr(hwnd->text));
            if (te->toPlainText() != plain) te->setPlainText(plain);
            SyncSelection(hwnd);
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            label->setText(text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            button->setText(ButtonFace(hwnd, button));
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            group->setTitle(text);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (combo->isEditable()) combo->setEditText(text);
        }
    }

    void StyleChanged(HWND hwnd) override {
        QWidget* w = WidgetOf(hwnd);
        if (!w) return;
        Syncing s;
        if (hwnd->neverMapped) {
            if (!w->isHidden()) w->hide();
            QWidget* carrier = WidgetOf(hwnd->taskbarCarrier);
            if (!carrier) return;
            if (hwnd->minimized && !carrier->isMinimized())
                carrier->showMinimized();
            else if (!hwnd->minimized && carrier->isMinimized())
                ShowState(hwnd->taskbarCarrier, carrier);
            return;
        }
        SetWindowEnabled(w, !(hwnd->style & WS_DISABLED));
        // Enabled or disabled alone, a window keeps its size limits: they
        // are asked for again before they can matter (the window sized,
        // shown or activated).
        const auto before = g_styleShown.constFind(hwnd);
        const bool enabledOnly = before != g_styleShown.constEnd() && ((*before ^ hwnd->style) & ~WS_DISABLED) == 0 &&
                                 w->isMinimized() == hwnd->minimized;
        g_styleShown.insert(hwnd, hwnd->style);
        if (enabledOnly) {
            if (IsTopLevel(hwnd) && (hwnd->style & WS_VISIBLE)) g_limitsStale.insert(hwnd);
            return;
        }
        ShowState(hwnd, w);
    }

    static void TieToOwner(HWND hwnd, QWidget* w) {
        QWidget* owner = WidgetOf(hwnd->parent);
        if (!owner) return;
        w->winId();
        if (owner->windowHandle()) w->windowHandle()->setTransientParent(owner->windowHandle());
    }

    // Visible or hidden, and for a top-level window minimised or not.
    void ShowState(HWND hwnd, QWidget* w) {
        bool visible = (hwnd->style & WS_VISIBLE) != 0;
        if (visible && g_ownerPending.remove(hwnd)) TieToOwner(hwnd, w);
        if (visible && IsTopLevel(hwnd)) TrackingSizes(hwnd, w);
        // A window about to be shown is placed in the frame the window
        // manager will draw round it.
        if (visible && w->isHidden() && IsTopLevel(hwnd) && !hwnd->neverMapped) {
            FrameOf(hwnd, w, true);
            Moved(hwnd);
        }
        if (IsTopLevel(hwnd)) {
            Qt::WindowStates state = w->windowState();
            Qt::WindowStates wanted = hwnd->minimized ? (state | Qt::WindowMinimized) : (state & ~Qt::WindowMinimized);
            if (wanted != state) w->setWindowState(wanted);
        }
        if (visible && w->isHidden() && IsTopLevel(hwnd)) PrepareShow(hwnd, w);
        if (!visible && IsTopLevel(hwnd)) NoteHidden(hwnd);
        if (w->isHidden() == visible) w->setVisible(visible);
    }

    void Moved(HWND hwnd) override {
        QWidget* w = WidgetOf(hwnd);
        if (!w) return;
        Syncing s;
        if (IsTopLevel(hwnd)) {
            // The window's place is its frame's corner; the widget's is
            // inside the window manager's frame.
            const FrameExtents f = FrameOf(hwnd, w);
            const int bar = MenuBarHeight(w);
            const QSize size = ClientSize(hwnd) + QSize(0, bar);
            if (size != w->size()) RefreshStaleLimits(hwnd);
            w->setGeometry(QRect(QPoint(hwnd->rect.left + f.left, hwnd->rect.top + f.top), size));
            if (bar) SyncMenuBarWidth(w);
        } else {
            const int bar = hwnd->parent && IsTopLevel(hwnd->parent) ? MenuBarHeight(WidgetOf(hwnd->parent)) : 0;
            int height = hwnd->rect.bottom - hwnd->rect.top;
            // A combo box's height includes its drop-down list; the box
            // itself is one line.
            if (auto* combo = qobject_cast<QComboBox*>(w)) height = std::min(height, combo->sizeHint().height());
            w->setGeometry(hwnd->rect.left, hwnd->rect.top + bar, hwnd->rect.right - hwnd->rect.left, height);
            // A multi-line button breaks its lines at its new width.
            if (auto* button = qobject_cast<QAbstractButton*>(w); button && (hwnd->style & BS_MULTILINE))
                button->setText(ButtonFace(hwnd, button));
        }
    }

    void ControlChanged(HWND hwnd) override {
        QWidget* w = WidgetOf(hwnd);
        if (!w) return;
        Syncing s;
        const auto& c = hwnd->control;
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            SyncComboItems(combo, c.items);
            combo->setCurrentIndex(c.curSel);
        } else if (qobject_cast<QListWidget*>(w)) {
            SyncListBox(hwnd, w);
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->isCheckable()) button->setChecked(c.check != 0);
        } else if (KindOf(hwnd) == ControlKind::Trackbar) {
            SyncTrackbar(hwnd, w);
        } else if (KindOf(hwnd) == ControlKind::Toolbar) {
            SyncToolbar(hwnd, w);
        } else if (KindOf(hwnd) == ControlKind::Tab) {
            SyncTabBar(hwnd, w);
        } else if (KindOf(hwnd) == ControlKind::StatusBar) {
            SyncStatusBar(hwnd, w);
        } else if (auto* bar = qobject_cast<QScrollBar*>(w)) {
            const SCROLLINFO& si = hwnd->bars[SB_CTL];
            int page = static_cast<int>(si.nPage);
            bar->setRange(si.nMin, std::max(si.nMin, si.nMax - std::max(page - 1, 0)));
            bar->setPageStep(std::max(page, 1));
            bar->setValue(si.nPos);
        } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) {
            SyncSelection(hwnd);
        }
    }

    void FocusChanged(HWND hwnd) override {
        QWidget* w = WidgetOf(hwnd);
        if (w && !w->hasFocus()) w->setFocus(Qt::OtherFocusReason);
    }

    void Activated(HWND hwnd) override { ActivateOnDisplay(hwnd); }

    void Invalidated(HWND hwnd) override {
        if (QWidget* w = WidgetOf(hwnd)) w->update();
    }

    void DropTargetChanged(HWND hwnd) override {
        if (OnGuiThread()) SetDropTarget(hwnd, AcceptsDroppedFiles(hwnd));
    }

    RECT Screen() const override {
        QScreen* s = QGuiApplication::primaryScreen();
        if (!s) return WindowBackend::Screen();
        QRect g = s->geometry();
        return RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    }

    // The client area as Qt shows it: a top-level widget holds the menu bar
    // above the client and may sit in a frame of the window manager's, and
    // its client is narrower than the frame the window state reckons with.
    // Mouse messages carry points from the same origin (PostMouse), so the
    // cursor read through ScreenToClient agrees with them.
    bool ClientOrigin(HWND hwnd, POINT* origin) const override {
        QWidget* w = OnGuiThread() ? WidgetOf(hwnd) : nullptr;
        if (!w) return false;
        const QPoint at = w->mapToGlobal(QPoint(0, w->isWindow() ? MenuBarHeight(w) : 0));
        *origin = POINT{at.x(), at.y()};
        return true;
    }

    // From the frame's corner: the widget (menu bar and client area) in
    // the window manager's frame.
    bool DrawnRect(HWND hwnd, RECT* rect) const override {
        QWidget* w = WidgetOf(hwnd);
        if (!w || !IsTopLevel(hwnd)) return false;
        const FrameExtents f = FrameOf(hwnd, w, true);
        *rect = RECT{hwnd->rect.left, hwnd->rect.top, hwnd->rect.left + f.left + w->width() + f.right,
                     hwnd->rect.top + f.top + w->height() + f.bottom};
        return true;
    }

    RECT WorkArea() const override {
        QScreen* s = QGuiApplication::primaryScreen();
        if (!s) return WindowBackend::WorkArea();
        QRect g = s->availableGeometry();
        return RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    }

    // From the face the dialogs' controls show their texts in: across, half
    // the average width of the letters rounded to a whole pixel; down, the
    // height of a line.
    // Measured once for the application's font (every dialog unit maps
    // through them).
    SIZE DialogBaseUnits() const override {
        const QFont font = QApplication::font();
        if (unitsApp_ != qApp || unitsFont_ != font) {
            QFontMetrics fm(font);
            int across = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
            units_ = SIZE{std::max(1, (across + 26) / 52), std::max(1, fm.height())};
            unitsApp_ = qApp;
            unitsFont_ = font;
        }
        return units_;
    }

    int ListRowHeight(HWND hwnd) const override {
        int h = ListBoxRowHeight(hwnd);
        return h > 0 ? h : WindowBackend::ListRowHeight(hwnd);
    }

    void UserClickRow(HWND list, int row, bool shift, bool ctrl, bool twice) override {
        if (!ClickListRowInWidget(list, row, shift, ctrl, twice)) WindowBackend::UserClickRow(list, row, shift, ctrl, twice);
    }

    bool ChooseFiles(const OpenFileRequest& request, std::vector<std::string>* files) override {
        return ChooseFilesQt(request, files);
    }

    UINT TrackPopup(const PopupRequest& request) override {
        return OnGuiThread() ? TrackPopupQt(request) : WindowBackend::TrackPopup(request);
    }

    bool ChooseFolder(const FolderRequest& request, std::string* folder) override {
        return OnGuiThread() ? ChooseFolderQt(request, folder) : WindowBackend::ChooseFolder(request, folder);
    }

    void CursorChanged(int id) override {
        if (OnGuiThread()) ShowCursorShape(id);
    }

    void TooltipAdded(HWND tooltip) override {
        if (OnGuiThread()) ApplyTooltips(tooltip);
    }

    // The bar takes the top of the widget; the client area and its children
    // move down by its height.
    void MenuChanged(HWND hwnd) override {
        QWidget* w = WidgetOf(hwnd);
        if (!OnGuiThread() || !w || !IsTopLevel(hwnd)) return;
        SyncMenuBar(hwnd, w);
        // A window on its way out is sized no more.
        if ((hwnd->style & WS_VISIBLE) && !hwnd->destroying) TrackingSizes(hwnd, w);
        Moved(hwnd);
        for (HWND child : hwnd->children) Moved(child);
    }

    bool UserMenuCommand(HWND hwnd, UINT command) override {
        QWidget* w = WidgetOf(hwnd);
        if (!OnGuiThread() || !w) return WindowBackend::UserMenuCommand(hwnd, command);
        return TriggerMenuBarCommand(hwnd, w, command);
    }

    void UserWheel(HWND hwnd, int delta) override {
        if (!WidgetOf(hwnd)) return WindowBackend::UserWheel(hwnd, delta);
        SendWheel(hwnd, delta, IsKeyDown(VK_CONTROL));
    }

    void UserToolButton(HWND toolbar, int index) override {
        if (!ClickToolbarButton(toolbar, index)) WindowBackend::UserToolButton(toolbar, index);
    }

    void UserTypeText(HWND edit, const std::string& cp932) override {
        QWidget* w = WidgetOf(edit);
        if (!w) return WindowBackend::UserTypeText(edit, cp932);
        UserFocus(edit);
        for (std::size_t i = 0; i < cp932.size();) {
            std::size_t n = IsLead(static_cast<unsigned char>(cp932[i])) && i + 1 < cp932.size() ? 2 : 1;
            std::string chunk = cp932.substr(i, n);
            i += n;
            int key = Qt::Key_unknown;
            QString text = ToQt(chunk);
            if (chunk == "\b") {
                key = Qt::Key_Backspace;
                text.clear();
            } else if (chunk == "\n") {
                key = Qt::Key_Return;
                text = QStringLiteral("\r");
            } else if (chunk.size() == 1 && std::isalnum(static_cast<unsigned char>(chunk[0]))) {
                key = QtFromVk(std::toupper(static_cast<unsigned char>(chunk[0])));
            } else if (chunk == " ") {
                key = Qt::Key_Space;
            }
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
            QApplication::sendEvent(w, &release);
        }
    }

    void UserClick(HWND button) override {
        if (auto* b = qobject_cast<QAbstractButton*>(WidgetOf(button)))
            b->click();
        else
            WindowBackend::UserClick(button);
    }

    void UserSelect(HWND list, int index) override {
        QWidget* w = WidgetOf(list);
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            {
                Syncing s;
                combo->setCurrentIndex(index);
            }
            emit combo->activated(index);
        } else if (auto* lw = qobject_cast<QListWidget*>(w)) {
            lw->setCurrentRow(index);
        } else if (KindOf(list) == ControlKind::Tab && SelectTabBar(list, index)) {
        } else {
            WindowBackend::UserSelect(list, index);
        }
    }

    void UserSpin(HWND updown, bool up) override {
        if (!ClickUpDown(updown, up)) WindowBackend::UserSpin(updown, up);
    }

    void UserImeCommit(HWND edit, const std::string& cp932) override {
        if (!CommitImeToWidget(edit, cp932)) WindowBackend::UserImeCommit(edit, cp932);
    }

    void UserScroll(HWND bar, int code, int pos) override {
        if (KindOf(bar) == ControlKind::Trackbar && TriggerTrackbar(bar, code)) return;
        auto* sb = qobject_cast<QScrollBar*>(WidgetOf(bar));
        QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
        switch (code) {
            case SB_LINEUP: action = QAbstractSlider::SliderSingleStepSub; break;
            case SB_LINEDOWN: action = QAbstractSlider::SliderSingleStepAdd; break;
            case SB_PAGEUP: action = QAbstractSlider::SliderPageStepSub; break;
            case SB_PAGEDOWN: action = QAbstractSlider::SliderPageStepAdd; break;
            case SB_TOP: action = QAbstractSlider::SliderToMinimum; break;
            case SB_BOTTOM: action = QAbstractSlider::SliderToMaximum; break;
            default: break;
        }
        if (sb && action != QAbstractSlider::SliderNoAction)
            sb->triggerAction(action);
        else
            WindowBackend::UserScroll(bar, code, pos);
    }

    void UserFocus(HWND hwnd) override {
        if (QWidget* w = WidgetOf(hwnd)) {
            w->activateWindow();
            w->setFocus(Qt::OtherFocusReason);
        }
        if (GetFocus() != hwnd) SetFocus(hwnd);
    }

    void UserKeyEvent(int vk, bool down) override {
        QWidget* target = WidgetOf(GetFocus());
        if (!target) target = WidgetOf(GetActiveWindow());
        if (!target) return WindowBackend::UserKeyEvent(vk, down);
        QString text;
        if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == VK_SPACE)
            text = QChar(vk >= 'A' && vk <= 'Z' ? vk - 'A' + 'a' : vk);
        QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, QtFromVk(vk), Qt::NoModifier, text);
        // As the display delivers a key: to the window, which hands it on to
        // its focus widget.
        QWidget* top = target->window();
        QWindow* window = top->windowHandle();
        if (window && (top->focusWidget() == target || (!top->focusWidget() && top == target)))
            QApplication::sendEvent(window, &e);
        else
            QApplication::sendEvent(target, &e);
    }

private:
    // The texts each combo box was last given, so that filling a list one
    // item at a time appends to the widget instead of rebuilding it.
    static std::unordered_map<const QComboBox*, std::vector<std::string>>& ComboTexts() {
        static std::unordered_map<const QComboBox*, std::vector<std::string>> texts;
        return texts;
    }

    static void SyncComboItems(QComboBox* combo, const std::vector<std::string>& items) {
        auto& texts = ComboTexts();
        auto found = texts.find(combo);
        if (found == texts.end()) {
            found = texts.emplace(combo, std::vector<std::string>()).first;
            QObject::connect(combo, &QObject::destroyed, [combo] { ComboTexts().erase(combo); });
            found->second.reserve(items.size());
            for (int i = 0; i < combo->count(); ++i) found->second.push_back(FromQt(combo->itemText(i)));
        }
        std::vector<std::string>& shown = found->second;
        const bool mirrored = combo->count() == static_cast<int>(shown.size());
        if (mirrored && shown == items) return;
        if (mirrored && shown.size() < items.size() && std::equal(shown.begin(), shown.end(), items.begin())) {
            QStringList added;
            for (std::size_t i = shown.size(); i < items.size(); ++i) added.push_back(ToQt(items[i]));
            combo->addItems(added);
        } else {
            QStringList all;
            for (const auto& item : items) all.push_back(ToQt(item));
            combo->clear();
            combo->addItems(all);
        }
        shown = items;
    }

    static void SyncSelection(HWND hwnd) {
        QWidget* w = WidgetOf(hwnd);
        const auto& c = hwnd->control;
        if (auto* le = qobject_cast<QLineEdit*>(w)) {
            int a = CharIndex(hwnd->text, c.selStart, false), b = CharIndex(hwnd->text, c.selEnd, false);
            if (a == b)
                le->setCursorPosition(b);
            else
                le->setSelection(a, b - a);
        } else if (auto* te = qobject_cast<QPlainTextEdit*>(w)) {
            QTextCursor cursor = te->textCursor();
            cursor.setPosition(CharIndex(hwnd->text, c.selStart, true));
            cursor.setPosition(CharIndex(hwnd->text, c.selEnd, true), QTextCursor::KeepAnchor);
            te->setTextCursor(cursor);
        }
    }

public:
    // The window's size limits asked for again and given to its widget.
    static void Limits(HWND hwnd, QWidget* w) {
        Syncing s;
        TrackingSizes(hwnd, w);
    }

private:

    static void TrackingSizes(HWND hwnd, QWidget* w) {
        g_limitsStale.remove(hwnd);
        MINMAXINFO mmi;
        mmi.ptMaxTrackSize = POINT{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
        SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        RECT in = FrameInsets(hwnd->style, hwnd->hasMenu, true);
        // The widget holds the menu bar above the client area.
        int fw = in.left + in.right, fh = in.top + in.bottom - MenuBarHeight(w);
        w->setMinimumSize(std::max(0, static_cast<int>(mmi.ptMinTrackSize.x) - fw),
                          std::max(0, static_cast<int>(mmi.ptMinTrackSize.y) - fh));
        if (mmi.ptMaxTrackSize.x < QWIDGETSIZE_MAX && mmi.ptMaxTrackSize.y < QWIDGETSIZE_MAX &&
            mmi.ptMaxTrackSize.x > fw && mmi.ptMaxTrackSize.y > fh)
            w->setMaximumSize(mmi.ptMaxTrackSize.x - fw, mmi.ptMaxTrackSize.y - fh);
    }

    mutable const QCoreApplication* unitsApp_ = nullptr;
    mutable QFont unitsFont_;
    mutable SIZE units_{};

    static void EditChanged(HWND hwnd, const std::string& cp932, int startChars, int endChars, bool multiline) {
        if (g_syncing || !IsWindow(hwnd)) return;
        EditChangedByUser(hwnd, cp932, ByteIndex(cp932, startChars, multiline), ByteIndex(cp932, endChars, multiline));
    }

    static QWidget* MakeWidget(HWND hwnd, QWidget* parent) {
        DWORD style = hwnd->style;
        switch (KindOf(hwnd)) {
            case ControlKind::Static: {
                // A picture item shows the frames its dialog hands it.
                if ((style & 0x1F) == SS_BITMAP) return new WindowWidget(hwnd, parent);
                auto* label = new QLabel(parent);
                // Text starts at the top of the control; what does not fit
                // is cut off at the bottom.
                const DWORD align = style & 0xF;
                label->setAlignment((align == SS_CENTER  ? Qt::AlignHCenter
                                     : align == SS_RIGHT ? Qt::AlignRight
                                                         : Qt::AlignLeft) |
                                    Qt::AlignTop);
                // Left, centred and right texts break into lines where the
                // control is too narrow, as static texts do.
                label->setWordWrap((style & 0xF) <= SS_RIGHT);
                return label;
            }
            case ControlKind::Button: {
                QAbstractButton* b = nullptr;
                const DWORD type = style & BS_TYPEMASK;
                const bool checkable = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
                                       type == BS_AUTO3STATE || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
                if (checkable && (style & BS_PUSHLIKE)) {
                    // A push-like box is a button that stays pressed while
                    // checked, its whole face free for the text.
                    auto* push = new QPushButton(parent);
                    push->setCheckable(true);
                    push->setAutoDefault(false);
                    b = push;
                }
                if (!b) switch (type) {
                    case BS_GROUPBOX: return new QGroupBox(parent);
                    case BS_CHECKBOX:
                    case BS_AUTOCHECKBOX:
                    case BS_3STATE:
                    case BS_AUTO3STATE: b = new QCheckBox(parent); break;
                    case BS_RADIOBUTTON:
                    case BS_AUTORADIOBUTTON: b = new QRadioButton(parent); break;
                    default: {
                        auto* push = new QPushButton(parent);
                        push->setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
                        push->setAutoDefault(false);
                        b = push;
                    }
                }
                QObject::connect(b, &QAbstractButton::clicked, [hwnd] {
                    if (!g_syncing && IsWindow(hwnd)) ClickButton(hwnd);
                });
                return b;
            }
            case ControlKind::Edit: {
                if (style & ES_MULTILINE) {
                    auto* te = new QPlainTextEdit(parent);
                    te->setTabChangesFocus(true);
                    te->setReadOnly(style & ES_READONLY);
                    QObject::connect(te, &QPlainTextEdit::textChanged, [hwnd, te] {
                        QTextCursor c = te->textCursor();
                        EditChanged(hwnd, WithCrLf(FromQt(te->toPlainText())), c.selectionStart(), c.selectionEnd(),
                                    true);
                    });
                    return te;
                }
                auto* le = new QLineEdit(parent);
                le->setReadOnly(style & ES_READONLY);
                RouteEditInput(hwnd, le);
                if (style & ES_PASSWORD) le->setEchoMode(QLineEdit::Password);
                QObject::connect(le, &QLineEdit::textEdited, [hwnd, le] {
                    int a = le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
                    int b = le->hasSelectedText() ? le->selectionEnd() : le->cursorPosition();
                    EditChanged(hwnd, FromQt(le->text()), a, b, false);
                });
                return le;
            }
            case ControlKind::Toolbar:
                return MakeToolbar(hwnd, parent);
            case ControlKind::Tab:
                return MakeTabBar(hwnd, parent);
            case ControlKind::StatusBar:
                return MakeStatusBar(hwnd, parent);
            case ControlKind::UpDown:
                return MakeUpDown(hwnd, parent);
            case ControlKind::Trackbar:
                return MakeTrackbar(hwnd, parent);
            case ControlKind::ComboBox: {
                auto* combo = new QComboBox(parent);
                combo->setEditable((style & 0x3) != CBS_DROPDOWNLIST);
                QObject::connect(combo, &QComboBox::activated, [hwnd](int i) {
                    if (!g_syncing && IsWindow(hwnd)) SelectItem(hwnd, i);
                });
                return combo;
            }
            case ControlKind::ListBox:
                return MakeListBox(hwnd, parent);
            case ControlKind::ScrollBar: {
                QScrollBar* bar = MakeScrollBar((style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
                QObject::connect(bar, &QAbstractSlider::actionTriggered, [hwnd, bar](int action) {
                    if (g_syncing || !IsWindow(hwnd)) return;
                    int code = -1;
                    switch (action) {
                        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
                        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
                        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
                        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
                        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
                        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
                        case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
                        default: return;
                    }
                    ScrollBy(hwnd, code, bar->sliderPosition());
                    // The window procedure decides the position.
                    if (IsWindow(hwnd)) bar->setSliderPosition(hwnd->bars[SB_CTL].nPos);
                });
                QObject::connect(bar, &QAbstractSlider::sliderReleased, [hwnd, bar] {
                    if (g_syncing || !IsWindow(hwnd)) return;
                    ScrollBy(hwnd, SB_THUMBPOSITION, bar->sliderPosition());
                    if (IsWindow(hwnd)) ScrollBy(hwnd, SB_ENDSCROLL, 0);
                });
                return bar;
            }
            default:
                return new WindowWidget(hwnd, parent);
        }
    }
};

QtBackend g_backend;

void RefreshStaleLimits(HWND hwnd) {
    QWidget* w = WidgetOf(hwnd);
    if (w && g_limitsStale.contains(hwnd) && IsWindow(hwnd) && (hwnd->style & WS_VISIBLE)) QtBackend::Limits(hwnd, w);
}

// The application: every key passes the keyboard hooks once, before any
// widget sees it; mouse buttons, the cursor and the input method's
// composition are recorded for the window system.
class Application : public QApplication {
public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* e) override {
        // A key comes to the window first, which hands the same event on to
        // its focus widget: the hooks saw it already then.
        const QEvent* const outerKey = hookedKey_;
        switch (e->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                auto* k = static_cast<QKeyEvent*>(e);
                int vk = VkFromQt(k->key());
                if (!vk || e == hookedKey_) break;
                hookedKey_ = e;
                bool down = e->type() == QEvent::KeyPress;
                bool repeat = down && k->isAutoRepeat();
                SetKeyDown(vk, down, k->isAutoRepeat());
                if (RunKeyboardHooks(vk, down, KeyFlags(vk, down, repeat)) ||
                    (down && vk == VK_F4 && AltF4Closes(receiver, k->modifiers()))) {
                    EndKey();
                    hookedKey_ = outerKey;
                    return true;
                }
                break;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease: {
                auto* m = static_cast<QMouseEvent*>(e);
                bool down = e->type() == QEvent::MouseButtonPress;
                if (m->button() == Qt::LeftButton) SetKeyDown(VK_LBUTTON, down);
                if (m->button() == Qt::RightButton) SetKeyDown(VK_RBUTTON, down);
                QPointF g = m->globalPosition();
                SetCursorScreenPos(static_cast<int>(g.x()), static_cast<int>(g.y()));
                break;
            }
            case QEvent::MouseMove: {
                QPointF g = static_cast<QMouseEvent*>(e)->globalPosition();
                SetCursorScreenPos(static_cast<int>(g.x()), static_cast<int>(g.y()));
                break;
            }
            case QEvent::InputMethod:
                SetImeComposition(FromQt(static_cast<QInputMethodEvent*>(e)->preeditString()));
                break;
            case QEvent::WindowActivate:
                if (!g_syncing) {
                    auto* w = qobject_cast<QWidget*>(receiver);
                    HWND h = w && w->isWindow() ? g_hwndOf.value(w, nullptr) : nullptr;
                    // Behind a message box no window of ours is active (an
                    // activation that comes late changes nothing then).
                    if (h && !MessageBoxUp() && FollowDisplayActivation(h) && GetActiveWindow() != h)
                        SetActiveWindow(h);
                }
                break;
            default:
                break;
        }
        ++g_delivering;
        bool result = QApplication::notify(receiver, e);
        --g_delivering;
        if (e == hookedKey_ && e != outerKey) EndKey();
        hookedKey_ = outerKey;
        return result;
    }

private:
    // Alt+F4 where no window manager takes it: the close of the window of
    // ours that has the key, as the window system's own (a message box or
    // another dialog of Qt's is left alone).
    static bool AltF4Closes(QObject* receiver, Qt::KeyboardModifiers modifiers) {
        if (!(modifiers & Qt::AltModifier) || (modifiers & Qt::ControlModifier)) return false;
        // The key comes to the native window first.
        QWidget* w = qobject_cast<QWidget*>(receiver);
        if (auto* native = qobject_cast<QWindow*>(receiver))
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->windowHandle() == native) w = top;
        HWND h = w ? g_hwndOf.value(w->window(), nullptr) : nullptr;
        return h && !WindowManagerPresent() && CloseByAltF4(h);
    }

    const QEvent* hookedKey_ = nullptr;
};

// Qt ends the program with exit() from inside its event processing when the
// display's connection breaks. The program's other threads are still running
// then, so the exit handlers must not destroy the objects they use: the
// program ends at once instead (files are written beside the old ones and
// renamed over them, so none is left half-written).
[[noreturn]] void EndAtOnceOnDisplayLoss() {
    std::fputs("the display's connection was lost\n", stderr);
    std::fflush(nullptr);
    std::_Exit(1);
}

// Qt says so just before its exit().
QtMessageHandler g_previousMessageHandler = nullptr;

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (g_previousMessageHandler)
        g_previousMessageHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    if (type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"))) EndAtOnceOnDisplayLoss();
}

// Any other exit() from inside the event processing ends the program at once
// too, unless an exit handler registered after this one has run first.
thread_local int t_inQtEvents = 0;

void EndAtOnceInsideEventProcessing() {
    if (t_inQtEvents != 0) EndAtOnceOnDisplayLoss();
}

// Handlers registered later run first: registered at the first event
// processing, after the program's objects and threads are made.
struct InQtEvents {
    InQtEvents() {
        static const bool registered = std::atexit(&EndAtOnceInsideEventProcessing) == 0;
        (void)registered;
        ++t_inQtEvents;
    }
    ~InQtEvents() { --t_inQtEvents; }
    InQtEvents(const InQtEvents&) = delete;
    InQtEvents& operator=(const InQtEvents&) = delete;
};

void PumpQt() {
    InQtEvents inside;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Widgets of destroyed windows go once no handler of theirs can be running.
    if (g_delivering == 0) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WaitQt(DWORD timeoutMs, bool userInput) {
    QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents;
    if (!userInput) flags |= QEventLoop::ExcludeUserInputEvents;
    if (timeoutMs != 0xFFFFFFFFu) g_waitTimer->start(static_cast<int>(std::min<DWORD>(timeoutMs, 1u << 30)));
    InQtEvents inside;
    QCoreApplication::processEvents(flags);
    if (timeoutMs != 0xFFFFFFFFu) g_waitTimer->stop();
}

void WakeQt() {
    if (auto* d = g_dispatcher.load()) d->wakeUp();
}

const EventSource kQtEvents{&PumpQt, &WaitQt, &WakeQt};

void WakeForFrame(HWND hwnd) {
    if (!g_app) return;
    QMetaObject::invokeMethod(
        g_app,
        [hwnd] {
            if (IsWindow(hwnd))
                if (QWidget* w = WidgetOf(hwnd)) w->update();
        },
        Qt::QueuedConnection);
}

std::vector<std::string> g_args;
std::vector<char*> g_argv;
int g_argc = 0;

}  // namespace

QString ToQt(const std::string& cp932) { return QString::fromStdString(Cp932ToUtf8(cp932)); }
std::string FromQt(const QString& text) { return Utf8ToCp932(text.toStdString()); }

QWidget* WidgetOf(HWND hwnd) {
    if (!IsWindow(hwnd)) return nullptr;
    return static_cast<QWidget*>(hwnd->peer);
}

bool OnGuiThread() { return g_app && QThread::currentThread() == g_app->thread(); }

namespace {

std::string g_noDisplay;
// The connection that tried the display, kept until Qt has its own: an X
// server whose last client leaves resets, and refuses a client meanwhile.
xcb_connection_t* g_displayTried = nullptr;

// Whether Qt would connect to the X display DISPLAY names, and that display
// can be opened: Qt ends the program when it cannot.
bool XDisplayOpens(const char* platform) {
    const bool x = platform ? std::string(platform).rfind("xcb", 0) == 0 : !std::getenv("WAYLAND_DISPLAY");
    if (!x) return true;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return false;
    }
    g_displayTried = c;
    return true;
}

}  // namespace

std::string NoDisplayReason() { return g_noDisplay; }

bool Start(int argc, char** argv) {
    if (g_app) return true;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    if ((!platform && !display && !std::getenv("WAYLAND_DISPLAY")) || !XDisplayOpens(platform)) {
        g_noDisplay = display && *display ? "the display \"" + std::string(display) + "\" cannot be opened"
                                          : std::string("DISPLAY is not set");
        return false;
    }
    g_args.assign(argv, argv + argc);
    if (g_args.empty()) g_args.push_back("tessaly");
    g_argv.clear();
    for (auto& a : g_args) g_argv.push_back(a.data());
    g_argv.push_back(nullptr);
    g_argc = static_cast<int>(g_args.size());
    // The font engine's plain application, made for drawing text before any
    // window, gives way to the window system's.
    if (QCoreApplication* plain = QCoreApplication::instance(); plain && !qobject_cast<QApplication*>(plain))
        delete plain;
    g_app = new Application(g_argc, g_argv.data());
    if (g_displayTried) {
        xcb_disconnect(g_displayTried);
        g_displayTried = nullptr;
    }
    static const QtMessageHandler previous = qInstallMessageHandler(&OnQtMessage);
    g_previousMessageHandler = previous;
    // The dialog templates are laid out for a 9-point proportional Gothic.
    QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 9));
    QApplication::setQuitOnLastWindowClosed(false);
    g_dispatcher = QAbstractEventDispatcher::instance();
    g_waitTimer = new QTimer;
    g_waitTimer->setSingleShot(true);
    QObject::connect(g_waitTimer, &QTimer::timeout, [] {});
    InstallActivationOnMap(g_app);
    InstallKeyboardFollow(g_app);
    QObject::connect(g_app, &QApplication::focusChanged, [](QWidget*, QWidget* now) {
        if (g_syncing) return;
        HWND h = HwndOf(now);
        if (h && ActivationHandedOn(HwndOf(now->window()))) return;
        if (h && GetFocus() != h) SetFocus(h);
    });
    EnsureMessageQueue();
    SetThreadEventSource(&kQtEvents);
    SetWindowBackend(&g_backend);
    SetFrameWake(&WakeForFrame);
    InstallDialogBackends();
    return true;
}

void Stop() {
    if (!g_app) return;
    RemoveDialogBackends();
    SetFrameWake(nullptr);
    SetWindowBackend(nullptr);
    SetThreadEventSource(nullptr);
    // Widgets of destroyed windows, then those of the windows still open:
    // the application does not take its top-level widgets with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::vector<QWidget*> tops;
    for (HWND h : AllWindows())
        if (QWidget* w = WidgetOf(h); w && !w->parentWidget()) tops.push_back(w);
    for (HWND h : AllWindows()) h->peer = nullptr;
    g_hwndOf.clear();
    g_ownerPending.clear();
    {
        Syncing s;
        for (QWidget* w : tops) delete w;
        ReleaseSpareMenuBars();
    }
    delete g_waitTimer;
    g_waitTimer = nullptr;
    g_dispatcher = nullptr;
    delete g_app;
    g_app = nullptr;
}

bool Running() { return g_app != nullptr; }

DisplayInfo Display() {
    DisplayInfo info;
    RECT s = g_backend.Screen();
    info.width = s.right - s.left;
    info.height = s.bottom - s.top;
    QFont font = QApplication::font();
    QFontMetrics fm(font);
    info.fontFace = QFontInfo(font).family().toStdString();
    info.fontWidth = fm.averageCharWidth();
    info.fontHeight = -fm.height();
    return info;
}

bool SaveScreenshot(HWND hwnd, const std::string& path) {
    if (!g_app) return false;
    if (hwnd) {
        QWidget* w = WidgetOf(hwnd);
        return w && w->grab().save(QString::fromStdString(path));
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->grabWindow(0).save(QString::fromStdString(path));
}

void SendWheel(HWND hwnd, int angleDelta, bool ctrl) {
    QWidget* w = WidgetOf(hwnd);
    if (!w) return;
    QPointF at(1, 1);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, angleDelta), Qt::NoButton,
                  ctrl ? Qt::ControlModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

bool SendPointerButton(HWND topLevel, POINT screen, bool down) {
    QWidget* top = WidgetOf(topLevel);
    if (!top) return false;
    const QPoint global(screen.x, screen.y);
    const QPoint inTop = top->mapFromGlobal(global);
    if (!top->rect().contains(inTop)) return false;
    QWidget* target = top->childAt(inTop);
    if (!target) target = top;
    const QPointF local = target->mapFromGlobal(global);
    QMouseEvent e(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, local, QPointF(global),
                  Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
    return true;
}

void RestoreMinimizedBehind() {
    for (HWND h : AllWindows())
        if (IsTopLevel(h) && (h->style & WS_VISIBLE) && !h->minimized && !h->neverMapped)
            if (QWidget* w = WidgetOf(h); w && w->isMinimized()) g_backend.StyleChanged(h);
}

bool WidgetMinimized(HWND hwnd) {
    QWidget* w = WidgetOf(hwnd);
    return w && w->isMinimized();
}

void UserMinimize(HWND hwnd, bool minimize) {
    QWidget* w = WidgetOf(hwnd);
    if (!w) return;
    Qt::WindowStates state = w->windowState();
    w->setWindowState(minimize ? (state | Qt::WindowMinimized) : (state & ~Qt::WindowMinimized));
}

std::uint32_t PixelAt(HWND hwnd, int x, int y) {
    QWidget* w = WidgetOf(hwnd);
    if (!w) return 0;
    QImage image = w->grab().toImage();
    if (!image.valid(x, y)) return 0;
    return image.pixel(x, y) & 0xFFFFFFu;
}

std::vector<std::uint32_t> WindowPixels(HWND hwnd, int* width, int* height) {
    *width = *height = 0;
    QWidget* w = WidgetOf(hwnd);
    if (!w) return {};
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    *width = image.width();
    *height = image.height();
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) pixels.push_back(row[x] & 0xFFFFFFu);
    }
    return pixels;
}

}  // namespace platform::qt
