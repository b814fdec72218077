// Activation of top-level windows on the display.
//
// The window system decides which window is active; the display follows it,
// whatever order windows were shown and activated in before they were mapped:
// - Qt keeps an activation asked for a window that is not mapped yet and
//   carries it out when the window is mapped, however many other windows were
//   activated meanwhile. The back end asks Qt only for mapped windows; a
//   window not mapped yet is activated when it is mapped, if the window
//   system still has it as the active window then.
// - A window manager may give the focus to a window as it maps it. Windows
//   are mapped with a user time of 0, which tells it not to: the activation
//   asked for once the window is mapped gives the focus instead.
#include <QApplication>
#include <QEvent>
#include <QSet>
#include <QVariant>
#include <QWindow>

#include "platform/win/qt/qt_internal.h"
#include "platform/win/qt/qt_window_system.h"

namespace platform::qt {
namespace {

// The window the window system made active while it was not mapped.
HWND g_activateWhenMapped = nullptr;
// Top-level windows shown and not mapped since (Qt still takes a window
// hidden a moment ago for exposed until the display says otherwise).
QSet<HWND> g_awaitingMap;

bool Mapped(HWND hwnd, QWidget* w) {
    const QWindow* handle = w->windowHandle();
    return w->isVisible() && !g_awaitingMap.contains(hwnd) && handle && handle->isExposed();
}

void Activate(QWidget* w) {
    if (w->isActiveWindow()) return;
    SyncScope s;
    w->raise();
    w->activateWindow();
}

class ActivationOnMap : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override {
        if (e->type() != QEvent::Expose) return false;
        auto* window = qobject_cast<QWindow*>(receiver);
        if (!window || !window->isExposed()) return false;
        for (auto it = g_awaitingMap.begin(); it != g_awaitingMap.end();) {
            QWidget* w = WidgetOf(*it);
            if (!w || w->windowHandle() == window)
                it = g_awaitingMap.erase(it);
            else
                ++it;
        }
        const HWND hwnd = g_activateWhenMapped;
        QWidget* w = WidgetOf(hwnd);
        if (!w || w->windowHandle() != window || !Mapped(hwnd, w)) return false;
        g_activateWhenMapped = nullptr;
        if (GetActiveWindow() == hwnd) Activate(w);
        return false;
    }
};

}  // namespace

void ActivateOnDisplay(HWND hwnd) {
    QWidget* w = WidgetOf(hwnd);
    if (!w) return;
    if (!Mapped(hwnd, w)) {
        g_activateWhenMapped = hwnd;
        return;
    }
    if (g_activateWhenMapped == hwnd) g_activateWhenMapped = nullptr;
    Activate(w);
}

void ForgetActivation(HWND hwnd) {
    if (g_activateWhenMapped == hwnd) g_activateWhenMapped = nullptr;
    g_awaitingMap.remove(hwnd);
}

void PrepareShow(HWND hwnd, QWidget* w) {
    g_awaitingMap.insert(hwnd);
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    w->winId();
    if (QWindow* handle = w->windowHandle()) handle->setProperty("_q_showWithoutActivating", true);
}

void NoteHidden(HWND hwnd) { g_awaitingMap.remove(hwnd); }

HWND KeyboardWindow() {
    const QWindow* focus = QGuiApplication::focusWindow();
    if (!focus) return nullptr;
    for (HWND h : AllWindows())
        if (QWidget* w = WidgetOf(h); w && w->isWindow() && w->windowHandle() == focus) return h;
    return nullptr;
}

void InstallActivationOnMap(QApplication* app) {
    g_activateWhenMapped = nullptr;
    g_awaitingMap.clear();
    app->installEventFilter(new ActivationOnMap(app));
}

}  // namespace platform::qt
