// Tool bars with their tooltips, tab controls, popup menus, the folder
// picker and the wait cursor as Qt widgets.
#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/win/common_dialogs.h"
#include "platform/win/folder_picker.h"
#include "platform/win/menus.h"
#include "platform/win/property_sheet.h"
#include "platform/win/status_bar.h"
#include "platform/win/qt/qt_internal.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/toolbar.h"

namespace platform::qt {
namespace {

// A sunken strip with one line of text.
class StatusWidget : public QFrame {
public:
    explicit StatusWidget(QWidget* parent) : QFrame(parent), label(new QLabel(this)) {
        setFrameShape(QFrame::StyledPanel);
        setFrameShadow(QFrame::Sunken);
        label->setContentsMargins(4, 0, 4, 0);
    }
    QLabel* label;

protected:
    // The label is not in a layout, so it is stretched over the whole frame at each resize to keep
    // the text filling the strip.
    void resizeEvent(QResizeEvent*) override { label->setGeometry(rect()); }
};

// A plain widget whose buttons are placed by hand at the rectangles the toolbar window reports.
// SyncToolbar keeps buttons and iconSources the same length, with entry i of each belonging to
// button i.
class ToolbarWidget : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<QToolButton*> buttons;
    // What each button's icon was made from (IconSource), so that a sync
    // that leaves an image as it was leaves its icon alone.
    std::vector<std::vector<std::uint32_t>> iconSources;
};

// The standard small images, by their index in the common controls' set: the
// icon theme's picture, else the style's nearest one.
QIcon StandardIcon(int index) {
    // Entry i of this table and of kStyle both stand for standard image i. The style's pixmap is
    // used only where the icon theme has nothing under the name.
    static const char* const kNames[kStdImageCount] = {
        "edit-cut", "edit-copy", "edit-paste", "edit-undo", "edit-redo", "edit-delete", "document-new",
        "document-open", "document-save", "document-print-preview", "document-properties", "help-contents",
        "edit-find", "edit-find-replace", "document-print",
    };
    static const QStyle::StandardPixmap kStyle[kStdImageCount] = {
        QStyle::SP_DialogDiscardButton, QStyle::SP_FileLinkIcon,        QStyle::SP_DialogApplyButton,
        QStyle::SP_ArrowBack,           QStyle::SP_ArrowForward,        QStyle::SP_TrashIcon,
        QStyle::SP_FileIcon,            QStyle::SP_DialogOpenButton,    QStyle::SP_DialogSaveButton,
        QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogDetailedView, QStyle::SP_DialogHelpButton,
        QStyle::SP_FileDialogContentsView, QStyle::SP_BrowserReload,    QStyle::SP_ComputerIcon,
    };
    // An index outside the set gives a null icon, so the button shows no picture.
    if (index < 0 || index >= kStdImageCount) return {};
    // Made once per application: each one read from its files otherwise.
    static QIcon made[kStdImageCount];
    // The cache is emptied when the application object is destroyed, so a later application builds
    // its icons again instead of keeping the old ones. Resetting watched lets that next
    // application be watched too.
    static bool watched = false;
    if (!watched && qApp) {
        watched = true;
        QObject::connect(qApp, &QObject::destroyed, [] {
            for (QIcon& icon : made) icon = QIcon();
            watched = false;
        });
    }
    QIcon& icon = made[index];
    // A null entry has not been made yet. If both the theme and the style return null, it stays
    // null and is looked up again on the next call.
    if (icon.isNull()) {
        icon = QIcon::fromTheme(QString::fromLatin1(kNames[index]));
        if (icon.isNull()) icon = QApplication::style()->standardIcon(kStyle[index]);
    }
    return icon;
}

// A button image's source: its 16 columns of the bitmap's pixels, with the
// height first; for a standard image, its index after a mark no pixel rows
// make (a height of 0); nothing for an image that is not there.
std::vector<std::uint32_t> IconSource(const ToolImage& image,
                                      std::unordered_map<HBITMAP, std::vector<std::uint32_t>>& bitmaps,
                                      std::unordered_map<HBITMAP, std::pair<int, int>>& sizes) {
    // A standard image becomes {0, index}. For example, index 3 gives {0, 3}, which IconFrom turns
    // back into StandardIcon(3).
    if (!image.bitmap) return {0, static_cast<std::uint32_t>(image.index)};
    // The two maps belong to the caller and are shared by every button of one sync. Buttons cut
    // from the same strip therefore read its pixels only once.
    auto found = bitmaps.find(image.bitmap);
    if (found == bitmaps.end()) {
        int w = 0, h = 0;
        found = bitmaps.emplace(image.bitmap, BitmapPixels(image.bitmap, &w, &h)).first;
        sizes[image.bitmap] = {w, h};
    }
    const auto [w, h] = sizes[image.bitmap];
    const std::vector<std::uint32_t>& pixels = found->second;
    // Image index n is the 16-pixel column from n*16 to n*16+15. A 64-wide strip holds indexes 0
    // to 3; index 4 needs 80 > 64 and gives an empty source, which means no icon.
    if (pixels.empty() || image.index < 0 || (image.index + 1) * 16 > w) return {};
    // The layout is the height, then h rows of 16 pixels each, copied with the bitmap's width as
    // the row stride. A 15-high strip gives 1 + 240 = 241 values.
    std::vector<std::uint32_t> source(1 + static_cast<std::size_t>(h) * 16);
    source[0] = static_cast<std::uint32_t>(h);
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * w + image.index * 16, 16,
                    source.begin() + 1 + static_cast<std::ptrdiff_t>(y) * 16);
    return source;
}

