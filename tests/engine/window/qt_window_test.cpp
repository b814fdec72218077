#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/window/window_system.h"
#include "fixtures.h"
#include "platform/gfx/display.h"
#include "platform/win/frame_view.h"
#include "platform/win/message_box.h"
#include "platform/win/property_sheet.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/termination_signals.h"
#include "platform/win/user_input.h"

namespace {

class GameWindow : public cAppWindow {
public:
    static inline GameWindow* live = nullptr;
    static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        if (!live) return DefWindowProc(h, m, w, l);
        live->DefProc(h, m, w, l);
        return DefWindowProc(h, m, w, l);
    }
    GameWindow() { live = this; }
    ~GameWindow() override { live = nullptr; }
    void OnPaint() override { ++paints; }
    int paints = 0;
};

void PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        MsgWaitForMessage(10);
    }
}

// The real back end on Qt's offscreen platform: a 640 by 480 main window shows
// a frame handed over by another thread, and a modal dialog takes a value.
TEST(QtWindowSystem, MainWindowShowsAFrameAndADialogTakesAValue) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
    EXPECT_GT(platform::qt::Display().width, 0);
    fixtures::RegisterTestDialog();

    WNDCLASSEXA wc;
    wc.lpfnWndProc = &GameWindow::Proc;
    wc.lpszClassName = "Tessaly";
    RegisterClassExA(&wc);
    GameWindow game;
    DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    game.SetClientLayout(640, 480, 100, 100, 640, 480, style, 0, 0, 0, 0);
    HWND h = CreateWindowExA(0, "Tessaly", "Tessaly", style | WS_VISIBLE, 40, 40, 100, 100, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(h, nullptr);
    MainWindow = h;
    game.Init(0, nullptr, nullptr);
    game.Resize(640, 480);
    EXPECT_EQ(game.view.width, 640);
    EXPECT_EQ(game.view.height, 480);

    // The game-loop thread hands a finished back buffer over.
    auto presenter = platform::StartThread([&] {
        platform::gfx::PixelBuffer back(640, 480, D3DFMT_X8R8G8B8);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) back.Set(x, y, x < 320 ? 0xFF0000u : (y < 240 ? 0x00FF00u : 0x0000FFu));
        platform::gfx::PresentFrame(h, back, nullptr, nullptr);
    });
    presenter.Wait(5000);
    presenter.Close();
    PumpUntil([&] { return platform::PresentedFrameCount(h) == 1; });
    EXPECT_EQ(platform::qt::PixelAt(h, 10, 10), 0xFF0000u);
    EXPECT_EQ(platform::qt::PixelAt(h, 600, 100), 0x00FF00u);
    EXPECT_EQ(platform::qt::PixelAt(h, 639, 479), 0x0000FFu);
    EXPECT_GT(game.paints, 0);
    // Scaled by 2 with nearest neighbours the window shows the top-left quarter.
    platform::SetFrameScale(h, 2);
    EXPECT_EQ(platform::qt::PixelAt(h, 639, 479), 0xFF0000u);
    EXPECT_EQ(platform::qt::PixelAt(h, 639, 0), 0xFF0000u);
    platform::SetFrameScale(h, 1);

    fixtures::TestDialog dlg;
    dlg.Setup(fixtures::kDialogId, &game, 1, nullptr);
    dlg.name = "ab";
    platform::AddDialogScript([&](HWND d) {
        HWND name = GetDlgItem(d, fixtures::kName);
        SendMessage(name, EM_SETSEL, 0, -1);
        platform::UserTypeText(name, "Qt9");
        // A forward key goes through the hook as well as to the edit.
        platform::UserKey(VK_LEFT);
        PumpUntil([&] { return !dlg.keys.empty() && dlg.keys.back() == VK_LEFT; });
        platform::UserClick(GetDlgItem(d, IDOK));
    });
    EXPECT_EQ(dlg.DoModal(0), IDOK);
    EXPECT_EQ(dlg.name, "Qt9");
    // Typed keys reach the dialog through the hook too.
    EXPECT_EQ(dlg.keys, (std::vector<int>{'Q', 'T', '9', VK_LEFT}));
    EXPECT_TRUE(IsWindowEnabled(h));

    // Controls left open by a template are laid out by Qt: rows in tab order,
    // the buttons below them, all inside the dialog, kept in the window state.
    platform::DialogTemplate open;
    open.id = 301;
    open.caption = "Open";
    open.items = {{"STATIC", "Name", 11, 0}, {"EDIT", "", 12, WS_TABSTOP}, {"LISTBOX", "", 13, WS_TABSTOP},
                  {"BUTTON", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON}, {"BUTTON", "Cancel", IDCANCEL, WS_TABSTOP}};
    platform::RegisterDialogTemplate(open);
    HWND d = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(301), h, +[](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; }, 0);
    ASSERT_NE(d, nullptr);
    RECT client, r;
    GetClientRect(d, &client);
    POINT origin{0, 0};
    ClientToScreen(d, &origin);
    int below = 0;
    for (int id : {11, 12, 13, IDOK}) {
        GetWindowRect(GetDlgItem(d, id), &r);
        EXPECT_GE(r.top - origin.y, below) << id;
        EXPECT_GT(r.bottom, r.top) << id;
        EXPECT_LE(r.right - origin.x, client.right) << id;
        EXPECT_LE(r.bottom - origin.y, client.bottom) << id;
        below = r.bottom - origin.y;
    }
    DestroyWindow(d);

    MainWindow = nullptr;
    DestroyWindow(h);
    UnhookKeyboard();
    engine::StopWindowSystem();
}

