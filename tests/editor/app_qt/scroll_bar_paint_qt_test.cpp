// Scroll bars of windows on the real window system (Qt, off screen): a bar
// painted again in a state it was painted in before shows the picture of
// that paint, pixel for pixel what Qt's own bar paints in that state, and
// the style draws it only once.
#define QT_NO_KEYWORDS
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QWidget>

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/window/window_system.h"
#include "platform/thread/thread.h"
#include "platform/win/qt/qt_internal.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/window_core.h"

namespace {

// The application's style, counting the scroll bars it draws.
class CountingStyle : public QProxyStyle {
public:
    explicit CountingStyle(QStyle* base) : QProxyStyle(base) {}
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control == CC_ScrollBar) ++draws;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    mutable int draws = 0;
};

class ScrollBarPaintQt : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
        window_ = CreateWindowExA(0, "STATIC", "w", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr,
                                  nullptr, nullptr);
        horizontal_ = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 180, 280, 16, window_,
                                      nullptr, nullptr, nullptr);
        vertical_ = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 280, 0, 16, 180, window_,
                                    nullptr, nullptr, nullptr);
        Settle();
    }
    void TearDown() override {
        DestroyWindow(window_);
        engine::StopWindowSystem();
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i) {
            MSG m;
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
            MsgWaitForMessage(5);
        }
    }
    static void SetRange(HWND bar, int max, int page, int pos) {
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        si.nMax = max;
        si.nPage = static_cast<UINT>(page);
        si.nPos = pos;
        SetScrollInfo(bar, SB_CTL, &si, TRUE);
        Settle();
    }
    // The window as it shows with Qt's own scroll bar in the bar's place and
    // state, over the window's background.
    static QImage WithPlainBar(QScrollBar& bar) {
        QScrollBar plain(bar.orientation(), bar.parentWidget());
        plain.setGeometry(bar.geometry());
        plain.setRange(bar.minimum(), bar.maximum());
        plain.setPageStep(bar.pageStep());
        plain.setValue(bar.value());
        plain.setEnabled(bar.isEnabled());
        bar.hide();
        plain.show();
        const QImage shown = bar.window()->grab().toImage();
        plain.hide();
        bar.show();
        return shown;
    }

    HWND window_ = nullptr;
    HWND horizontal_ = nullptr;
    HWND vertical_ = nullptr;
};

TEST_F(ScrollBarPaintQt, APaintAgainInAStateShowsQtsPictureOfItDrawnOnce) {
    auto* style = new CountingStyle(QStyleFactory::create(QApplication::style()->name()));
    QApplication::setStyle(style);
    struct Case {
        const char* what;
        HWND bar;
        int max, page, pos;
        bool enabled;
    };
    const Case cases[] = {
        {"horizontal at the start", horizontal_, 63, 20, 0, true},
        {"horizontal in the middle", horizontal_, 63, 20, 30, true},
        {"horizontal disabled", horizontal_, 63, 20, 30, false},
        {"vertical at the end", vertical_, 14, 15, 0, true},
        {"vertical scrolled", vertical_, 99, 10, 89, true},
        {"vertical disabled", vertical_, 99, 10, 89, false},
    };
    for (const Case& c : cases) {
        SetRange(c.bar, c.max, c.page, c.pos);
        EnableWindow(c.bar, c.enabled ? TRUE : FALSE);
        Settle();
        auto* bar = qobject_cast<QScrollBar*>(platform::qt::WidgetOf(c.bar));
        ASSERT_NE(bar, nullptr) << c.what;
        const QImage plain = WithPlainBar(*bar);
        QWidget* window = bar->window();
        const int before = style->draws;
        EXPECT_EQ(window->grab().toImage(), plain) << c.what;
        const int drawn = style->draws - before;
        // The later paints in this state take the picture of the first.
        EXPECT_EQ(window->grab().toImage(), plain) << c.what;
        EXPECT_EQ(bar->grab().toImage(), bar->grab().toImage()) << c.what;
        EXPECT_EQ(style->draws - before, drawn) << c.what;
    }
}

}  // namespace