// Reverses IconSource. Empty gives a null icon, a height of 0 gives the standard icon named by
// source[1], and otherwise a 16-wide ARGB32 image is rebuilt row by row.
QIcon IconFrom(const std::vector<std::uint32_t>& source) {
    if (source.empty()) return {};
    const int h = static_cast<int>(source[0]);
    if (h == 0) return StandardIcon(static_cast<int>(source[1]));
    QImage image(16, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        std::memcpy(image.scanLine(y), source.data() + 1 + static_cast<std::size_t>(y) * 16, 16 * sizeof(std::uint32_t));
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace

// Builds the menu recursively from the item list. Each command item carries its id as qulonglong
// data, which the menu bar and TrackPopupQt read back. Only checked items become checkable;
// separators are tested first.
void FillMenu(QMenu& menu, HMENU source) {
    for (const MenuItemInfo& item : MenuItems(source)) {
        if (item.flags & MF_SEPARATOR) {
            menu.addSeparator();
        } else if (item.flags & MF_POPUP) {
            QMenu* sub = menu.addMenu(ToQt(item.text));
            sub->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            FillMenu(*sub, item.sub);
        } else {
            QAction* a = menu.addAction(ToQt(item.text));
            a->setData(QVariant::fromValue(static_cast<qulonglong>(item.id)));
            a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            if (item.flags & MF_CHECKED) {
                a->setCheckable(true);
                a->setChecked(true);
            }
        }
    }
}


QWidget* MakeToolbar(HWND, QWidget* parent) { return new ToolbarWidget(parent); }

QWidget* MakeStatusBar(HWND, QWidget* parent) { return new StatusWidget(parent); }

// A widget of another kind is left as it is.
void SyncStatusBar(HWND hwnd, QWidget* widget) {
    if (auto* bar = dynamic_cast<StatusWidget*>(widget)) bar->label->setText(ToQt(StatusBarText(hwnd)));
}

// Extra buttons are deleted from the end and new ones appended. Each button is then placed, given
// its icon if its image changed, and given its check and enabled state.
void SyncToolbar(HWND hwnd, QWidget* widget) {
    auto* bar = dynamic_cast<ToolbarWidget*>(widget);
    if (!bar) return;
    std::vector<TBBUTTON> buttons = ToolbarButtons(hwnd);
    std::vector<ToolImage> images = ToolbarImages(hwnd);
    while (bar->buttons.size() > buttons.size()) {
        delete bar->buttons.back();
        bar->buttons.pop_back();
    }
    // A button's icon is made again only when its image changed.
    bar->iconSources.resize(bar->buttons.size(), {std::uint32_t(-1)});
    std::unordered_map<HBITMAP, std::vector<std::uint32_t>> bitmaps;
    std::unordered_map<HBITMAP, std::pair<int, int>> sizes;
    while (bar->buttons.size() < buttons.size()) {
        auto* b = new QToolButton(bar);
        b->setAutoRaise(true);
        int index = static_cast<int>(bar->buttons.size());
        // The index is captured at creation. It stays right because buttons only ever leave from
        // the end. A click during a sync is not passed on to the toolbar window.
        QObject::connect(b, &QToolButton::clicked, [hwnd, index] {
            if (!IsSyncing() && IsWindow(hwnd)) ClickToolButton(hwnd, index);
        });
        bar->buttons.push_back(b);
        bar->iconSources.push_back({std::uint32_t(-1)});
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const TBBUTTON& tb = buttons[i];
        QToolButton* b = bar->buttons[i];
        RECT r;
        // The toolbar window's own item rectangles decide placement, not a Qt layout.
        // ApplyTooltips relies on these exact rectangles.
        SendMessage(hwnd, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
        b->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
        // A separator keeps its slot and geometry but is hidden, and its icon and state are left
        // untouched.
        if (tb.fsStyle & TBSTYLE_SEP) {
            b->hide();
            continue;
        }
        // An iBitmap outside the image list leaves the button's current icon as it was.
        if (tb.iBitmap >= 0 && tb.iBitmap < static_cast<int>(images.size())) {
            const ToolImage& image = images[static_cast<std::size_t>(tb.iBitmap)];
            std::vector<std::uint32_t> source = IconSource(image, bitmaps, sizes);
            if (source != bar->iconSources[i]) {
                b->setIcon(IconFrom(source));
                bar->iconSources[i] = std::move(source);
            }
        }
        b->setCheckable((tb.fsStyle & TBSTYLE_CHECK) != 0);
        b->setChecked((tb.fsState & TBSTATE_CHECKED) != 0);
        b->setEnabled((tb.fsState & TBSTATE_ENABLED) != 0);
        b->show();
    }
}

// click() emits clicked, so the press takes the same route to ClickToolButton as a user's click.
// An index out of range returns false.
bool ClickToolbarButton(HWND hwnd, int index) {
    auto* bar = dynamic_cast<ToolbarWidget*>(WidgetOf(hwnd));
    if (!bar || index < 0 || index >= static_cast<int>(bar->buttons.size())) return false;
    bar->buttons[static_cast<std::size_t>(index)]->click();
    return true;
}

// A toolbar tool's text goes to every button whose geometry equals the tool's rectangle, and a
// rectangle matching no button is dropped. A tool of any other window sets the tip of that
// window's whole widget.
void ApplyTooltips(HWND tooltip) {
    for (const ToolTip& tool : TooltipTools(tooltip)) {
        auto* bar = dynamic_cast<ToolbarWidget*>(WidgetOf(tool.tool));
        QRect rect(tool.rect.left, tool.rect.top, tool.rect.right - tool.rect.left, tool.rect.bottom - tool.rect.top);
        if (bar) {
            for (QToolButton* b : bar->buttons)
                if (b->geometry() == rect) b->setToolTip(ToQt(tool.text));
        } else if (QWidget* w = WidgetOf(tool.tool)) {
            w->setToolTip(ToQt(tool.text));
        }
    }
}

namespace {

// A tab control covers its pages too, so the bar is taller than its row of
// tabs; the scroll arrows shown when the tabs do not fit are kept to that
// row, where they can be seen and clicked.
class TabControlBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    // The row height is taken from the current tab, or from tab 0 when none is current. Any arrow
    // taller than the row is moved to the top and cut to that height; in a 200-high bar with
    // 24-high tabs, the arrows become 24 high at y 0.
    void tabLayoutChange() override {
        QTabBar::tabLayoutChange();
        if (count() == 0) return;
        const int row = tabRect(currentIndex() >= 0 ? currentIndex() : 0).height();
        for (QToolButton* arrow : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            const QRect r = arrow->geometry();
            if (r.height() > row) arrow->setGeometry(r.x(), 0, r.width(), row);
        }
    }
    // Once the base class has laid out the arrows for the new size, they are trimmed to the row
    // again.
    void resizeEvent(QResizeEvent* event) override {
        QTabBar::resizeEvent(event);
        tabLayoutChange();
    }
};

}  // namespace

// Without expanding, tabs keep the width of their text instead of stretching across the bar.
QWidget* MakeTabBar(HWND hwnd, QWidget* parent) {
    auto* tabs = new TabControlBar(parent);
    tabs->setDrawBase(true);
    tabs->setExpanding(false);
    // A negative index, which comes when no tab is left, is not passed on.
    QObject::connect(tabs, &QTabBar::currentChanged, [hwnd, tabs](int index) {
        if (IsSyncing() || !IsWindow(hwnd) || index < 0) return;
        SelectTab(hwnd, index);
        // The parent may have refused the change.
        if (IsWindow(hwnd) && tabs->currentIndex() != hwnd->control.curSel) {
            // Switching back inside a sync scope keeps this change from being reported as a new
            // selection.
            SyncScope s;
            tabs->setCurrentIndex(hwnd->control.curSel);
        }
    });
    return tabs;
}

// Extra tabs are removed from the end and the rest are added or renamed in place. A negative
// curSel leaves Qt's current tab as it was.
void SyncTabBar(HWND hwnd, QWidget* widget) {
    auto* tabs = qobject_cast<QTabBar*>(widget);
    if (!tabs) return;
    const auto& items = hwnd->control.items;
    while (tabs->count() > static_cast<int>(items.size())) tabs->removeTab(tabs->count() - 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (static_cast<int>(i) >= tabs->count())
            tabs->addTab(ToQt(items[i]));
        else
            tabs->setTabText(static_cast<int>(i), ToQt(items[i]));
    }
    if (hwnd->control.curSel >= 0) tabs->setCurrentIndex(hwnd->control.curSel);
}

// An index equal to the current one emits nothing. Otherwise the change goes through
// currentChanged like a user's click, and the function returns true whenever the widget is a tab
// bar.
bool SelectTabBar(HWND hwnd, int index) {
    auto* tabs = qobject_cast<QTabBar*>(WidgetOf(hwnd));
    if (!tabs) return false;
    tabs->setCurrentIndex(index);
    return true;
}

// exec blocks until the menu closes. Dismissing it, or choosing an action without id data, yields
// 0.
UINT TrackPopupQt(const PopupRequest& request) {
    QMenu menu(WidgetOf(request.owner));
    FillMenu(menu, request.menu);
    QAction* chosen = menu.exec(QPoint(request.at.x, request.at.y));
    return chosen ? static_cast<UINT>(chosen->data().toULongLong()) : 0;
}

bool ChooseFolderQt(const FolderRequest& request, std::string* folder) {
    ReleaseKeptFileDialog();
    QFileDialog dialog(WidgetOf(request.owner), ToQt(request.title),
                       QString::fromStdString(DialogFolder(request.selection)));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // On cancel or an empty selection, false is returned and folder is left untouched. Otherwise
    // ChosenProgramPath decides the result.
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    return ChosenProgramPath(request.owner, dialog.selectedFiles().front().toStdString(), folder);
}

// This returns the text ApplyTooltips set on the button, or empty for an index out of range.
std::string ToolButtonTip(HWND toolbar, int index) {
    auto* bar = dynamic_cast<ToolbarWidget*>(WidgetOf(toolbar));
    if (!bar || index < 0 || index >= static_cast<int>(bar->buttons.size())) return {};
    return FromQt(bar->buttons[static_cast<std::size_t>(index)]->toolTip());
}

void ShowToolButtonTip(HWND toolbar, int index) {
    auto* bar = dynamic_cast<ToolbarWidget*>(WidgetOf(toolbar));
    if (!bar || index < 0 || index >= static_cast<int>(bar->buttons.size())) return;
    QToolButton* b = bar->buttons[static_cast<std::size_t>(index)];
    // The tip is placed at the middle of the button's bottom edge, mapped to screen coordinates.
    QToolTip::showText(b->mapToGlobal(QPoint(b->width() / 2, b->height())), b->toolTip(), b);
}

// isVisible is false while any ancestor is hidden, and isEnabled below is false while any ancestor
// is disabled.
bool WidgetShown(HWND hwnd) {
    QWidget* w = WidgetOf(hwnd);
    return w && w->isVisible();
}

bool WidgetEnabled(HWND hwnd) {
    QWidget* w = WidgetOf(hwnd);
    return w && w->isEnabled();
}

// The flag keeps pushes and restores of the override cursor paired. Repeated 32514 requests push
// the wait cursor once, and the first other id restores it once.
void ShowCursorShape(int id) {
    static bool waiting = false;
    if (id == 32514 && !waiting) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        waiting = true;
    } else if (id != 32514 && waiting) {
        QApplication::restoreOverrideCursor();
        waiting = false;
    }
}

}  // namespace platform::qt