// A presented frame shows pixel for pixel what the back buffer held, at 32
// bits and in the 16-bit formats of both devices (5-6-5, and 1-5-5-5 with the
// alpha bit set and clear), at one to one and scaled by 2.
TEST(QtWindowSystem, PresentedFramesShowTheBackBufferPixelForPixel) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
    WNDCLASSEXA wc;
    wc.lpfnWndProc = &DefWindowProc;
    wc.lpszClassName = "TessalyFrame";
    RegisterClassExA(&wc);
    constexpr int W = 320, H = 240;
    HWND h = CreateWindowExA(0, "TessalyFrame", "", WS_POPUP | WS_VISIBLE, 0, 0, W, H, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(h, nullptr);
    struct Case {
        D3DFORMAT format;
        // Pixels of the buffer and how they show, written out.
        std::uint32_t raw[4];
        std::uint32_t shown[4];
    };
    const Case cases[] = {
        {D3DFMT_X8R8G8B8, {0xFF123456u, 0x00ABCDEFu, 0x7F000001u, 0xFFFFFFFFu}, {0x123456u, 0xABCDEFu, 0x000001u, 0xFFFFFFu}},
        {D3DFMT_R5G6B5, {0xF800u, 0x07E0u, 0x001Fu, 0x8410u}, {0xFF0000u, 0x00FF00u, 0x0000FFu, 0x848284u}},
        {D3DFMT_A1R5G5B5, {0xFC00u, 0x03E0u, 0x801Fu, 0x4210u}, {0xFF0000u, 0x00FF00u, 0x0000FFu, 0x848484u}},
    };
    int presented = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        platform::gfx::PixelBuffer back(W, H, c.format);
        // The four written pixels in the top-left corner; every other pixel a
        // value of its own, so that all 65,536 16-bit values are shown.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const std::uint32_t i = static_cast<std::uint32_t>(y * W + x);
                back.Set(x, y, c.format == D3DFMT_X8R8G8B8 ? i * 2654435761u : (i * 7) & 0xFFFF);
            }
        for (int k = 0; k < 4; ++k) back.Set(k, 0, c.raw[k]);
        platform::gfx::PresentFrame(h, back, nullptr, nullptr);
        ++presented;
        PumpUntil([&] { return platform::PresentedFrameCount(h) == presented; });
        const platform::Frame& frame = platform::gfx::LastFrame();
        ASSERT_EQ(frame.width, W);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(frame.At(k, 0), c.shown[k]) << k;
        for (int scale : {1, 2}) {
            platform::SetFrameScale(h, scale);
            int w = 0, ht = 0;
            const std::vector<std::uint32_t> shown = platform::qt::WindowPixels(h, &w, &ht);
            ASSERT_EQ(w, W);
            ASSERT_EQ(ht, H);
            for (int k = 0; k < 4; ++k) EXPECT_EQ(shown[static_cast<std::size_t>(k * scale)], c.shown[k]) << k;
            int differ = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    differ += shown[static_cast<std::size_t>(y * W + x)] != frame.At(x / scale, y / scale);
            EXPECT_EQ(differ, 0) << "scale " << scale;
        }
        platform::SetFrameScale(h, 1);
    }
    // A frame smaller than the window: black round it.
    platform::gfx::PixelBuffer small(W / 2, H / 2, D3DFMT_X8R8G8B8);
    small.Fill(0x00FFFFFFu);
    platform::gfx::PresentFrame(h, small, nullptr, nullptr);
    PumpUntil([&] { return platform::PresentedFrameCount(h) == presented + 1; });
    EXPECT_EQ(platform::qt::PixelAt(h, W / 2 - 1, H / 2 - 1), 0xFFFFFFu);
    EXPECT_EQ(platform::qt::PixelAt(h, W / 2, 0), 0u);
    EXPECT_EQ(platform::qt::PixelAt(h, 0, H / 2), 0u);
    DestroyWindow(h);
    engine::StopWindowSystem();
}

