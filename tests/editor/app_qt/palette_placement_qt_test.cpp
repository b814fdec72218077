// The palette windows on the real window system (Qt, off screen): where
// they open on a first start, and the size the user gives one by hand
// across a layer change and a save and load of the settings.
// Qt's "slots" would clash with the editor's own names.
#define QT_NO_KEYWORDS
#include <QApplication>
#include <QWidget>

#include <cstdlib>

#include "engine/window/window_system.h"
#include "qt_palette_test.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/window_backend.h"

namespace palette_test {
namespace {

class PalettePlacementQt : public QtPaletteTest {
public:

    // Lets Qt lay the windows out.
    static void Settle() {
        for (int i = 0; i < 20; ++i) {
            Pump();
            MsgWaitForMessage(5);
        }
    }

    static QWidget* WidgetTitled(const char* title) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == QString::fromUtf8(title)) return w;
        return nullptr;
    }

    static std::string Text(const RECT& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
    static RECT Outer(HWND h) { return platform::OuterWindowRect(h); }
    static bool Overlap(const RECT& a, const RECT& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }
};

// One row of entries in each palette: the common palette opens beside the
// stage window, the stage palette below it, with nothing of either hidden.
TEST_F(PalettePlacementQt, FirstStartPlacesThePalettesWithoutOverlap) {
    // The stage window small at the corner, so that all fits on the
    // off-screen display (800 x 600).
    cEditConfigSub& stageWindow = EditConfig.m_Placement[cEditConfig::kStageWindow];
    stageWindow.m_nStored = 1;
    stageWindow.m_nX = 10;
    stageWindow.m_nY = 10;
    stageWindow.m_nWidth = 384;
    stageWindow.m_nHeight = 160;
    OpenWithPalettes(7, 5);
    Settle();
    const RECT stage = Outer(Wnd());
    const RECT common = Outer(Pal(0)->hWnd);
    const RECT own = Outer(Pal(1)->hWnd);
    // As drawn, in the off-screen platform's frame of 2 on every side: the
    // view 384 x 160 with its scroll bars, tool bar, status bar and menu
    // bar; the palettes 8 to the right, 256 + 17 + 4 wide, 98 + 4 high with
    // one row; the stage palette's top on the common one's bottom.
    EXPECT_EQ(Text(stage), Text(RECT{10, 10, 415, 257}));
    EXPECT_EQ(Text(common), Text(RECT{423, 18, 700, 120}));
    EXPECT_EQ(Text(own), Text(RECT{423, 120, 700, 222}));
    EXPECT_FALSE(Overlap(stage, common));
    EXPECT_FALSE(Overlap(stage, own));
    EXPECT_FALSE(Overlap(common, own));
    // The widgets hold the whole client area under their menu bars.
    for (int isStage : {0, 1}) {
        cPaletteWindow* p = Pal(isStage);
        const SIZE drawn = platform::qt::WidgetSize(p->hWnd);
        RECT client{};
        GetClientRect(p->hWnd, &client);
        EXPECT_EQ(drawn.cy, client.bottom + platform::qt::MenuBarHeightOf(p->hWnd)) << isStage;
        EXPECT_EQ(p->view.height, 32) << isStage;
    }
}

// Five rows of common blocks, shown four at first: the user drags the
// window to show all five; the layer changes away and back, the settings
// are saved and read again and the windows made anew: five rows each time.
TEST_F(PalettePlacementQt, ASizeGivenByHandSurvivesALayerChangeAndARestart) {
    OpenWithPalettes(40, 5);
    Settle();
    cPaletteWindow* p = Pal(0);
    ASSERT_EQ(p->view.height, 128);
    QWidget* w = WidgetTitled("[コモン]ブロックパレット");
    ASSERT_NE(w, nullptr);
    w->resize(w->width(), w->height() + 32);
    Settle();
    ASSERT_EQ(p->view.height, 160);
    const int widgetHeight = w->height();

    StageEditState.SetLayer(1);
    Settle();
    EXPECT_FALSE(w->isVisible());
    StageEditState.SetLayer(0);
    Settle();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(p->view.height, 160);
    EXPECT_EQ(w->height(), widgetHeight);

    window_->CreatePaletteWindows();  // the old windows store their places
    ASSERT_EQ(EditConfig.Save("e_data\\EditConfig.dat"), 1);
    cEditConfig loaded;
    ASSERT_EQ(loaded.Load("e_data\\EditConfig.dat"), 1);
    EXPECT_EQ(loaded.m_Placement[cEditConfig::kCommonBlocks].m_nHeight, 160);
    EditConfig = loaded;
    window_->CreatePaletteWindows();
    Settle();
    p = Pal(0);
    EXPECT_EQ(p->view.height, 160);
    w = WidgetTitled("[コモン]ブロックパレット");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->height(), widgetHeight);
}

}  // namespace
}  // namespace palette_test
