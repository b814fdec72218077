// Keys on the real window system (Qt, off screen), delivered as the display
// delivers them (to the window, which hands them to its focus widget),
// through the editor's message loop: Space moves one layer on, from the
// stage window, a palette or the group strip, and again from wherever the
// focus is after the switch; a key pressed in the stage window acts once.
// Qt's "slots" would clash with the editor's own names.
#define QT_NO_KEYWORDS
#include <QApplication>
#include <QKeyEvent>
#include <QWindow>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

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

    // One press and release of a key as the display gives it: to the
    // window that has the keyboard.
    static void Press(int key, const QString& text) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QWindow* window = QGuiApplication::focusWindow();
            ASSERT_NE(window, nullptr);
            QKeyEvent e(type, key, Qt::NoModifier, text);
            QApplication::sendEvent(window, &e);
            Settle();
        }
    }
    static void Space() { Press(Qt::Key_Space, QStringLiteral(" ")); }
};

// The range operations, counted.
struct CountingTools : StageViewTools {
    std::vector<std::string> calls;
    void OnStageMouse(cStageEditorWindow&, UINT, WPARAM, LPARAM) override {}
    void TrackDrag(cStageEditorWindow&) override {}
    void RecordUndoForEdit(cStageEditorWindow&) override { calls.push_back("undo"); }
    void CopyRange(cStageEditorWindow&) override { calls.push_back("copy"); }
    void ClearRange(cStageEditorWindow&) override { calls.push_back("clear"); }
    void FlipRangeCharas(cStageEditorWindow&) override { calls.push_back("flip"); }
};

// The stage window with the keyboard itself gets each key once, though the
// keyboard hook hands it the key as well.
TEST_F(StageKeysQt, AKeyActsOnceWithTheFocusOnTheStageWindow) {
    OpenStage(60, 40);
    MakeWindow();
    CountingTools tools;
    InstallStageViewTools(&tools);
    platform::UserFocus(Wnd());
    Settle();
    ASSERT_EQ(GetFocus(), Wnd());
    ASSERT_EQ(window_->ScrollColumn(), 0);
    Press(Qt::Key_Right, QString());
    EXPECT_EQ(window_->ScrollColumn(), 1);
    Press(Qt::Key_Down, QString());
    EXPECT_EQ(window_->ScrollRow(), 1);
    struct Row {
        int key;
        const char* text;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {Qt::Key_R, "r", {"undo", "flip"}},
        {Qt::Key_Q, "q", {"undo", "clear"}},
        {Qt::Key_D, "d", {"undo", "copy", "clear"}},
    };
    for (const Row& r : rows) {
        tools.calls.clear();
        StageEditState.m_nPenTool = 2;
        StageEditState.m_nCursorMode = 5;
        Press(r.key, QString::fromLatin1(r.text));
        EXPECT_EQ(tools.calls, r.calls) << r.text;
    }
    InstallStageViewTools(nullptr);
}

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
