// Menu bars of top-level windows: a QMenuBar over the client area, whose
// menus read the items' states each time they open; and what tests read of
// the widgets.
#include <QAction>
#include <QActionEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <vector>

#include "platform/sys/text.h"
#include "platform/win/menu_bar.h"
#include "platform/win/qt/qt_internal.h"
#include "platform/win/qt/qt_window_system.h"

namespace platform::qt {
namespace {

QMenuBar* BarOf(const QWidget* widget) {
    return widget ? widget->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QAction* FindAction(const QList<QAction*>& actions, UINT command) {
    for (QAction* a : actions) {
        if (QMenu* sub = a->menu()) {
            if (QAction* found = FindAction(sub->actions(), command)) return found;
        } else if (a->data().isValid() && a->data().toULongLong() == command) {
            return a;
        }
    }
    return nullptr;
}

// Bars of windows that let their menus go as they were destroyed, kept for
// the next window that gets a menu: a bar made anew reads its style's
// pictures from their files.
std::vector<QMenuBar*> g_spareBars;
constexpr std::size_t kSpareBars = 8;

// The items and menus SyncMenuBar added before go with them.
void EmptyBar(QMenuBar* bar) {
    std::vector<QPointer<QObject>> added;
    for (QAction* a : bar->actions()) {
        QObject* item = a->menu() ? static_cast<QObject*>(a->menu()) : a;
        if (item->parent() == bar) added.emplace_back(item);
    }
    bar->clear();
    for (const QPointer<QObject>& item : added) delete item.data();
}

QMenuBar* NewBar(HWND hwnd, QWidget* widget) {
    QMenuBar* bar = nullptr;
    if (!g_spareBars.empty()) {
        bar = g_spareBars.back();
        g_spareBars.pop_back();
        bar->setParent(widget);
    } else {
        bar = new QMenuBar(widget);
        bar->setNativeMenuBar(false);
    }
    QObject::connect(bar, &QMenuBar::triggered, bar, [hwnd](QAction* a) {
        if (IsWindow(hwnd) && a->data().isValid())
            PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<int>(a->data().toULongLong()), 0), 0);
    });
    return bar;
}

// Holds back the bar's item changes while its window is enabled or disabled:
// each menu's item changes state with it, and the bar lays all its items out
// again for each one.
class HeldItemChanges : public QObject {
public:
    bool held = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ActionChanged) return false;
        held = true;
        return true;
    }
};

}  // namespace

void SetWindowEnabled(QWidget* widget, bool enabled) {
    QMenuBar* bar = BarOf(widget);
    if (!bar || bar->actions().isEmpty() || widget->isEnabled() == enabled) {
        widget->setEnabled(enabled);
        return;
    }
    HeldItemChanges changes;
    bar->installEventFilter(&changes);
    widget->setEnabled(enabled);
    bar->removeEventFilter(&changes);
    // One lay-out for them all.
    if (changes.held) {
        QActionEvent changed(QEvent::ActionChanged, bar->actions().front());
        QCoreApplication::sendEvent(bar, &changed);
    }
}

void SyncMenuBar(HWND hwnd, QWidget* widget) {
    if (!widget) return;
    QMenuBar* bar = BarOf(widget);
    HMENU menu = GetMenu(hwnd);
    if (!menu) {
        if (!bar) return;
        if (hwnd->destroying && g_spareBars.size() < kSpareBars) {
            // Hidden first: a bar shown lays its items out again as each goes.
            bar->hide();
            EmptyBar(bar);
            QObject::disconnect(bar, &QMenuBar::triggered, nullptr, nullptr);
            bar->setParent(nullptr);
            g_spareBars.push_back(bar);
        } else {
            delete bar;
        }
        return;
    }
    // The bar the window has is filled again: made, it takes its style's
    // pictures each time.
    if (bar)
        EmptyBar(bar);
    else
        bar = NewBar(hwnd, widget);
    for (const MenuItemInfo& item : MenuItems(menu)) {
        if (item.flags & MF_SEPARATOR) continue;
        if (item.sub) {
            QMenu* m = bar->addMenu(ToQt(item.text));
            m->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            HMENU sub = item.sub;
            FillMenu(*m, sub);
            // The program changes states while the menu is closed.
            QObject::connect(m, &QMenu::aboutToShow, m, [m, sub] {
                m->clear();
                FillMenu(*m, sub);
            });
        } else {
            QAction* a = bar->addAction(ToQt(item.text));
            a->setData(QVariant::fromValue(static_cast<qulonglong>(item.id)));
            a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        }
    }
    bar->setGeometry(0, 0, widget->width(), bar->sizeHint().height());
    bar->show();
}

void ReleaseSpareMenuBars() {
    for (QMenuBar* bar : g_spareBars) delete bar;
    g_spareBars.clear();
}

int MenuBarHeight(const QWidget* widget) {
    QMenuBar* bar = BarOf(widget);
    return bar ? bar->height() : 0;
}

void SyncMenuBarWidth(QWidget* widget) {
    if (QMenuBar* bar = BarOf(widget)) bar->resize(widget->width(), bar->height());
}

bool TriggerMenuBarCommand(HWND hwnd, QWidget* widget, UINT command) {
    if (!widget || !MenuBarCommandEnabled(hwnd, command)) return false;
    // The states as the program left them.
    SyncMenuBar(hwnd, widget);
    QAction* action = FindAction(BarOf(widget) ? BarOf(widget)->actions() : QList<QAction*>(), command);
    if (!action) return false;
    action->trigger();
    return true;
}

int MenuBarHeightOf(HWND hwnd) { return MenuBarHeight(WidgetOf(hwnd)); }

POINT WidgetPos(HWND hwnd) {
    QWidget* w = WidgetOf(hwnd);
    return w ? POINT{w->x(), w->y()} : POINT{0, 0};
}

SIZE WidgetSize(HWND hwnd) {
    QWidget* w = WidgetOf(hwnd);
    return w ? SIZE{w->width(), w->height()} : SIZE{0, 0};
}

std::vector<std::string> ComboItemTexts(HWND hwnd) {
    std::vector<std::string> out;
    if (auto* combo = qobject_cast<QComboBox*>(WidgetOf(hwnd)))
        for (int i = 0; i < combo->count(); ++i) out.push_back(Utf8ToCp932(combo->itemText(i).toStdString()));
    return out;
}

}  // namespace platform::qt
