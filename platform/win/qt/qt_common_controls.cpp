// Up-down arrows and trackbars as Qt widgets, and the input of edits whose
// window procedure was replaced: the user's characters and the input
// method's confirmed text go through that procedure, which may refuse them.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/win/builtin_controls.h"
#include "platform/win/common_controls.h"
#include "platform/win/ime.h"
#include "platform/win/qt/qt_internal.h"
#include "platform/win/qt/qt_window_system.h"

namespace platform::qt {
namespace {

// Bytes 0x81–0x9F and 0xE0–0xFC open a two-byte character in code page 932; every other byte is a
// whole character.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Byte offset of a character index of a code page 932 text.
DWORD ByteOffset(const std::string& text, int chars) {
    // Walks one character at a time. A lead byte counts as two bytes only when a trail byte
    // follows, so the result never passes text.size(). Example: "a", a two-byte character, then
    // "b" (4 bytes) with chars = 2 gives 0 → 1 → 3.
    std::size_t i = 0;
    for (int n = 0; n < chars && i < text.size(); ++n)
        i += IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    return static_cast<DWORD>(i);
}

// Compares the window's current procedure with the one registered for the EDIT class. A destroyed
// window or a failed class lookup counts as not replaced, and Qt then keeps the input.
bool Subclassed(HWND hwnd) {
    WNDCLASSEXA wc;
    if (!IsWindow(hwnd) || !GetClassInfoExA(nullptr, "EDIT", &wc)) return false;
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC)) != wc.lpfnWndProc;
}

// Parented to the line edit, so it is deleted with it. It turns key presses and committed input
// method text into window messages for the edit's procedure.
class EditInputRoute : public QObject {
public:
    EditInputRoute(HWND hwnd, QLineEdit* edit) : QObject(edit), hwnd_(hwnd), edit_(edit) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Checked on every event, so once the procedure is put back, the next event goes to Qt
        // again.
        if (!Subclassed(hwnd_)) return false;
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Backspace goes to the procedure as WM_CHAR VK_BACK with a repeat count of 1.
            // Consuming the event stops QLineEdit from deleting on its own, so the procedure
            // decides.
            if (k->key() == Qt::Key_Backspace) {
                TakeSelection();
                SendMessage(hwnd_, WM_CHAR, VK_BACK, 1);
                return true;
            }
            QString text = k->text();
            // Control characters (for example Tab or Enter, below 0x20) and Ctrl chords such as
            // the clipboard shortcuts stay with Qt.
            if (text.isEmpty() || text[0].unicode() < 0x20 || k->modifiers() & Qt::ControlModifier) return false;
            TakeSelection();
            // Each QChar is converted on its own. A two-byte result puts the lead byte high, so
            // bytes 0x82 0xA0 become wParam 0x82A0. Characters with no code page 932 form are
            // dropped. IsWindow is rechecked because a procedure may destroy the window inside
            // SendMessage.
            for (QChar c : text) {
                std::string cp932 = FromQt(QString(c));
                if (cp932.empty() || !IsWindow(hwnd_)) continue;
                WPARAM ch = static_cast<unsigned char>(cp932[0]);
                if (cp932.size() == 2) ch = (ch << 8) | static_cast<unsigned char>(cp932[1]);
                SendMessage(hwnd_, WM_CHAR, ch, 1);
            }
            // Consumed even when nothing was sent, so a refused character never reaches the
            // widget.
            return true;
        }
        if (e->type() == QEvent::InputMethod) {
            auto* im = static_cast<QInputMethodEvent*>(e);
            // Events carrying only preedit text go on to Qt, so the composition still shows in the
            // widget.
            if (im->commitString().isEmpty()) return false;
            TakeSelection();
            // The result text is set only around this one WM_IME_COMPOSITION, whose GCS_RESULTSTR
            // tells the procedure to read it, and is emptied afterwards.
            SetImeResult(FromQt(im->commitString()));
            SendMessage(hwnd_, WM_IME_COMPOSITION, 0, static_cast<LPARAM>(GCS_RESULTSTR));
            SetImeResult("");
            return true;
        }
        return false;
    }

private:
    // Where the user put the caret in the widget is where the character goes.
    void TakeSelection() {
        if (!IsWindow(hwnd_)) return;
        // Without a selection both ends are the caret. Qt's positions are character indices, which
        // become byte offsets into the window's text.
        int a = edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
        int b = edit_->hasSelectedText() ? edit_->selectionEnd() : edit_->cursorPosition();
        hwnd_->control.selStart = ByteOffset(hwnd_->text, a);
        hwnd_->control.selEnd = ByteOffset(hwnd_->text, b);
    }

    HWND hwnd_;
    QLineEdit* edit_;
};

