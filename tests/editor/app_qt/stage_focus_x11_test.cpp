// The stage window's layer switch on an X display of the test's own (Xvfb),
// without a window manager and under openbox: after a Space from the stage
// window, a palette or the group strip, and after the tool bar's and the
// menu's layer commands, the stage window is the active window, for the
// window system and on the display (the palettes the switch shows take no
// activation, now or when they are mapped), and the next key reaches it: a
// Right arrow scrolls its view. A message box opened right after a switch
// gets the keyboard and keeps it: its Return answers it.
// Qt's "slots" would clash with the editor's own names.
#define QT_NO_KEYWORDS
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "editor/app/palette_fixture.h"
#include "engine/window/window_system.h"
#include "platform/win/menu_bar.h"
#include "platform/win/qt/qt_internal.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/toolbar.h"
#include "platform/win/user_input.h"
#include "support/x_display.h"
#include "support/x_windows.h"

namespace palette_test {
namespace {

using Clock = std::chrono::steady_clock;
using testing_support::OwnDisplay;
using testing_support::SavedVariable;

// The window Qt gives the keyboard to: the display's focus.
QWindow* KeyWindow() { return QGuiApplication::focusWindow(); }

QWindow* HandleOf(HWND hwnd) {
    QWidget* w = platform::qt::WidgetOf(hwnd);
    return w ? w->windowHandle() : nullptr;
}

// One press and release, as the display delivers a key: to the window that
// has the keyboard.
void SendKey(Qt::Key key, const QString& text = QString()) {
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QWindow* window = KeyWindow();
        if (!window) return;
        QKeyEvent e(type, key, Qt::NoModifier, text);
        QApplication::sendEvent(window, &e);
    }
}

class StageFocusX11 : public PaletteTest, public ::testing::WithParamInterface<bool> {
public:
    void SetUp() override {
        display_ = std::make_unique<OwnDisplay>(GetParam());
        ASSERT_FALSE(display_->Name().empty()) << "Xvfb did not start or its display did not answer";
        ASSERT_TRUE(!GetParam() || display_->WindowManagerUp()) << "openbox did not start";
        setenv("DISPLAY", display_->Name().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
        started_ = true;
        PaletteTest::SetUp();
        for (auto& p : EditConfig.m_Placement) p.SetDefaults();
    }
    void TearDown() override {
        if (started_) {
            PaletteTest::TearDown();
            engine::StopWindowSystem();
        }
        display_.reset();
    }

    // The editor's loop for a while: accelerators and dialog keys first,
    // then the window; Qt gets its turn between passes.
    static void PumpFor(int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        do {
            MSG m;
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                if (WindowManager.PreTranslate(&m)) continue;
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
            MsgWaitForMessage(10);
        } while (Clock::now() < end);
    }
    static bool PumpUntil(const std::function<bool()>& done, int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (Clock::now() >= end) return false;
            PumpFor(20);
        }
        return true;
    }

    // A stage wider than the view, so that Right scrolls it, with the
    // palettes and the group strip made.
    void OpenWide() {
        OpenStage(60, 15);
        Fill(CommonPalette.m_vBlock, 7, 100);
        Fill(CurrentStage.m_vPaletteBlock, 5, 200);
        Fill(CommonPalette.m_vChara, 7, 300);
        Fill(CurrentStage.m_vPaletteChara, 5, 400);
        Fill(CommonPalette.m_vItem, 7, 500);
        Fill(CurrentStage.m_vPaletteItem, 5, 600);
        EditConfig.m_Placement[cEditConfig::kCharaGroups].m_nVisible = 1;
        MakeWindow();
        window_->CreatePaletteWindows();
        window_->ShowEditorWindows();
    }

    // The window active where the user made it so, on the display as for
    // the window system.
    ::testing::AssertionResult ActiveEverywhere(HWND hwnd, int ms) {
        const bool settled = PumpUntil([&] { return GetActiveWindow() == hwnd && KeyWindow() == HandleOf(hwnd); }, ms);
        if (settled) return ::testing::AssertionSuccess();
        char title[256] = {};
        if (QWindow* k = KeyWindow()) std::snprintf(title, sizeof title, "%s", k->title().toUtf8().constData());
        char active[256] = {};
        GetWindowTextA(GetActiveWindow(), active, sizeof active);
        return ::testing::AssertionFailure() << "the display's keyboard is with \"" << (KeyWindow() ? title : "none")
                                             << "\", the window system's active window is \""
                                             << platform::Cp932ToUtf8(active) << "\" (on the display, "
                                             << testing_support::KeyboardHolderOn(display_->Name().c_str()).description
                                             << ")";
    }

    int ToolIndex(WORD command) const {
        const auto buttons = platform::ToolbarButtons(window_->hToolBar);
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (!(buttons[i].fsStyle & TBSTYLE_SEP) && buttons[i].idCommand == command) return static_cast<int>(i);
        return -1;
    }

