// List boxes as QListWidget. A multi-select list uses Qt's extended
// selection; the rows it selects, its current row (the caret) and the anchor
// (the row of the last click or key without Shift) are copied into the
// window state, so that both back ends report the same selection.
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

#include "platform/win/builtin_controls.h"
#include "platform/win/list_box.h"
#include "platform/win/qt/qt_internal.h"

namespace platform::qt {
namespace {

// Watches the presses that move the anchor.
class AnchorWatch : public QObject {
public:
    AnchorWatch(HWND hwnd, QListWidget* list) : QObject(list), hwnd_(hwnd), list_(list) {}

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress)
            shift_ = (static_cast<QInputEvent*>(e)->modifiers() & Qt::ShiftModifier) != 0;
        return false;
    }
    // After Qt changed the selection: the state follows, then one
    // LBN_SELCHANGE.
    void SelectionChanged() {
        if (IsSyncing() || !IsWindow(hwnd_)) return;
        auto& c = hwnd_->control;
        c.selected.assign(c.items.size(), 0);
        for (int i = 0; i < list_->count() && i < static_cast<int>(c.selected.size()); ++i)
            c.selected[static_cast<std::size_t>(i)] = list_->item(i)->isSelected() ? 1 : 0;
        c.caret = list_->currentRow();
        if (!shift_ || c.anchor < 0) c.anchor = c.caret;
        if (hwnd_->style & LBS_NOTIFY) NotifyParent(hwnd_, LBN_SELCHANGE);
    }

private:
    HWND hwnd_;
    QListWidget* list_;
    bool shift_ = false;
};

QListWidget* ListOf(HWND hwnd) { return qobject_cast<QListWidget*>(WidgetOf(hwnd)); }

}  // namespace

QWidget* MakeListBox(HWND hwnd, QWidget* parent) {
    auto* list = new QListWidget(parent);
    if (IsMultiSelectList(hwnd)) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        auto* watch = new AnchorWatch(hwnd, list);
        list->viewport()->installEventFilter(watch);
        list->installEventFilter(watch);
        QObject::connect(list, &QListWidget::itemSelectionChanged, watch, [watch] { watch->SelectionChanged(); });
    } else {
        QObject::connect(list, &QListWidget::currentRowChanged, [hwnd](int row) {
            if (!IsSyncing() && IsWindow(hwnd)) SelectItem(hwnd, row);
        });
    }
    QObject::connect(list, &QListWidget::itemDoubleClicked, [hwnd] {
        if (!IsSyncing() && IsWindow(hwnd) && (hwnd->style & LBS_NOTIFY)) NotifyParent(hwnd, LBN_DBLCLK);
    });
    return list;
}

void SyncListBox(HWND hwnd, QWidget* widget) {
    auto* list = qobject_cast<QListWidget*>(widget);
    if (!list) return;
    SyncScope s;
    const auto& c = hwnd->control;
    bool same = list->count() == static_cast<int>(c.items.size());
    for (int i = 0; same && i < list->count(); ++i) same = list->item(i)->text() == ToQt(c.items[static_cast<std::size_t>(i)]);
    if (!same) {
        list->clear();
        for (const auto& item : c.items) list->addItem(ToQt(item));
    }
    if (IsMultiSelectList(hwnd)) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(i < static_cast<int>(c.selected.size()) && c.selected[static_cast<std::size_t>(i)]);
        if (c.caret >= 0 && c.caret < list->count())
            list->selectionModel()->setCurrentIndex(list->model()->index(c.caret, 0), QItemSelectionModel::NoUpdate);
    } else {
        list->setCurrentRow(c.curSel);
    }
    if (c.topIndex >= 0 && c.topIndex < list->count())
        list->scrollToItem(list->item(c.topIndex), QAbstractItemView::PositionAtTop);
}

int ListBoxRowHeight(HWND hwnd) {
    QListWidget* list = ListOf(hwnd);
    if (!list) return 0;
    int h = list->count() > 0 ? list->sizeHintForRow(0) : 0;
    return h > 0 ? h : list->fontMetrics().height();
}

bool ClickListRowInWidget(HWND hwnd, int row, bool shift, bool ctrl, bool twice) {
    QListWidget* list = ListOf(hwnd);
    if (!list || row < 0 || row >= list->count()) return false;
    SetFocus(hwnd);
    QListWidgetItem* item = list->item(row);
    list->scrollToItem(item);
    QPoint at = list->visualItemRect(item).center();
    Qt::KeyboardModifiers mods;
    if (shift) mods |= Qt::ShiftModifier;
    if (ctrl) mods |= Qt::ControlModifier;
    QWidget* view = list->viewport();
    QPointF global = view->mapToGlobal(QPointF(at));
    auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), global, Qt::LeftButton, held, mods);
        QApplication::sendEvent(view, &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (twice) {
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
    return true;
}

}  // namespace platform::qt
