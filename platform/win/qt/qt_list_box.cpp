// List boxes as QListWidget. A multi-select list uses Qt's extended
// selection; the rows it selects, its current row (the caret) and the anchor
// (the row of the last click or key without Shift) are copied into the
// window state, so that both back ends report the same selection.
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/win/builtin_controls.h"
#include "platform/win/list_box.h"
#include "platform/win/qt/qt_internal.h"

namespace platform::qt {
namespace {

// What the back end keeps beside each list widget: the rows last pushed into
// it, whether a push is waiting, and the presses that move the anchor.
class ListPeer : public QObject {
public:
    ListPeer(HWND hwnd, QListWidget* list) : QObject(list), hwnd_(hwnd), list_(list) {}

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
    // Changes come in runs (a row at a time while a list is rebuilt): the
    // widget follows once the run is over, or before the user acts on it.
    void Schedule() {
        if (pending_) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] { Flush(); });
    }
    void Flush() {
        if (!pending_) return;
        pending_ = false;
        if (IsWindow(hwnd_)) Push();
    }

private:
    void Push() {
        SyncScope s;
        const auto& c = hwnd_->control;
        if (rows_.size() == c.items.size() && list_->count() == static_cast<int>(c.items.size())) {
            // As many rows as shown: only the rows whose text changed.
            for (std::size_t i = 0; i < rows_.size(); ++i)
                if (rows_[i] != c.items[i]) {
                    list_->item(static_cast<int>(i))->setText(ToQt(c.items[i]));
                    rows_[i] = c.items[i];
                }
        } else {
            list_->clear();
            QStringList texts;
            texts.reserve(static_cast<qsizetype>(c.items.size()));
            for (const auto& item : c.items) texts.push_back(ToQt(item));
            list_->addItems(texts);
            rows_ = c.items;
        }
        if (IsMultiSelectList(hwnd_)) {
            // One selection of ranges, set at once.
            QItemSelection selection;
            int n = list_->count();
            for (int i = 0; i < n;) {
                if (i >= static_cast<int>(c.selected.size()) || !c.selected[static_cast<std::size_t>(i)]) {
                    ++i;
                    continue;
                }
                int j = i;
                while (j + 1 < n && j + 1 < static_cast<int>(c.selected.size()) && c.selected[static_cast<std::size_t>(j + 1)])
                    ++j;
                selection.select(list_->model()->index(i, 0), list_->model()->index(j, 0));
                i = j + 1;
            }
            list_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
            if (c.caret >= 0 && c.caret < n)
                list_->selectionModel()->setCurrentIndex(list_->model()->index(c.caret, 0),
                                                         QItemSelectionModel::NoUpdate);
        } else {
            list_->setCurrentRow(c.curSel);
        }
        if (c.topIndex >= 0 && c.topIndex < list_->count())
            list_->scrollToItem(list_->item(c.topIndex), QAbstractItemView::PositionAtTop);
    }

    HWND hwnd_;
    QListWidget* list_;
    bool shift_ = false;
    bool pending_ = false;
    std::vector<std::string> rows_;
};

QListWidget* ListOf(HWND hwnd) { return qobject_cast<QListWidget*>(WidgetOf(hwnd)); }

// The peer among the widget's children (the class has no meta-object of its
// own, so it is found by its C++ type).
ListPeer* PeerOf(QWidget* widget) {
    if (!widget) return nullptr;
    for (QObject* child : widget->children())
        if (auto* peer = dynamic_cast<ListPeer*>(child)) return peer;
    return nullptr;
}

}  // namespace

QWidget* MakeListBox(HWND hwnd, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setUniformItemSizes(true);
    auto* peer = new ListPeer(hwnd, list);
    if (IsMultiSelectList(hwnd)) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->viewport()->installEventFilter(peer);
        list->installEventFilter(peer);
        QObject::connect(list, &QListWidget::itemSelectionChanged, peer, [peer] { peer->SelectionChanged(); });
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

void SyncListBox(HWND, QWidget* widget) {
    if (ListPeer* peer = PeerOf(widget)) peer->Schedule();
}

std::vector<std::string> ListItemTexts(HWND hwnd) {
    std::vector<std::string> out;
    QListWidget* list = ListOf(hwnd);
    if (!list) return out;
    if (ListPeer* peer = PeerOf(list)) peer->Flush();
    for (int i = 0; i < list->count(); ++i) out.push_back(FromQt(list->item(i)->text()));
    return out;
}

int ListBoxRowHeight(HWND hwnd) {
    QListWidget* list = ListOf(hwnd);
    if (!list) return 0;
    if (ListPeer* peer = PeerOf(list)) peer->Flush();
    int h = list->count() > 0 ? list->sizeHintForRow(0) : 0;
    return h > 0 ? h : list->fontMetrics().height();
}

bool ClickListRowInWidget(HWND hwnd, int row, bool shift, bool ctrl, bool twice) {
    QListWidget* list = ListOf(hwnd);
    if (!list || row < 0 || row >= static_cast<int>(hwnd->control.items.size())) return false;
    if (ListPeer* peer = PeerOf(list)) peer->Flush();
    SetFocus(hwnd);
    QListWidgetItem* item = list->item(row);
    if (!item) return false;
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