    std::unique_ptr<OwnDisplay> display_;
    SavedVariable savedDisplay_{"DISPLAY"};
    SavedVariable savedPlatform_{"QT_QPA_PLATFORM"};
    bool started_ = false;
};

TEST_P(StageFocusX11, AfterALayerSwitchTheStageWindowIsActiveAndTakesTheNextKey) {
    OpenWide();
    PumpFor(300);
    enum How { kSpace, kToolButton, kMenu };
    struct Row {
        const char* from;
        int layer;
        How how;
        int after;
    };
    // block -> character -> item -> block.
    const Row rows[] = {
        {"stage window", 0, kSpace, 1},        {"stage window", 1, kSpace, 2},
        {"stage window", 2, kSpace, 0},        {"stage block palette", 0, kSpace, 1},
        {"group strip", 1, kSpace, 2},         {"common item palette", 2, kSpace, 0},
        {"stage window", 0, kToolButton, 1},   {"stage window", 1, kMenu, 2},
    };
    for (const Row& r : rows) {
        const std::string from = r.from;
        const std::string what = std::string(r.how == kSpace ? "Space" : r.how == kMenu ? "the menu" : "the tool bar") +
                                 " from the " + from + " on layer " + std::to_string(r.layer);
        StageEditState.SetLayer(r.layer);
        PumpFor(200);
        HWND target = Wnd();
        if (from == "stage block palette") target = Pal(1, 0)->hWnd;
        if (from == "group strip") target = Strip()->hWnd;
        if (from == "common item palette") target = Pal(0, 2)->hWnd;
        ASSERT_TRUE(IsWindowVisible(target)) << what;
        // Where the user clicked last.
        platform::UserFocus(target);
        ASSERT_TRUE(ActiveEverywhere(target, 5000)) << "before " << what;

        switch (r.how) {
            case kSpace: SendKey(Qt::Key_Space, QStringLiteral(" ")); break;
            case kToolButton:
                platform::UserToolButton(window_->hToolBar, ToolIndex(kCmdCharaLayerButton));
                break;
            case kMenu: ASSERT_TRUE(platform::UserMenuCommand(Wnd(), kCmdItemLayer)); break;
        }
        ASSERT_TRUE(PumpUntil([&] { return StageEditState.m_nLayer != r.layer; }, 3000)) << what;
        EXPECT_EQ(StageEditState.m_nLayer, r.after) << what;
        EXPECT_TRUE(ActiveEverywhere(Wnd(), 3000)) << "after " << what;
        // The palettes shown are mapped by now: none took the activation when
        // it was.
        PumpFor(700);
        EXPECT_TRUE(ActiveEverywhere(Wnd(), 0)) << "a while after " << what;
        EXPECT_EQ(GetFocus(), Wnd()) << what;

        const int column = window_->ScrollColumn();
        SendKey(Qt::Key_Right);
        EXPECT_TRUE(PumpUntil([&] { return window_->ScrollColumn() > column; }, 2000))
            << "Right after " << what << " left the view at column " << column;
    }
}

TEST_P(StageFocusX11, AMessageBoxOpenedRightAfterASwitchKeepsTheKeyboard) {
    OpenWide();
    PumpFor(300);
    StageEditState.SetLayer(0);
    PumpFor(200);
    HWND palette = Pal(1, 0)->hWnd;
    platform::UserFocus(palette);
    ASSERT_TRUE(ActiveEverywhere(palette, 5000));

    // The box's keyboard looked at once it has been up for most of a second,
    // then its Return; closed unanswered if that did not reach it.
    QPointer<QWidget> box;
    Clock::time_point shown;
    bool boxHadKeyboard = false;
    std::string keyboardWith = "none";
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (!box) {
            box = modal;
            shown = Clock::now();
            return;
        }
        if (Clock::now() - shown < std::chrono::milliseconds(800)) return;
        watch.stop();
        boxHadKeyboard = KeyWindow() && KeyWindow() == box->windowHandle();
        keyboardWith = KeyWindow() ? KeyWindow()->title().toStdString()
                                   : "none of ours: " +
                                         testing_support::KeyboardHolderOn(display_->Name().c_str()).description;
        SendKey(Qt::Key_Return);
        QTimer::singleShot(3000, box.data(), [b = box] {
            if (auto* d = qobject_cast<QDialog*>(b.data())) d->reject();
        });
    });
    watch.start();

    // The box asked as soon as the switch is done.
    SendKey(Qt::Key_Space, QStringLiteral(" "));
    ASSERT_TRUE(PumpUntil([] { return StageEditState.m_nLayer != 0; }, 3000));
    const int answer = MessageBoxA(Wnd(), "A new stage?", "New stage", MB_YESNO);
    watch.stop();
    EXPECT_TRUE(boxHadKeyboard) << "the keyboard was with \"" << keyboardWith << "\"";
    EXPECT_EQ(answer, IDYES);
}

INSTANTIATE_TEST_SUITE_P(Display, StageFocusX11, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("UnderOpenbox") : std::string("WithoutWindowManager");
                         });

}  // namespace
}  // namespace palette_test