int g_closes = 0;
int g_closesInBox = 0;
bool g_inBox = false;

LRESULT CountCloses(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CLOSE) {
        ++g_closes;
        if (g_inBox) ++g_closesInBox;
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

// SIGTERM while a message box is up: the box is dismissed with its cancelling
// answer, and the window gets its close after the box, not inside its loop.
TEST(QtWindowSystem, ATerminationSignalDismissesAMessageBoxAndTheCloseComesAfterIt) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
    g_closes = g_closesInBox = 0;
    HWND h = platform::CreateBareWindow(&CountCloses);
    platform::StartTerminationWatch(h);
    // The signal comes while the box waits for an answer (or, should the box
    // be slow to show, waits in the queue for the box's loop).
    auto signaller = platform::StartThread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        raise(SIGTERM);
    });
    g_inBox = true;
    const int answer = MessageBoxA(h, "Quit?", "Confirm", MB_YESNO);
    g_inBox = false;
    signaller.Wait(5000);
    signaller.Close();
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(g_closesInBox, 0);
    PumpUntil([] { return g_closes > 0; });
    EXPECT_EQ(g_closes, 1);
    platform::StopTerminationWatch();
    DestroyWindow(h);
    engine::StopWindowSystem();
}

}  // namespace

namespace {

// A combo box's widget follows the control's items however they change, and
// stands one row high whatever height the dialog gives it with its list.
TEST(QtWindowSystem, ComboBoxWidgetFollowsTheItems) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
    HWND top = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_CAPTION, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                               nullptr);
    HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 120, 150, top,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    using Items = std::vector<std::string>;
    auto add = [&](const char* text) { SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); };
    add("a");
    add("b");
    add("b");
    EXPECT_EQ(platform::qt::ComboItemTexts(combo), (Items{"a", "b", "b"}));
    SendMessage(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("c"));
    EXPECT_EQ(platform::qt::ComboItemTexts(combo), (Items{"c", "a", "b", "b"}));
    SendMessage(combo, CB_DELETESTRING, 1, 0);
    add("d");
    EXPECT_EQ(platform::qt::ComboItemTexts(combo), (Items{"c", "b", "b", "d"}));
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_TRUE(platform::qt::ComboItemTexts(combo).empty());
    add("e");
    EXPECT_EQ(platform::qt::ComboItemTexts(combo), (Items{"e"}));
    const SIZE size = platform::qt::WidgetSize(combo);
    EXPECT_EQ(size.cx, 120);
    EXPECT_GT(size.cy, 10);
    EXPECT_LT(size.cy, 60);
    DestroyWindow(top);
    engine::StopWindowSystem();
}

