#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/window/window.h"
#include "fixtures.h"
#include "platform/input/keyboard_state.h"
#include "platform/win/gdi.h"
#include "support/temp_dir.h"

namespace {

// A main window whose class procedure hands every message to its object.
class AppWindow : public cAppWindow {
public:
    static inline AppWindow* live = nullptr;
    static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        return live ? live->MsgProc(h, m, w, l) : DefWindowProc(h, m, w, l);
    }
    AppWindow() {
        live = this;
        classProc = &Proc;
    }
    ~AppWindow() override { live = nullptr; }

    LRESULT MsgProc(HWND h, UINT m, WPARAM w, LPARAM l) override {
        if (!firstMessage) firstMessage = 1;
        LRESULT r = DefProc(h, m, w, l);
        return m == WM_COMMAND ? r : DefWindowProc(h, m, w, l);
    }
    void OnCreate(WPARAM, LPARAM) override { ++creates; }
    void OnCommand(WPARAM w, LPARAM) override {
        seen.push_back(LOWORD(w));
        if (LOWORD(w) == 1) inner = SendMessage(hWnd, WM_COMMAND, 2, 0);
    }

    HWND Create(DWORD windowStyle, int x, int y) {
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &Proc;
        wc.lpszClassName = "TestApp";
        RegisterClassExA(&wc);
        return CreateWindowExA(0, "TestApp", "app", windowStyle | WS_VISIBLE, x, y, 300, 200, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    }

    std::vector<WORD> seen;
    LRESULT inner = -1;
    int creates = 0;
};

class WindowTest : public fixtures::MainFixture {};

constexpr DWORD kFramed = WS_CAPTION | WS_THICKFRAME | WS_SYSMENU;

TEST_F(WindowTest, CommandArrivingDuringACommandIsDropped) {
    AppWindow w;
    HWND h = w.Create(kFramed, 10, 10);
    EXPECT_EQ(w.creates, 1);
    EXPECT_EQ(w.firstMessage, 1);
    SendMessage(h, WM_COMMAND, 1, 0);
    EXPECT_EQ(w.seen, std::vector<WORD>{1});
    EXPECT_EQ(w.inner, 0);
    // Once the first command is done, the next one is handled.
    EXPECT_EQ(SendMessage(h, WM_COMMAND, 2, 0), 1);
    EXPECT_EQ(w.seen, (std::vector<WORD>{1, 2}));
    DestroyWindow(h);
    EXPECT_EQ(w.hWnd, nullptr);
}

TEST_F(WindowTest, ResizeCountsCaptionFrameAndStatusBar) {
    AppWindow w;
    w.SetClientLayout(640, 480, 100, 100, 640, 480, kFramed, 0, 0, 1, 0);
    HWND h = w.Create(kFramed, 20, 30);
    w.hStatusBar = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, h, nullptr, nullptr, nullptr);
    w.Resize(640, 480);

    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.right - r.left, 640 + 2 * GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(r.bottom - r.top, 480 + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME) + 20);
    EXPECT_EQ(w.view.width, 640);
    EXPECT_EQ(w.view.height, 480);
    EXPECT_EQ(w.posX, 20);
    // The status bar sits under the view, as wide as it.
    RECT sb;
    GetWindowRect(w.hStatusBar, &sb);
    POINT origin;
    ClientToScreen(h, &origin);
    EXPECT_EQ(sb.top - origin.y, 480);
    EXPECT_EQ(sb.right - sb.left, 640);
    DestroyWindow(h);
}