// Maps slider actions to trackbar notification codes. Actions with no code, such as
// SliderNoAction, give -1 and are skipped by the caller.
int TrackbarCode(int action) {
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub: return TB_LINEUP;
        case QAbstractSlider::SliderSingleStepAdd: return TB_LINEDOWN;
        case QAbstractSlider::SliderPageStepSub: return TB_PAGEUP;
        case QAbstractSlider::SliderPageStepAdd: return TB_PAGEDOWN;
        case QAbstractSlider::SliderToMinimum: return TB_TOP;
        case QAbstractSlider::SliderToMaximum: return TB_BOTTOM;
        case QAbstractSlider::SliderMove: return TB_THUMBTRACK;
        default: return -1;
    }
}

}  // namespace

// Two auto-repeating arrows are stacked with no margins or spacing, each taking half the box.
// Their object names are how ClickUpDown finds them. Holding an arrow repeats clicked, and each
// click is one spin step.
QWidget* MakeUpDown(HWND hwnd, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (bool up : {true, false}) {
        auto* arrow = new QToolButton(box);
        arrow->setObjectName(up ? QStringLiteral("up") : QStringLiteral("down"));
        arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        arrow->setAutoRepeat(true);
        arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        column->addWidget(arrow);
        QObject::connect(arrow, &QToolButton::clicked, [hwnd, up] {
            if (!IsSyncing() && IsWindow(hwnd)) SpinUpDown(hwnd, up);
        });
    }
    return box;
}

QWidget* MakeTrackbar(HWND hwnd, QWidget* parent) {
    // Orientation comes from TBS_VERT once, at creation.
    auto* slider = new QSlider((hwnd->style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
    // Qt emits actionTriggered after it has moved sliderPosition for the action but before it sets
    // the value. The proposed position therefore goes to the procedure, and the line after the
    // call puts back whatever position the procedure kept.
    QObject::connect(slider, &QAbstractSlider::actionTriggered, [hwnd, slider](int action) {
        if (IsSyncing() || !IsWindow(hwnd)) return;
        int code = TrackbarCode(action);
        if (code < 0) return;
        MoveTrackbar(hwnd, code, slider->sliderPosition());
        // The window procedure's position stands.
        if (IsWindow(hwnd)) slider->setSliderPosition(hwnd->bars[SB_CTL].nPos);
    });
    // A drag sends TB_THUMBTRACK moves through SliderMove, then TB_THUMBPOSITION with the final
    // position on release.
    QObject::connect(slider, &QAbstractSlider::sliderReleased, [hwnd, slider] {
        if (!IsSyncing() && IsWindow(hwnd)) MoveTrackbar(hwnd, TB_THUMBPOSITION, slider->sliderPosition());
    });
    return slider;
}

// Widgets that are not sliders are ignored.
void SyncTrackbar(HWND hwnd, QWidget* widget) {
    auto* slider = qobject_cast<QSlider*>(widget);
    if (!slider) return;
    SyncScope s;
    const SCROLLINFO& r = hwnd->bars[SB_CTL];
    // The range is set before the value, or the value would be clamped by the old range: with an
    // old range of 0..10, a new position of 50 would become 10.
    slider->setRange(r.nMin, r.nMax);
    // A page or line size of 0 is raised to 1, so stepping always moves.
    slider->setPageStep(std::max(1, static_cast<int>(r.nPage)));
    slider->setSingleStep(std::max(1, hwnd->control.lineSize));
    slider->setValue(r.nPos);
}

void RouteEditInput(HWND hwnd, QWidget* edit) {
    auto* le = qobject_cast<QLineEdit*>(edit);
    // Widgets that are not QLineEdit get no routing.
    if (le) le->installEventFilter(new EditInputRoute(hwnd, le));
}

bool ClickUpDown(HWND hwnd, bool up) {
    QWidget* w = WidgetOf(hwnd);
    // Finds the arrow by the object name given in MakeUpDown. click() emits clicked, so the spin
    // takes the same path and guards as a user click.
    auto* arrow = w ? w->findChild<QToolButton*>(up ? QStringLiteral("up") : QStringLiteral("down")) : nullptr;
    if (!arrow) return false;
    arrow->click();
    return true;
}

// Reverses TrackbarCode for the six step codes only. TB_THUMBTRACK and any other code, or a widget
// that is not a slider, give false. triggerAction emits actionTriggered, so the handler in
// MakeTrackbar runs.
bool TriggerTrackbar(HWND hwnd, int code) {
    auto* slider = qobject_cast<QSlider*>(WidgetOf(hwnd));
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (code) {
        case TB_LINEUP: action = QAbstractSlider::SliderSingleStepSub; break;
        case TB_LINEDOWN: action = QAbstractSlider::SliderSingleStepAdd; break;
        case TB_PAGEUP: action = QAbstractSlider::SliderPageStepSub; break;
        case TB_PAGEDOWN: action = QAbstractSlider::SliderPageStepAdd; break;
        case TB_TOP: action = QAbstractSlider::SliderToMinimum; break;
        case TB_BOTTOM: action = QAbstractSlider::SliderToMaximum; break;
        default: break;
    }
    if (!slider || action == QAbstractSlider::SliderNoAction) return false;
    slider->triggerAction(action);
    return true;
}

QString ButtonFace(HWND hwnd, const QWidget* button) {
    QString text = ToQt(hwnd->text);
    // CRLF becomes LF, and trailing line breaks are dropped so they make no empty last row.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
    // Only multiline buttons that are not group boxes are wrapped.
    if (!(hwnd->style & BS_MULTILINE) || (hwnd->style & BS_TYPEMASK) == BS_GROUPBOX) return text;
    QStyleOptionButton opt;
    opt.initFrom(button);
    const DWORD type = hwnd->style & BS_TYPEMASK;
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE)
        contents = QStyle::SE_CheckBoxContents;
    if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) contents = QStyle::SE_RadioButtonContents;
    const int width = button->style()->subElementRect(contents, &opt, button).width();
    const QFontMetrics fm = button->fontMetrics();
    QString out;
    // Wraps by character: a row breaks before the character that would make it wider than the
    // content rectangle. A row is never left empty, so a character wider than the room still
    // stands alone. Example: width 50 and 12-pixel characters turn "abcde" into "abcd" and "e",
    // because 48 ≤ 50 but 60 > 50.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!out.isEmpty()) out += QLatin1Char('\n');
        QString row;
        for (QChar c : line) {
            if (!row.isEmpty() && fm.horizontalAdvance(row + c) > width) {
                out += row + QLatin1Char('\n');
                row.clear();
            }
            row += c;
        }
        out += row;
    }
    return out;
}

