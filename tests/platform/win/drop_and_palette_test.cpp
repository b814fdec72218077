// Dropped files reach a window that accepts them (a list passes them to its
// dialog), and the nearest colour of a palette.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/thread/thread.h"
#include "platform/win/builtin_controls.h"
#include "platform/win/drop_files.h"
#include "platform/win/gdi.h"

namespace {

// Filled by DropProc with every path of each WM_DROPFILES it handles, in the order the drop lists
// them; the test clears it before dropping.
std::vector<std::string> g_dropped;
HWND g_droppedOn = nullptr;

LRESULT DropProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_DROPFILES) {
        HDROP drop = reinterpret_cast<HDROP>(w);
        g_droppedOn = h;
        // Index 0xFFFFFFFF asks for the number of files instead of a name.
        const UINT n = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
            // With a null buffer the call returns the name's length without its terminator; the
            // string is sized to that, and the +1 below lets the copied terminator fall on the
            // string's own trailing null.
            std::string path(DragQueryFileA(drop, i, nullptr, 0), '\0');
            DragQueryFileA(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
            g_dropped.push_back(path);
        }
        // Finishing releases the drop; LiveDrops later checks that none is left open.
        DragFinish(drop);
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

void Pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

TEST(DropFiles, OnlyAcceptingWindowsGetThemAndListsPassThemOn) {
    WNDCLASSEXA wc;
    wc.lpfnWndProc = &DropProc;
    wc.lpszClassName = "DropParent";
    RegisterClassExA(&wc);
    HWND parent = CreateWindowExA(0, "DropParent", "p", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr,
                                  nullptr, nullptr);
    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent, nullptr, nullptr,
                                nullptr);
    g_dropped.clear();
    // The list has not called DragAcceptFiles yet, so the drop is refused.
    EXPECT_FALSE(platform::DropFiles(list, {"a.bmp"}));
    DragAcceptFiles(list, TRUE);
    // An empty file list is refused even by an accepting window.
    EXPECT_FALSE(platform::DropFiles(list, {}));
    ASSERT_TRUE(platform::DropFiles(list, {"C:\\x\\a.bmp", "b.bmp"}));
    Pump();
    // The drop was aimed at the list, but DropProc ran for the parent.
    EXPECT_EQ(g_droppedOn, parent);
    EXPECT_EQ(g_dropped, (std::vector<std::string>{"C:\\x\\a.bmp", "b.bmp"}));
    // Zero means the HDROP handed to DropProc was released by its DragFinish.
    EXPECT_EQ(platform::LiveDrops(), 0);
    DragAcceptFiles(list, FALSE);
    EXPECT_FALSE(platform::DropFiles(list, {"c.bmp"}));
    DestroyWindow(parent);
}

TEST(DropFiles, QueryCutsToTheBufferAndAnswersPastTheEnd) {
    WNDCLASSEXA wc;
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m != WM_DROPFILES) return DefWindowProc(h, m, w, l);
        HDROP drop = reinterpret_cast<HDROP>(w);
        char small[4] = {'x', 'x', 'x', 'x'};
        // A four-byte buffer takes three characters and the terminator, and the return counts only
        // the three copied.
        EXPECT_EQ(DragQueryFileA(drop, 0, small, sizeof small), 3u);
        EXPECT_STREQ(small, "abc");
        // Without a buffer the full length of abcdef comes back, 6, even after a cut copy.
        EXPECT_EQ(DragQueryFileA(drop, 0, nullptr, 0), 6u);
        // Index 1 is past the single dropped file.
        EXPECT_EQ(DragQueryFileA(drop, 1, small, sizeof small), 0u);
        DragFinish(drop);
        // A finished drop answers nothing.
        EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0), 0u);
        return 0;
    };
    wc.lpszClassName = "DropQuery";
    RegisterClassExA(&wc);
    HWND w = CreateWindowExA(0, "DropQuery", "q", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                             nullptr);
    DragAcceptFiles(w, TRUE);
    ASSERT_TRUE(platform::DropFiles(w, {"abcdef"}));
    Pump();
    EXPECT_EQ(platform::LiveDrops(), 0);
    DestroyWindow(w);
}

TEST(Palette, NearestColourBySquaredDistanceLowestIndexOnTies) {
    LOGPALETTE lp;
    lp.palNumEntries = 4;
    lp.palPalEntry[0] = PALETTEENTRY{0, 0, 0, 0};
    lp.palPalEntry[1] = PALETTEENTRY{100, 0, 0, 0};
    lp.palPalEntry[2] = PALETTEENTRY{0, 100, 0, 0};
    lp.palPalEntry[3] = PALETTEENTRY{100, 0, 0, 0};  // the same as 1
    HPALETTE p = CreatePalette(&lp);
    ASSERT_NE(p, nullptr);
    // Each case gives the index expected for a colour; for (60,60,0) entries 1 and 2 are both at
    // squared distance 40²+60² = 5200 against 7200 for entry 0, and for (10,60,0) entry 2 wins
    // with 10²+40² = 1700.
    struct Case {
        BYTE r, g, b;
        UINT index;
    } cases[] = {
        {0, 0, 0, 0},     {90, 0, 0, 1},  {100, 0, 0, 1},  // 3 equals 1: the lower wins
        {60, 60, 0, 1},                                    // 1 and 2 equally near
        {10, 60, 0, 2},   {40, 0, 0, 0},  {255, 255, 255, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(GetNearestPaletteIndex(p, RGB(c.r, c.g, c.b)), c.index);
    EXPECT_TRUE(DeleteObject(p));
    // A deleted palette answers CLR_INVALID.
    EXPECT_EQ(GetNearestPaletteIndex(p, RGB(0, 0, 0)), CLR_INVALID);
    lp.palNumEntries = 0;
    // A palette with no entries is not created.
    EXPECT_EQ(CreatePalette(&lp), nullptr);
}

}  // namespace
