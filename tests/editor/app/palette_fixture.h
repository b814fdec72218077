// The stage editor window with its real palette windows and group strip,
// headless: palettes filled with numbered entries, and helpers that click
// entries, open the entry menu and pick from it.
#pragma once

#include <string>
#include <vector>

#include "editor/app/group_strip.h"
#include "editor/app/palette_window.h"
#include "editor/app/palette_window_resources.h"
#include "platform/input/keyboard_state.h"
#include "platform/win/menus.h"
#include "platform/win/user_input.h"
#include "stage_window_fixture.h"

namespace palette_test {

using namespace stage_window_test;
using namespace palette_window;

// The graphic number of the project's default record in these tests.
constexpr int kDefaultGraphic = 999;

// Entry i (from 1) gets graphic base + i and the name "E<base + i>".
template <class T>
void Fill(std::vector<T>& list, int count, int base) {
    list.assign(1, T{});
    for (int i = 1; i < count; ++i) {
        T r{};
        r.m_nGraphicNo = static_cast<std::int16_t>(base + i);
        r.m_strName = "E" + std::to_string(base + i);
        list.push_back(r);
    }
}

template <class T>
std::vector<int> Graphics(const std::vector<T>& list) {
    std::vector<int> out;
    for (const T& r : list) out.push_back(r.m_nGraphicNo);
    return out;
}

class PaletteTest : public StageWindowTest {
public:
    void SetUp() override {
        StageWindowTest::SetUp();
        WriteBitmap(root_ / "e_bmp/ToolBar_Pen.bmp", 80, 15);
        WriteBitmap(root_ / "e_bmp/ToolBar_PltEdit.bmp", 32, 15);
        PrjOption.m_DefBlock.m_nGraphicNo = kDefaultGraphic;
        PrjOption.m_DefChara.m_nGraphicNo = kDefaultGraphic;
        PrjOption.m_DefItem.m_nGraphicNo = kDefaultGraphic;
        platform::ScriptPopupMenu({});
        InstallPaletteWindows();
    }

    // A 20 x 15 stage, common block entries 0, 101 .. 106, stage block
    // entries 0, 201 .. 204; the windows made.
    void OpenWithPalettes(int commonCount = 7, int stageCount = 5) {
        OpenStage(20, 15);
        Fill(CommonPalette.m_vBlock, commonCount, 100);
        Fill(CurrentStage.m_vPaletteBlock, stageCount, 200);
        Fill(CommonPalette.m_vChara, commonCount, 300);
        Fill(CurrentStage.m_vPaletteChara, stageCount, 400);
        Fill(CommonPalette.m_vItem, commonCount, 500);
        Fill(CurrentStage.m_vPaletteItem, stageCount, 600);
        MakeWindow();
        window_->CreatePaletteWindows();
    }

    cPaletteWindow* Pal(int isStage, int kind = 0) { return cPaletteWindow::OfSlot(*window_, isStage, kind); }
    cCharaGroupInfo* Strip() {
        return dynamic_cast<cCharaGroupInfo*>(window_->Palette(cStageEditorWindow::kGroupStrip));
    }

    static void Cmd(cPaletteWindow* p, WORD id) {
        SendMessage(p->hWnd, WM_COMMAND, id, 0);
        Pump();
    }

    // Puts the cursor over an entry of the window (scrolled as it is).
    static void PointAt(cPaletteWindow* p, int index) {
        POINT at{p->view.left + (index % 8) * 32 + 5, p->view.top + (index / 8 - p->ScrollTop()) * 32 + 5};
        ClientToScreen(p->hWnd, &at);
        platform::SetCursorScreenPos(at.x, at.y);
    }

    static void Click(cPaletteWindow* p, int index) {
        PointAt(p, index);
        platform::SetKeyDown(VK_LBUTTON, true);
        SendMessage(p->hWnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        platform::SetKeyDown(VK_LBUTTON, false);
        SendMessage(p->hWnd, WM_LBUTTONUP, 0, 0);
    }

    // A whole right click on an entry while the window is active; in menu
    // mode the entry menu answers with choice (0 dismisses it).
    static void RightClick(cPaletteWindow* p, int index, UINT choice = 0) {
        SetActiveWindow(p->hWnd);
        PointAt(p, index);
        platform::ScriptPopupMenu({choice});
        SendMessage(p->hWnd, WM_MOUSEMOVE, 0, 0);
        platform::SetKeyDown(VK_RBUTTON, true);
        SendMessage(p->hWnd, WM_RBUTTONDOWN, MK_RBUTTON, 0);
        platform::SetKeyDown(VK_RBUTTON, false);
        SendMessage(p->hWnd, WM_RBUTTONUP, 0, 0);
        Pump();
        platform::ScriptPopupMenu({});
    }
};

}  // namespace palette_test
