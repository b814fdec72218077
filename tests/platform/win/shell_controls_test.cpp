/*
 * Tests accelerator tables, popup and system menus, cursors, toolbars with tooltips, bitmap
 * loading, property sheets, the folder picker and the check for UTF-8 passed where CP932 text is
 * expected, each against a visible owner window made in SetUp. OwnerProc logs what reaches the
 * owner into g_seen as "C id code" for commands, "S id" for system commands and "close"; posted
 * commands land there only after Pump. Menus, the folder picker and the file dialog take their
 * answers from scripts queued with ScriptPopupMenu, ScriptFolderPicker and ScriptFileDialog before
 * the call that opens them, and LastPopupMenu and LastFolderRequest report what was asked for.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/bitmap_file.h"
#include "platform/input/keyboard_state.h"
#include "platform/sys/text.h"
#include "platform/thread/thread.h"
#include "platform/win/common_dialogs.h"
#include "platform/win/folder_picker.h"
#include "platform/win/menus.h"
#include "platform/win/property_sheet.h"
#include "platform/win/status_bar.h"
#include "platform/win/toolbar.h"
#include "platform/win/user_input.h"
#include "support/temp_dir.h"

namespace {

std::vector<std::string> g_seen;

// WM_CLOSE is logged and swallowed so the owner survives a Close chosen from its system menu;
// WM_SYSCOMMAND is logged and still passed to DefWindowProc, which turns SC_CLOSE into that
// WM_CLOSE.
LRESULT OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND) {
        g_seen.push_back("C " + std::to_string(LOWORD(w)) + " " + std::to_string(HIWORD(w)));
        return 0;
    }
    if (m == WM_SYSCOMMAND) g_seen.push_back("S " + std::to_string(w));
    if (m == WM_CLOSE) {
        g_seen.push_back("close");
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

class ShellControls : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen.clear();
        // Shift or Ctrl left held would change how accelerators and clicks are matched.
        platform::ReleaseAllKeys();
        WNDCLASSEXA wc;
        wc.lpfnWndProc = &OwnerProc;
        wc.lpszClassName = "ShellOwner";
        RegisterClassExA(&wc);
        owner_ = CreateWindowExA(0, "ShellOwner", "o", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        DestroyWindow(owner_);
        platform::ReleaseAllKeys();
        MSG m;
        // Drains, without dispatching, anything still queued, such as commands posted by the last
        // popup.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Dispatches what is queued.
    static void Pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }
    HWND owner_ = nullptr;
};

TEST_F(ShellControls, AcceleratorsMatchKeyAndModifiersExactly) {
    // Ctrl+S and Delete as virtual keys, and a plain character entry for 'a'.
    platform::RegisterAcceleratorTable(7100, {{FVIRTKEY | FCONTROL, 'S', 500}, {FVIRTKEY, VK_DELETE, 501}, {0, 'a', 502}});
    HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(7100));
    ASSERT_NE(table, nullptr);
    // No table is registered under 7101.
    EXPECT_EQ(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(7101)), nullptr);
    struct Case {
        UINT msg;
        WPARAM key;
        bool ctrl, shift;
        const char* seen;  // nullptr: not translated
    } cases[] = {
        {WM_KEYDOWN, 'S', true, false, "C 500 1"},   {WM_KEYDOWN, 'S', false, false, nullptr},
        {WM_KEYDOWN, 'S', true, true, nullptr},      {WM_KEYDOWN, VK_DELETE, false, false, "C 501 1"},
        {WM_KEYUP, VK_DELETE, false, false, nullptr}, {WM_CHAR, 'a', false, false, "C 502 1"},
        {WM_KEYDOWN, 'A', false, false, nullptr},
    };
    // Modifiers must match exactly: Ctrl+Shift+S misses the Ctrl+S entry. Virtual-key entries
    // match only WM_KEYDOWN, so Delete's key-up misses; the character entry matches WM_CHAR 'a'
    // but not the WM_KEYDOWN of 'A'. A hit sends WM_COMMAND at once with high word 1, logged as "C
    // 500 1" without any Pump.
    for (const auto& c : cases) {
        g_seen.clear();
        platform::SetKeyDown(VK_CONTROL, c.ctrl);
        platform::SetKeyDown(VK_SHIFT, c.shift);
        MSG m;
        m.hwnd = owner_;
        m.message = c.msg;
        m.wParam = c.key;
        EXPECT_EQ(TranslateAcceleratorA(owner_, table, &m), c.seen ? 1 : 0) << c.msg << " " << c.key;
        EXPECT_EQ(g_seen, c.seen ? std::vector<std::string>{c.seen} : std::vector<std::string>{});
    }
    ACCEL made[] = {{FVIRTKEY, VK_F5, 600}};
    HACCEL own = CreateAcceleratorTableA(made, 1);
    // Clears Ctrl and Shift left by the last case; the F5 entry has no modifiers and must see none
    // held.
    platform::ReleaseAllKeys();
    MSG f5;
    f5.message = WM_KEYDOWN;
    f5.wParam = VK_F5;
    EXPECT_EQ(TranslateAcceleratorA(owner_, own, &f5), 1);
    EXPECT_TRUE(DestroyAcceleratorTable(own));
    // A destroyed table translates nothing.
    EXPECT_EQ(TranslateAcceleratorA(owner_, own, &f5), 0);
}

TEST_F(ShellControls, PopupMenuPostsTheChosenEnabledCommand) {
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 10, "Copy");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 11, "Paste");
    HMENU sub = CreatePopupMenu();
    AppendMenuA(sub, MF_STRING, 20, "Deep");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "More");
    // Four items: the separator counts, and "More" sits at position 3.
    EXPECT_EQ(GetMenuItemCount(menu), 4);
    EXPECT_EQ(GetSubMenu(menu, 3), sub);

    struct Case {
        UINT choice;
        UINT flags;
        BOOL result;
        std::vector<std::string> seen;
    } cases[] = {
        {10, TPM_RIGHTBUTTON, TRUE, {"C 10 0"}}, {11, TPM_RIGHTBUTTON, FALSE, {}}, {20, TPM_RIGHTBUTTON, TRUE, {"C 20 0"}},
        {0, TPM_RIGHTBUTTON, FALSE, {}},         {10, TPM_RETURNCMD, 10, {}},      {99, TPM_RETURNCMD, FALSE, {}},
    };
    // Each case queues one answer for the next TrackPopupMenu. Chosen commands are posted,
    // reaching g_seen only after Pump with high word 0. The grayed 11, an id not in the menu (99)
    // and a choice of 0 return FALSE and post nothing; 20 is found in the sub-menu. With
    // TPM_RETURNCMD the id itself is returned and nothing is posted.
    for (const auto& c : cases) {
        g_seen.clear();
        platform::ScriptPopupMenu({c.choice});
        EXPECT_EQ(TrackPopupMenu(menu, c.flags, 40, 50, 0, owner_, nullptr), c.result) << c.choice;
        Pump();
        EXPECT_EQ(g_seen, c.seen) << c.choice;
    }
    platform::PopupRequest last = platform::LastPopupMenu();
    EXPECT_EQ(last.at.x, 40);
    EXPECT_EQ(last.at.y, 50);
    EXPECT_EQ(last.owner, owner_);
    // The request lists only the menu's own four items, not the sub-menu's.
    ASSERT_EQ(last.items.size(), 4u);
    EXPECT_EQ(last.items[0].text, "Copy");
    EXPECT_EQ(EnableMenuItem(menu, 11, MF_ENABLED), static_cast<int>(MF_GRAYED));
    platform::ScriptPopupMenu({11});
    // Once enabled, 11 can be chosen; its posted command is drained by the Pump below.
    EXPECT_TRUE(TrackPopupMenu(menu, TPM_RIGHTBUTTON, 0, 0, 0, owner_, nullptr));
    EXPECT_TRUE(DestroyMenu(menu));
    // Destroying the menu destroyed its sub-menu too.
    EXPECT_EQ(GetMenuItemCount(sub), -1);
    Pump();
}

TEST_F(ShellControls, SystemMenuTakesInsertedItemsAndSendsSystemCommands) {
    // No system menu until one is asked for: nothing opens.
    EXPECT_FALSE(platform::ShowSystemMenu(owner_, POINT{5, 6}));
    // The first call makes a copy for the window; later calls with FALSE return that same copy.
    HMENU menu = GetSystemMenu(owner_, FALSE);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetSystemMenu(owner_, FALSE), menu);
    // Starting from the copy's single Close item, the inserts give [-, Close], then [200%, -,
    // Close], then [100%, 200%, -, Close]; by command, 150% goes before the item with id 2, and
    // position 99, past the end, appends.
    EXPECT_TRUE(InsertMenuA(menu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
    EXPECT_TRUE(InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, 2, "200%"));
    EXPECT_TRUE(InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, 1, "100%"));
    EXPECT_TRUE(InsertMenuA(menu, 2, MF_BYCOMMAND | MF_STRING, 3, "150%"));  // before item 2
    EXPECT_TRUE(InsertMenuA(menu, 99, MF_BYPOSITION | MF_STRING, 9, "last"));
    // By command, an id not in the menu inserts nothing and fails.
    EXPECT_FALSE(InsertMenuA(menu, 77, MF_BYCOMMAND | MF_STRING, 8, "none"));
    std::vector<std::string> texts;
    std::vector<UINT_PTR> ids;
    for (const auto& item : platform::MenuItems(menu)) {
        texts.push_back(item.flags & MF_SEPARATOR ? "-" : item.text);
        ids.push_back(item.id);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"100%", "150%", "200%", "-", "Close", "last"}));
    EXPECT_EQ(ids, (std::vector<UINT_PTR>{1, 3, 2, 0, SC_CLOSE, 9}));

    // The chosen command reaches the window as a system command; Close closes.
    struct Case {
        UINT choice;
        std::vector<std::string> seen;
    } cases[] = {{2, {"S 2"}}, {0, {}}, {SC_CLOSE, {"S 61536", "close"}}};
    // A choice of 0 reaches nothing; SC_CLOSE is logged as its value 61536 and then becomes a
    // WM_CLOSE, which OwnerProc swallows so owner_ stays for the rest of the test.
    for (const Case& c : cases) {
        g_seen.clear();
        platform::ScriptPopupMenu({c.choice});
        EXPECT_TRUE(platform::ShowSystemMenu(owner_, POINT{5, 6}));
        Pump();
        EXPECT_EQ(g_seen, c.seen) << c.choice;
    }
    EXPECT_EQ(platform::LastPopupMenu().menu, menu);
    EXPECT_EQ(platform::LastPopupMenu().at.x, 5);

    // Reverting gives back the usual menu.
    EXPECT_EQ(GetSystemMenu(owner_, TRUE), nullptr);
    // Reverting destroyed the copy and returned null; the next FALSE call makes a fresh copy with
    // one item.
    EXPECT_EQ(GetMenuItemCount(menu), -1);
    HMENU fresh = GetSystemMenu(owner_, FALSE);
    EXPECT_EQ(GetMenuItemCount(fresh), 1);
    // The window takes its system menu copy with it.
    DestroyWindow(owner_);
    EXPECT_EQ(GetMenuItemCount(fresh), -1);
}

TEST_F(ShellControls, CursorShapes) {
    // CurrentCursorId gives the numeric id of the standard cursor now shown, the values behind
    // IDC_WAIT and then IDC_ARROW; the earlier cursor is put back at the end.
    HCURSOR before = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    EXPECT_EQ(platform::CurrentCursorId(), 32514);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(platform::CurrentCursorId(), 32512);
    SetCursor(before);
}

TEST_F(ShellControls, ToolbarImagesButtonsClicksAndTooltips) {
    HWND bar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS, 0, 0, 200, 22,
                               owner_, nullptr, nullptr, nullptr);
    TBADDBITMAP std{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
    // TB_ADDBITMAP returns the index of the first image added: the standard set starts at 0, and
    // since the program's three images start at 15 and the total is 18, it takes 15.
    EXPECT_EQ(SendMessage(bar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&std)), 0);
    TBADDBITMAP own{nullptr, 0x1234};
    EXPECT_EQ(SendMessage(bar, TB_ADDBITMAP, 3, reinterpret_cast<LPARAM>(&own)), 15);
    EXPECT_EQ(platform::ToolbarImages(bar).size(), 18u);

    TBBUTTON buttons[4];
    // Buttons 0 and 1 form a check group with 301 checked; images 15 to 17 are the three added
    // from the program's own bitmap.
    buttons[0] = {15, 300, TBSTATE_ENABLED, TBSTYLE_CHECK | TBSTYLE_GROUP, 0, 0};
    buttons[1] = {16, 301, TBSTATE_ENABLED | TBSTATE_CHECKED, TBSTYLE_CHECK | TBSTYLE_GROUP, 0, 0};
    buttons[2] = {0, 0, 0, TBSTYLE_SEP, 0, 0};
    buttons[3] = {17, 302, 0, TBSTYLE_BUTTON, 0, 0};  // disabled
    EXPECT_TRUE(SendMessage(bar, TB_ADDBUTTONSA, 4, reinterpret_cast<LPARAM>(buttons)));
    EXPECT_EQ(SendMessage(bar, TB_BUTTONCOUNT, 0, 0), 4);
    struct Rect {
        int index, left, right;
    } rects[] = {{0, 0, 23}, {1, 23, 46}, {2, 46, 54}, {3, 54, 77}};
    for (const auto& r : rects) {
        RECT got;
        ASSERT_TRUE(SendMessage(bar, TB_GETITEMRECT, r.index, reinterpret_cast<LPARAM>(&got)));
        EXPECT_EQ(got.left, r.left);
        EXPECT_EQ(got.right, r.right);
        EXPECT_EQ(got.bottom, 22);
    }
    RECT none;
    // Index 4 is past the four items.
    EXPECT_FALSE(SendMessage(bar, TB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&none)));

    // Clicking 300 checks it and, as they share a group, unchecks 301; the separator and the
    // disabled button send nothing.
    platform::UserToolButton(bar, 0);
    platform::UserToolButton(bar, 2);  // separator
    platform::UserToolButton(bar, 3);  // disabled
    EXPECT_EQ(g_seen, std::vector<std::string>{"C 300 0"});
    EXPECT_EQ(SendMessage(bar, TB_ISBUTTONCHECKED, 300, 0), TRUE);
    EXPECT_EQ(SendMessage(bar, TB_ISBUTTONCHECKED, 301, 0), FALSE);

    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, owner_, nullptr,
                               nullptr, nullptr);
    TOOLINFOA info;
    info.uFlags = TTF_SUBCLASS;
    info.hwnd = bar;
    // The tool covers button 1's rectangle; x 46 is already outside because the right edge is
    // excluded.
    info.rect = RECT{23, 0, 46, 22};
    // Text given to the A calls is CP932, so the UTF-8 literal is converted first.
    std::string text = platform::Utf8ToCp932("ペン");
    info.lpszText = text.data();
    // The text pointer serves as a unique tool id.
    info.uId = reinterpret_cast<UINT_PTR>(info.lpszText);
    EXPECT_TRUE(SendMessage(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(platform::TooltipTextAt(bar, POINT{30, 5}), text);
    EXPECT_EQ(platform::TooltipTextAt(bar, POINT{46, 5}), "");
    DestroyWindow(tip);
    // Destroying the tooltip removes its tools, so the bar shows no text.
    EXPECT_EQ(platform::TooltipTextAt(bar, POINT{30, 5}), "");
    DestroyWindow(bar);
    // A destroyed toolbar reports no buttons.
    EXPECT_TRUE(platform::ToolbarButtons(bar).empty());
}

TEST_F(ShellControls, BitmapFilesLoadWithTheirSize) {
    testing_support::TempDir dir;
    platform::gfx::BitmapImage image;
    image.width = 32;
    image.height = 15;
    image.bitsPerPixel = 24;
    // 24 bits per pixel is 3 bytes, 96 bytes a row for 32 pixels, a multiple of 4 so rows need no
    // padding.
    image.stride = 32 * 3;
    image.bits.assign(static_cast<std::size_t>(image.stride) * 15, 0);
    // Top-left pixel pure red (rows are stored bottom-up, blue first).
    image.bits[static_cast<std::size_t>(14) * image.stride + 2] = 0xFF;
    auto bytes = platform::gfx::EncodeBitmap(image);
    std::string path = dir.Path() + "/Tool.bmp";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);

    struct Case {
        std::string name;
        int cx, cy;
        bool loads;
        int width, height;
        std::uint32_t second;  // the pixel right of the top-left one
    } cases[] = {{path, 32, 15, true, 32, 15, 0xFF000000u},
                 {dir.Path() + "/tool.BMP", 0, 0, true, 32, 15, 0xFF000000u},
                 {path, 64, 15, true, 64, 15, 0xFFFF0000u},  // stretched: the red pixel doubles
                 {dir.Path() + "/none.bmp", 0, 0, false, 0, 0, 0}};
    // Pixels come back top row first as 0xAARRGGBB. A cx and cy of 0 keep the file's own size; the
    // differently cased name still finds Tool.bmp; stretching to 64 wide doubles each pixel, so
    // pixel 1 is red too.
    for (const auto& c : cases) {
        HGDIOBJ b = LoadImageA(nullptr, c.name.c_str(), IMAGE_BITMAP, c.cx, c.cy, LR_LOADFROMFILE);
        EXPECT_EQ(b != nullptr, c.loads) << c.name;
        if (!b) continue;
        int w = 0, h = 0;
        auto pixels = platform::BitmapPixels(b, &w, &h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(c.width) * c.height);
        EXPECT_EQ(pixels[0], 0xFFFF0000u);
        EXPECT_EQ(pixels[1], c.second);
        EXPECT_EQ(pixels[2], 0xFF000000u);
    }
    HGDIOBJ a = LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_SHARED);
    // With LR_SHARED the same file gives back the same handle.
    EXPECT_EQ(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_SHARED), a);
}

// Page procedures record which page came up.
std::vector<std::string> g_pages;
// Logs each page's caption when it is created, so g_pages shows which pages were built and in what
// order.
INT_PTR PageProc(HWND h, UINT m, WPARAM, LPARAM) {
    if (m != WM_INITDIALOG) return FALSE;
    char text[64];
    GetWindowTextA(h, text, sizeof text);
    g_pages.push_back(text);
    return TRUE;
}

int g_callbacks = 0;
// Counts PSCB_INITIALIZED; the test expects it once after the sheet is made.
int SheetCallback(HWND, UINT msg, LPARAM) {
    if (msg == PSCB_INITIALIZED) ++g_callbacks;
    return 0;
}

TEST_F(ShellControls, PropertySheetSwitchesPagesAndReportsClosing) {
    g_pages.clear();
    g_callbacks = 0;
    platform::DialogTemplate t;
    t.style = WS_CHILD;
    t.cx = 100;
    t.cy = 60;
    // Two tab stops give a page something to move the focus between with Tab.
    t.items = {{"EDIT", "", 10, WS_TABSTOP, 4, 4, 40, 12}, {"EDIT", "", 11, WS_TABSTOP, 4, 20, 40, 12}};
    HPROPSHEETPAGE pages[3];
    const char* names[] = {"one", "two", "three"};
    // The copies outlive the loop because the pages point at them and are built only when shown.
    platform::DialogTemplate copies[3];
    for (int i = 0; i < 3; ++i) {
        copies[i] = t;
        copies[i].caption = names[i];
        PROPSHEETPAGEA p;
        p.dwFlags = PSP_DLGINDIRECT;
        p.pResource = &copies[i];
        p.pfnDlgProc = &PageProc;
        pages[i] = CreatePropertySheetPageA(&p);
        ASSERT_NE(pages[i], nullptr);
    }
    PROPSHEETHEADERA h;
    h.dwFlags = PSH_MODELESS | PSH_USECALLBACK;
    h.hwndParent = owner_;
    h.nPages = 3;
    h.phpage = pages;
    h.pfnCallback = &SheetCallback;
    auto sheet = reinterpret_cast<HWND>(PropertySheetA(&h));
    ASSERT_TRUE(IsWindow(sheet));
    EXPECT_EQ(g_callbacks, 1);
    // The sheet is made with WS_EX_CONTEXTHELP set, though the header's flags do not name it.
    EXPECT_TRUE(GetWindowLongA(sheet, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
    // Only the first page exists until another is shown.
    EXPECT_EQ(g_pages, std::vector<std::string>{"one"});
    auto tab = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETTABCONTROL, 0, 0));
    ASSERT_TRUE(IsWindow(tab));
    EXPECT_EQ(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0), 3);
    auto first = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    ASSERT_TRUE(IsWindow(first));
    // Pages are children of the sheet.
    EXPECT_EQ(GetParent(first), sheet);

    platform::UserSelect(tab, 2);
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 2);
    auto third = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    EXPECT_NE(third, first);
    // Switching hides the old page instead of destroying it.
    EXPECT_FALSE(IsWindowVisible(first));
    EXPECT_TRUE(IsWindowVisible(third));
    EXPECT_EQ(g_pages, (std::vector<std::string>{"one", "three"}));

    // Ctrl+Tab goes on to the next page, wrapping; Tab alone moves the focus
    // inside the page.
    MSG key;
    key.hwnd = third;
    key.message = WM_KEYDOWN;
    key.wParam = VK_TAB;
    platform::SetKeyDown(VK_CONTROL, true);
    // The sheet handles Ctrl+Tab itself and reports the message as consumed; from page index 2 the
    // next page wraps to 0.
    EXPECT_TRUE(SendMessage(sheet, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&key)));
    platform::SetKeyDown(VK_CONTROL, false);
    EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)), first);
    SendMessage(sheet, PSM_SETCURSEL, 1, 0);
    // Page two is built only now.
    EXPECT_EQ(g_pages, (std::vector<std::string>{"one", "three", "two"}));
    key.message = WM_CHAR;
    // A WM_CHAR of Tab is not a sheet key, so it is left for the caller.
    EXPECT_FALSE(SendMessage(sheet, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&key)));

    // Cancel leaves the sheet with no current page and hides it instead of destroying it;
    // something is posted to the sheet, which PeekMessage removes so it is never dispatched.
    platform::UserClick(GetDlgItem(sheet, IDCANCEL));
    EXPECT_EQ(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0), 0);
    EXPECT_FALSE(IsWindowVisible(sheet));
    MSG posted;
    EXPECT_TRUE(PeekMessage(&posted, sheet, 0, 0, PM_REMOVE));
    DestroyWindow(sheet);
    // Destroying the sheet destroys its pages.
    EXPECT_FALSE(IsWindow(first));
}

TEST_F(ShellControls, PropertySheetRefusesWhatItCannotRun) {
    platform::DialogTemplate t;
    t.cx = 10;
    t.cy = 10;
    PROPSHEETPAGEA p;
    p.dwFlags = PSP_DLGINDIRECT;
    p.pResource = &t;
    HPROPSHEETPAGE page = CreatePropertySheetPageA(&p);
    PROPSHEETHEADERA modal;
    modal.nPages = 1;
    modal.phpage = &page;
    EXPECT_EQ(PropertySheetA(&modal), 0);  // only modeless sheets are made; the page is gone
    PROPSHEETHEADERA empty;
    empty.dwFlags = PSH_MODELESS;
    // A header with no pages makes no sheet.
    EXPECT_EQ(PropertySheetA(&empty), 0);
    PROPSHEETPAGEA missing;
    missing.pszTemplate = MAKEINTRESOURCEA(65000);
    // No template is registered under 65000, so no page is made.
    EXPECT_EQ(CreatePropertySheetPageA(&missing), nullptr);
}

// The folder picker's callback as a program writes it: the initial folder
// selected, the chosen one shown as the status text.
int PickerCallback(HWND picker, UINT msg, LPARAM item, LPARAM data) {
    // data is the info's lParam, here the starting folder, which the picker then records as the
    // initial selection.
    if (msg == BFFM_INITIALIZED) SendMessage(picker, BFFM_SETSELECTIONA, TRUE, data);
    if (msg == BFFM_SELCHANGED) {
        char path[260];
        // The changed item converts back to a path, which becomes the picker's status text.
        if (SHGetPathFromIDListA(reinterpret_cast<PIDLIST_ABSOLUTE>(item), path))
            SendMessage(picker, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(path));
    }
    return 0;
}

TEST_F(ShellControls, FolderPickerAnswersFromTheScript) {
    std::string start = "/proj/data";
    BROWSEINFOA info;
    info.hwndOwner = owner_;
    info.lpszTitle = "pick";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = &PickerCallback;
    info.lParam = reinterpret_cast<LPARAM>(start.c_str());
    // Two answers: the first picks /proj/bgm, the empty second cancels the next call.
    platform::ScriptFolderPicker({"/proj/bgm", ""});
    PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&info);
    ASSERT_NE(item, nullptr);
    char path[260];
    EXPECT_TRUE(SHGetPathFromIDListA(item, path));
    EXPECT_STREQ(path, "/proj/bgm");
    CoTaskMemFree(item);
    // The callback's BFFM_SETSELECTIONA is what recorded /proj/data.
    EXPECT_EQ(platform::LastFolderRequest().selection, "/proj/data");
    EXPECT_EQ(platform::LastFolderRequest().title, "pick");
    EXPECT_EQ(platform::LastFolderStatusText(), "/proj/bgm");
    EXPECT_EQ(SHBrowseForFolderA(&info), nullptr);  // "" cancels
    EXPECT_EQ(SHBrowseForFolderA(&info), nullptr);  // nothing left: cancelled
    // A null item fails and leaves an empty string in the buffer.
    EXPECT_FALSE(SHGetPathFromIDListA(nullptr, path));
    EXPECT_STREQ(path, "");
}

TEST_F(ShellControls, EveryCallThatTakesCp932TextNotesUnconvertedUtf8) {
    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD, 0, 0, 50, 50, owner_, nullptr, nullptr, nullptr);
    HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD, 0, 0, 50, 50, owner_, nullptr, nullptr, nullptr);
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, owner_, nullptr, nullptr, nullptr);
    HWND tab = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD, 0, 0, 50, 20, owner_, nullptr, nullptr, nullptr);
    HWND bar = CreateStatusWindowA(WS_VISIBLE, "", owner_, 1);
    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, "", WS_POPUP, 0, 0, 0, 0, owner_, nullptr, nullptr, nullptr);
    HMENU menu = CreatePopupMenu();
    std::vector<HWND> made;
    // Each entry passes its text through one call that takes CP932 text; the lambdas capture by
    // reference, so made collects the windows CreateWindowExA opens for destruction at the end.
    const std::vector<std::pair<const char*, std::function<void(std::string&)>>> calls = {
        {"CreateWindowExA",
         [&](std::string& t) {
             made.push_back(CreateWindowExA(0, "ShellOwner", t.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                            nullptr, nullptr));
         }},
        {"SetWindowTextA", [&](std::string& t) { SetWindowTextA(owner_, t.c_str()); }},
        {"edit text", [&](std::string& t) { SetWindowTextA(edit, t.c_str()); }},
        {"LB_ADDSTRING", [&](std::string& t) { SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str())); }},
        {"CB_INSERTSTRING",
         [&](std::string& t) { SendMessage(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(t.c_str())); }},
        {"AppendMenuA", [&](std::string& t) { AppendMenuA(menu, MF_STRING, 7, t.c_str()); }},
        {"InsertMenuA", [&](std::string& t) { InsertMenuA(menu, 0, MF_BYPOSITION, 8, t.c_str()); }},
        {"SB_SETTEXTA",
         [&](std::string& t) { SendMessage(bar, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(t.c_str())); }},
        {"TTM_ADDTOOLA",
         [&](std::string& t) {
             TOOLINFOA info;
             info.hwnd = owner_;
             info.lpszText = t.data();
             SendMessage(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
         }},
        {"TCM_INSERTITEMA",
         [&](std::string& t) {
             TCITEMA item;
             item.mask = TCIF_TEXT;
             item.pszText = t.data();
             SendMessage(tab, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
         }},
        {"open dialog title",
         [&](std::string& t) {
             char file[260] = {};
             OPENFILENAMEA ofn;
             ofn.lpstrFile = file;
             ofn.nMaxFile = sizeof file;
             ofn.lpstrTitle = t.c_str();
             platform::ScriptFileDialog({});
             GetOpenFileNameA(&ofn);
         }},
        {"open dialog filter",
         [&](std::string& t) {
             char file[260] = {};
             // The filter is pairs of null-terminated strings ending in an empty one; the explicit
             // '\0's stay inside the std::string, and c_str adds one more.
             const std::string filter = t + '\0' + "*.bmp" + '\0' + '\0';
             OPENFILENAMEA ofn;
             ofn.lpstrFile = file;
             ofn.nMaxFile = sizeof file;
             ofn.lpstrFilter = filter.c_str();
             platform::ScriptFileDialog({});
             GetOpenFileNameA(&ofn);
         }},
        {"folder picker title",
         [&](std::string& t) {
             BROWSEINFOA info;
             info.hwndOwner = owner_;
             info.lpszTitle = t.c_str();
             platform::ScriptFolderPicker({});
             SHBrowseForFolderA(&info);
         }},
    };
    // Discards any notes left from before, so the first count starts from zero.
    platform::TakeMisencodedTexts(nullptr);
    for (const auto& [name, call] : calls) {
        std::string utf8 = "bmp\xE3\x81\xAE\xE9\x81\xB8\xE6\x8A\x9E";  // bmpの選択
        std::string cp932 = "bmp\x82\xCC\x91\x49\x91\xF0";
        std::string last;
        // The CP932 spelling must pass unnoted, while the same call with the UTF-8 spelling must
        // be noted exactly once, with last receiving the text as given.
        call(cp932);
        EXPECT_EQ(platform::TakeMisencodedTexts(&last), 0) << name;
        call(utf8);
        EXPECT_EQ(platform::TakeMisencodedTexts(&last), 1) << name;
        EXPECT_EQ(last, "bmp\xE3\x81\xAE\xE9\x81\xB8\xE6\x8A\x9E") << name;
    }
    for (HWND h : made) DestroyWindow(h);
    DestroyMenu(menu);
    // The owner itself is destroyed by TearDown.
    for (HWND h : {tip, bar, tab, edit, combo, list}) DestroyWindow(h);
}

}  // namespace