// With no widget, or a widget that is not a label, group box or button, the TextRoom comes back as
// default-constructed.
TextRoom TextRoomOf(HWND hwnd) {
    TextRoom room;
    QWidget* w = WidgetOf(hwnd);
    if (!w) return room;
    const QFontMetrics fm = w->fontMetrics();
    auto measure = [&](const QString& text, QRect space, int flags) {
        room.hasText = !text.isEmpty();
        room.roomWidth = space.width();
        room.roomHeight = space.height();
        // The measuring rectangle is 1<<20 pixels tall, so wrapped text grows in height instead of
        // being clipped. An unbreakable word can still come out wider than the room.
        const QRect need = fm.boundingRect(QRect(0, 0, space.width(), 1 << 20), flags, text);
        room.textWidth = need.width();
        room.textHeight = need.height();
    };
    if (auto* label = qobject_cast<QLabel*>(w)) {
        const int flags = Qt::AlignLeft | Qt::AlignTop | (label->wordWrap() ? Qt::TextWordWrap : 0);
        measure(label->text(), label->contentsRect(), flags);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        // The title sits in the frame's top edge; it fits when it ends
        // inside the frame.
        QStyleOptionGroupBox opt;
        opt.initFrom(group);
        opt.text = group->title();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, group);
        room.hasText = !opt.text.isEmpty();
        // The title's right edge plus one is its extent from the group's left side, compared with
        // the whole group width.
        room.textWidth = label.right() + 1;
        room.textHeight = label.height();
        room.roomWidth = group->width();
        room.roomHeight = group->height();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox*>(button)) contents = QStyle::SE_CheckBoxContents;
        if (qobject_cast<QRadioButton*>(button)) contents = QStyle::SE_RadioButtonContents;
        const QRect space = button->style()->subElementRect(contents, &opt, button);
        // Checkbox and radio contents exclude the indicator. TextShowMnemonic measures "&OK" as
        // "OK".
        measure(opt.text, space, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic);
    }
    return room;
}

