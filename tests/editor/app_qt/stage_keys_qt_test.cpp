// Space on the real window system (Qt, off screen): a press delivered as the
// display delivers it (to the window, which hands it to its focus widget),
// through the editor's message loop, moves one layer on, from the stage
// window, a palette or the group strip, and again from wherever the focus
// is after the switch.
// Qt's "slots" would clash with the editor's own names.
#define QT_NO_KEYWORDS
#include <QApplication>
#include <QKeyEvent>
#include <QWindow>
#include <QWidget>

#include <cstdlib>
#include <string>

#include "engine/window/window_system.h"
#include "qt_palette_test.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/user_input.h"

namespace palette_test {
namespace {

class StageKeysQt : public QtPaletteTest {
public:

    // The editor's loop: accelerators and dialog keys first, then the
    // window; Qt gets its turn between passes.
    static void Settle() {
        for (int i = 0; i < 5; ++i) {
            MSG m;
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                if (WindowManager.PreTranslate(&m)) continue;
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
            MsgWaitForMessage(5);
        }
    }

    // One press and release of Space as the display gives it: to the
    // window that has the keyboard.
    static void Space() {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QWindow* window = QGuiApplication::focusWindow();
            ASSERT_NE(window, nullptr);
            QKeyEvent e(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QApplication::sendEvent(window, &e);
            Settle();
        }
    }
};

TEST_F(StageKeysQt, OneSpaceMovesOneLayerFromEachWindow) {
    OpenWithPalettes();
    EditConfig.m_Placement[cEditConfig::kCharaGroups].m_nVisible = 1;
    Settle();
    struct Row {
        const char* from;
        int layer;
        int after;
    };
    // block -> character -> item -> block.
    const Row rows[] = {
        {"stage window", 0, 1},   {"stage window", 1, 2},   {"stage window", 2, 0},
        {"common palette", 0, 1}, {"common palette", 1, 2}, {"common palette", 2, 0},
        {"stage palette", 0, 1},  {"stage palette", 1, 2},  {"stage palette", 2, 0},
        {"group strip", 1, 2},
    };
    for (const Row& r : rows) {
        const std::string from = r.from;
        StageEditState.SetLayer(r.layer);
        Settle();
        HWND target = Wnd();
        if (from == "common palette") target = Pal(0, r.layer)->hWnd;
        if (from == "stage palette") target = Pal(1, r.layer)->hWnd;
        if (from == "group strip") target = Strip()->hWnd;
        ASSERT_TRUE(IsWindowVisible(target)) << from << " on layer " << r.layer;
        // Where the user clicked last.
        platform::UserFocus(target);
        Settle();
        ASSERT_EQ(GetActiveWindow(), target) << from << " on layer " << r.layer;
        Space();
        EXPECT_EQ(StageEditState.m_nLayer, r.after) << "from the " << from << " on layer " << r.layer;
        // The next press, from whichever window has the focus now.
        Space();
        EXPECT_EQ(StageEditState.m_nLayer, (r.after + 1) % 3)
            << "second press from the " << from << " on layer " << r.layer;
    }
}

}  // namespace
}  // namespace palette_test