TEST_F(WindowTest, TrackingSizesKeepTheClientBetweenMinimumAndMaximum) {
    AppWindow w;
    w.SetClientLayout(320, 240, 100, 80, 640, 480, kFramed, 0, 0, 0, 3);
    HWND h = w.Create(kFramed, 0, 0);
    w.Resize(320, 240);
    MINMAXINFO mmi;
    SendMessage(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    struct Case {
        POINT size;
        int viewW, viewH;
    };
    for (const Case& c : {Case{mmi.ptMinTrackSize, 100, 80}, Case{mmi.ptMaxTrackSize, 640, 480}}) {
        SetWindowPos(h, nullptr, 0, 0, c.size.x, c.size.y, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(w.view.width, c.viewW);
        EXPECT_EQ(w.view.height, c.viewH);
    }
    DestroyWindow(h);
}

TEST_F(WindowTest, PlaceWindowUsesSavedPositionClampedToTheWorkArea) {
    AppWindow w;
    w.SetClientLayout(300, 200, 0, 0, 300, 200, kFramed, 0, 0, 0, 0);
    HWND h = w.Create(kFramed, 50, 60);
    w.Resize(300, 200);
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);

    w.savedX = -1000;
    w.savedY = 10;
    w.PlaceWindow();
    EXPECT_EQ(w.GetPos().x, 50);

    w.savedX = work.right - 10;
    w.savedY = -40;
    w.PlaceWindow();
    POINT p = w.GetPos();
    EXPECT_EQ(p.x, work.right - w.windowSize.cx);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(w.savedX, p.x);
    EXPECT_EQ(w.savedY, 0);

    // Centred over an owner window object.
    cWindow ownerObj;
    ownerObj.hWnd = main_;
    ownerObj.clientRect = RECT{0, 0, 400, 300};
    w.owner = &ownerObj;
    w.center = 1;
    w.PlaceWindow();
    RECT mr;
    GetWindowRect(main_, &mr);
    EXPECT_EQ(w.GetPos().x, mr.left + 200 - 150);
    EXPECT_EQ(w.GetPos().y, mr.top + 150 - 100);
    DestroyWindow(h);
}

TEST_F(WindowTest, CursorOverTheToolBarIsOutsideTheViewUnlessForced) {
    AppWindow w;
    w.SetClientLayout(300, 200, 0, 0, 300, 200, kFramed, 0, 1, 0, 0);
    HWND h = w.Create(kFramed, 0, 0);
    w.hToolBar = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 24, h, nullptr, nullptr, nullptr);
    SendMessage(h, WM_NULL, 0, 0);  // first layout once the bar exists
    EXPECT_EQ(w.view.top, 24);
    POINT client{10, 5};
    ClientToScreen(h, &client);
    platform::SetCursorScreenPos(client.x, client.y);
    EXPECT_EQ(w.GetCursorPos(0, 7), 0);
    EXPECT_EQ(w.GetCursorPos(1, 7), 1);
    EXPECT_EQ(w.mouse.y, 5 - 24);
    platform::SetCursorScreenPos(client.x, client.y + 30);
    EXPECT_EQ(w.GetCursorPos(0, 7), 1);
    EXPECT_EQ(w.mouse.x, 10);
    EXPECT_EQ(w.mouse.y, 11);
    DestroyWindow(h);
    platform::SetCursorScreenPos(0, 0);
}

TEST_F(WindowTest, TraceNamesMessagesFromTheTable) {
    testing_support::TempDir dir;
    EcLogInit(1, "ec.txt");
    AppWindow w;
    HWND h = w.Create(kFramed, 0, 0);
    w.trace = 1;
    w.traceName = "Main";
    SendMessage(h, 256, 0x00020001, 0x00040003);
    SendMessage(h, 1025, 0, -1);
    SendMessage(h, WM_GETTEXT, 0, 0);
    platform::SetCursorFails(true);
    w.GetCursorPos(0, 7);
    platform::SetCursorFails(false);
    std::string log = testing_support::ReadText("ec.txt");
    EXPECT_NE(log.find("Main | msg:WM_KEYFIRST | wp:131073(2,1) | lp:262147(4,3)"), std::string::npos) << log;
    EXPECT_NE(log.find("Main | msg:1025 | wp:0(0,0) | lp:-1(65535,65535)"), std::string::npos) << log;
    EXPECT_EQ(log.find("WM_GETTEXT"), std::string::npos);
    EXPECT_NE(log.find("GetCursorPos失敗！"), std::string::npos);
    EXPECT_EQ(MessageName(271), "WM_IME_COMPOSITION");
    EXPECT_EQ(MessageName(512), "WM_MOUSEFIRST");
    EXPECT_EQ(MessageName(WM_APP), "WM_APP");
    DestroyWindow(h);
    engine::ResetLogsForTest();
}

TEST_F(WindowTest, DestroyingTheObjectReleasesBothDrawingBuffers) {
    int before = platform::LiveGdiObjects();
    {
        cWindow w;
        for (auto& m : w.memDC) {
            m.hDC = CreateCompatibleDC(nullptr);
            m.hBitmap = CreateCompatibleBitmap(m.hDC, 8, 8);
            m.hOldBitmap = SelectObject(m.hDC, m.hBitmap);
            m.imagePresent = 1;
            m.hMaskDC = CreateCompatibleDC(nullptr);
            m.hMaskBitmap = CreateCompatibleBitmap(m.hMaskDC, 8, 8);
            m.hOldMaskBitmap = SelectObject(m.hMaskDC, m.hMaskBitmap);
            m.maskPresent = 1;
            m.hFont = CreateFontA(12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "IPAGothic");
            m.hObject = CreatePen(0, 1, 0);
            m.hOldObject = SelectObject(m.hDC, m.hObject);
        }
        w.accelerators.push_back(new AccelEntry{});
        EXPECT_EQ(platform::LiveGdiObjects(), before + 12);
    }
    EXPECT_EQ(platform::LiveGdiObjects(), before);
}

}  // namespace