// The list widget follows the rows: a changed row's text, rows added and
// removed, the whole list built again.
TEST(QtWindowSystem, ListBoxWidgetFollowsTheRows) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
    HWND top = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_CAPTION, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                               nullptr);
    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL, 10, 10, 120, 150, top,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    using Rows = std::vector<std::string>;
    auto fill = [&](Rows rows) {
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        for (const std::string& r : rows) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r.c_str()));
    };
    fill({"a", "b", "c"});
    EXPECT_EQ(platform::qt::ListItemTexts(list), (Rows{"a", "b", "c"}));
    fill({"a", "x", "c"});
    EXPECT_EQ(platform::qt::ListItemTexts(list), (Rows{"a", "x", "c"}));
    fill({"a", "x"});
    EXPECT_EQ(platform::qt::ListItemTexts(list), (Rows{"a", "x"}));
    fill({"q", "x", "r"});
    EXPECT_EQ(platform::qt::ListItemTexts(list), (Rows{"q", "x", "r"}));
    SendMessage(list, LB_DELETESTRING, 0, 0);
    EXPECT_EQ(platform::qt::ListItemTexts(list), (Rows{"x", "r"}));
    DestroyWindow(top);
    engine::StopWindowSystem();
}

// A push-like check box is drawn as a push button with its whole face for
// the text (the character group strip's numbered boxes), pressed while
// checked.
TEST(QtWindowSystem, PushLikeCheckBoxLooksLikeAButtonPressedWhileChecked) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
    HWND top = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                               nullptr, nullptr);
    HWND plain = CreateWindowExA(0, "BUTTON", "12", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 40, 24, top,
                                 nullptr, nullptr, nullptr);
    HWND box = CreateWindowExA(0, "BUTTON", "12", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE, 60, 10, 40,
                               24, top, nullptr, nullptr, nullptr);
    ASSERT_NE(box, nullptr);
    auto differing = [&] {
        int n = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x) n += platform::qt::PixelAt(plain, x, y) != platform::qt::PixelAt(box, x, y);
        return n;
    };
    EXPECT_EQ(differing(), 0);
    platform::UserClick(box);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_GT(differing(), 40);
    platform::UserClick(box);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(differing(), 0);
    DestroyWindow(top);
    engine::StopWindowSystem();
}

// A tab control with more tabs than fit shows its scroll arrows in the row
// of tabs; the part of the control below the row, where its pages go, stays
// as plain as that of a control whose tabs fit.
TEST(QtWindowSystem, TabScrollArrowsStayInTheRowOfTabs) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
    HWND top = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 460, 200, nullptr, nullptr,
                               nullptr, nullptr);
    auto tabs = [&](int x, int count) {
        HWND h = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE, x, 10, 200, 150, top, nullptr, nullptr,
                                 nullptr);
        for (int i = 0; i < count; ++i) {
            std::string text = "page " + std::to_string(i + 1);
            TCITEMA item;
            item.mask = TCIF_TEXT;
            item.pszText = text.data();
            SendMessage(h, TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        }
        return h;
    };
    HWND few = tabs(10, 2);
    HWND many = tabs(240, 12);
    ASSERT_NE(many, nullptr);
    auto differing = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += platform::qt::PixelAt(few, x, y) != platform::qt::PixelAt(many, x, y);
        return n;
    };
    // The arrows in the top right corner, nothing of them lower down.
    EXPECT_GT(differing(160, 0, 200, 20), 20);
    EXPECT_EQ(differing(150, 50, 200, 150), 0);
    DestroyWindow(top);
    engine::StopWindowSystem();
}

// Static text is drawn from the top of its control, left, centred or right
// aligned across; a control taller than its text leaves its lower part empty.
TEST(QtWindowSystem, StaticTextStartsAtTheTop) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ASSERT_EQ(engine::StartWindowSystem(&platform::qt::WindowSystem(), 0, nullptr), 1);
    HWND top = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 400, 120, nullptr, nullptr,
                               nullptr, nullptr);
    for (DWORD align : {DWORD(SS_LEFT), DWORD(SS_CENTER), DWORD(SS_RIGHT)}) {
        HWND text = CreateWindowExA(0, "STATIC", "WWWW", WS_CHILD | WS_VISIBLE | align, 10, 10, 120, 80, top, nullptr,
                                    nullptr, nullptr);
        ASSERT_NE(text, nullptr);
        const std::uint32_t ground = platform::qt::PixelAt(text, 119, 79);
        auto inked = [&](int y0, int y1) {
            int n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < 120; ++x) n += platform::qt::PixelAt(text, x, y) != ground;
            return n;
        };
        EXPECT_GT(inked(0, 20), 20) << "style " << align;
        EXPECT_EQ(inked(24, 80), 0) << "style " << align;
        DestroyWindow(text);
    }
    DestroyWindow(top);
    engine::StopWindowSystem();
}

}  // namespace
