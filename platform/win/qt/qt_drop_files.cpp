// Drops of local files on a window that accepts them become WM_DROPFILES.
#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <string>
#include <vector>

#include "platform/sys/files.h"
#include "platform/win/drop_files.h"
#include "platform/win/qt/qt_internal.h"

namespace platform::qt {
namespace {

// Only local file URLs that ProgramPath accepts are kept; null data, data without URLs, or only
// remote URLs give an empty list, which the filter takes as not its drop.
std::vector<std::string> LocalFiles(const QMimeData* mime) {
    std::vector<std::string> files;
    if (!mime || !mime->hasUrls()) return files;
    // A name that code page 932 cannot hold is not taken: it would come
    // back as another file's.
    std::string path;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile() && ProgramPath(url.toLocalFile().toStdString(), &path)) files.push_back(path);
    return files;
}

class DropFilter : public QObject {
public:
    DropFilter(HWND hwnd, QObject* parent) : QObject(parent), hwnd_(hwnd) {}

    // Nothing is taken while the window refuses dropped files; enter and move are accepted only
    // when at least one file would come of the drop.
    bool eventFilter(QObject*, QEvent* e) override {
        if (!AcceptsDroppedFiles(hwnd_)) return false;
        switch (e->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* d = static_cast<QDropEvent*>(e);
                if (LocalFiles(d->mimeData()).empty()) return false;
                d->acceptProposedAction();
                return true;
            }
            case QEvent::Drop: {
                auto* d = static_cast<QDropEvent*>(e);
                std::vector<std::string> files = LocalFiles(d->mimeData());
                if (files.empty()) return false;
                d->acceptProposedAction();
                DropFiles(hwnd_, files);
                return true;
            }
            default:
                return false;
        }
    }

private:
    HWND hwnd_;
};

}  // namespace

void SetDropTarget(HWND hwnd, bool accept) {
    QWidget* w = WidgetOf(hwnd);
    if (!w) return;
    QWidget* surface = w;
    // A scroll area gets drag events on its viewport, so both take drops and carry the filter.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) surface = area->viewport();
    w->setAcceptDrops(accept);
    surface->setAcceptDrops(accept);
    if (!accept) return;
    // One filter per widget: a later call finds it among the children and adds none. With accept
    // false only the widgets stop taking drops; the filter stays.
    for (QObject* child : w->children())
        if (dynamic_cast<DropFilter*>(child)) return;
    auto* filter = new DropFilter(hwnd, w);
    w->installEventFilter(filter);
    if (surface != w) surface->installEventFilter(filter);
}

}  // namespace platform::qt