// Sends a commit-only input method event at once. A routed edit passes it through EditInputRoute
// to the window procedure. The result is true whenever a widget exists, whether or not the text
// was accepted.
bool CommitImeToWidget(HWND hwnd, const std::string& cp932) {
    QWidget* w = WidgetOf(hwnd);
    if (!w) return false;
    QInputMethodEvent e;
    e.setCommitString(ToQt(cp932));
    QApplication::sendEvent(w, &e);
    return true;
}

}  // namespace platform::qt

namespace platform::qt {
namespace {

// A scroll bar's picture for one state of its style option, kept for the
// next paint of a bar in that state: the style draws a bar's gradients anew
// on every paint otherwise. A bar under the pointer or held paints as Qt
// does, its hovered or pressed part drawn.
struct ScrollPicture {
    // Any difference in style, size, device pixel ratio, state, palette or slider values yields
    // another picture. The ratio is kept in thousandths, so 1.5 is stored as 1500.
    std::array<qint64, 18> key{};
    QPixmap pixmap;
};

std::array<qint64, 18> ScrollKey(const QStyleOptionSlider& opt, const QWidget& bar) {
    return {reinterpret_cast<qint64>(bar.style()),
            opt.rect.width(),
            opt.rect.height(),
            static_cast<qint64>(bar.devicePixelRatioF() * 1000),
            static_cast<qint64>(opt.state),
            opt.direction,
            static_cast<qint64>(opt.palette.cacheKey()),
            opt.orientation,
            opt.minimum,
            opt.maximum,
            opt.sliderPosition,
            opt.sliderValue,
            opt.singleStep,
            opt.pageStep,
            opt.upsideDown ? 1 : 0,
            static_cast<qint64>(opt.subControls),
            static_cast<qint64>(opt.activeSubControls),
            static_cast<qint64>(opt.palette.resolveMask())};
}

// Pictures are cleared when the application object is destroyed, and watched is reset so a later
// application registers again. Without qApp nothing is watched.
std::vector<ScrollPicture>& ScrollPictures() {
    static std::vector<ScrollPicture> pictures;
    static bool watched = false;
    if (!watched && qApp) {
        watched = true;
        QObject::connect(qApp, &QObject::destroyed, [] {
            pictures.clear();
            watched = false;
        });
    }
    return pictures;
}

// When full, the earliest added picture is dropped. Hits do not move an entry, so this is
// first-in, first-out.
constexpr std::size_t kKeptScrollPictures = 32;

class ScrollBarWidget : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void paintEvent(QPaintEvent* e) override {
        // Hovered, pressed or grabbed bars change part by part, so they are painted directly.
        // Without an application no picture is kept.
        if (underMouse() || isSliderDown() || QWidget::mouseGrabber() == this || !qApp) {
            QScrollBar::paintEvent(e);
            return;
        }
        // The option QScrollBar paints with when no part is hovered or held.
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        // Made equal to the unhovered option so the key matches every bar at rest in that state.
        opt.subControls = QStyle::SC_All;
        opt.activeSubControls = QStyle::SC_None;
        const std::array<qint64, 18> key = ScrollKey(opt, *this);
        std::vector<ScrollPicture>& pictures = ScrollPictures();
        auto found = std::find_if(pictures.begin(), pictures.end(), [&](const ScrollPicture& p) { return p.key == key; });
        if (found == pictures.end()) {
            if (pictures.size() >= kKeptScrollPictures) pictures.erase(pictures.begin());
            ScrollPicture made;
            made.key = key;
            const qreal ratio = devicePixelRatioF();
            // The pixmap is in device pixels: 100×16 at ratio 2 gives 200×32, which draws back at
            // 100×16.
            made.pixmap = QPixmap(size() * ratio);
            made.pixmap.setDevicePixelRatio(ratio);
            // A transparent start lets areas the style leaves unpainted show what lies beneath.
            made.pixmap.fill(Qt::transparent);
            QPainter p(&made.pixmap);
            // As a painter on the widget starts.
            p.setPen(palette().color(foregroundRole()));
            p.setBackground(palette().brush(backgroundRole()));
            p.setFont(font());
            style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, this);
            p.end();
            pictures.push_back(std::move(made));
            found = pictures.end() - 1;
        }
        // The picture has this widget's size, because the width and height are part of the key.
        QPainter(this).drawPixmap(0, 0, found->pixmap);
    }
};

}  // namespace

// Every scroll bar made here gets the picture cache.
QScrollBar* MakeScrollBar(Qt::Orientation orientation, QWidget* parent) {
    return new ScrollBarWidget(orientation, parent);
}

}  // namespace platform::qt
