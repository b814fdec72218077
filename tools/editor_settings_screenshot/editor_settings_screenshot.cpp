// Runs the editor on the real window system (under Xvfb) on a project in
// the given folder with one of its stages open, opens the settings windows
// by sending the stage editor window its menu commands and saves a
// screenshot of every window that opens: each page of a sheet, the
// world-map editor with its palettes, and the dialogs 136 (background
// entry), 153 (world-map settings) and 161 (event) where they can be
// reached. A command whose window does not open on this build is skipped
// with a line.
// Usage: editor_settings_screenshot <project folder> <stage file> <output prefix>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "editor/app/app_startup.h"
#include "editor/app/stage_editor_window.h"
#include "editor/dialogs/editor_project.h"
#include "engine/window/window_system.h"
#include "platform/sys/files.h"
#include "platform/thread/thread.h"
#include "platform/win/dialog.h"
#include "platform/win/property_sheet.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/window_core.h"

namespace {

struct Command {
    WORD id;
    const char* name;
};
// The stage editor's commands, in menu order of the windows they open.
const Command kCommands[] = {
    {40013, "stage_settings"}, {40064, "world_map"},     {40122, "system_settings"}, {40062, "project_options"},
    {40085, "stage_options"},  {40086, "edit_options"}, {40061, "bitmap_tool"},
};

// The world-map editor's commands that reach its other windows.
constexpr WORD kWorldMapSettings = 40056, kWorldMapEventMode = 40050, kWorldMapNewEvent = 40028;
// The background list's "挿入" on the stage settings page that holds it.
constexpr WORD kBackgroundInsert = 1219;

DWORD g_windowThread = 0;
std::string g_prefix;
int g_saved = 0, g_wanted = 0;

LRESULT OnWindowThread(const std::function<LRESULT()>& call) { return platform::SendToThread(g_windowThread, call); }

void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The shown top-level windows.
std::set<HWND> TopWindows() {
    std::set<HWND> out;
    OnWindowThread([&]() -> LRESULT {
        for (HWND h : platform::AllWindows())
            if (IsWindow(h) && IsWindowVisible(h) && !(GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) out.insert(h);
        return 0;
    });
    return out;
}

std::vector<HWND> NewWindows(const std::set<HWND>& before) {
    std::vector<HWND> out;
    for (HWND h : TopWindows())
        if (!before.count(h)) out.push_back(h);
    return out;
}

void Shot(HWND h, const std::string& name) {
    ++g_wanted;
    const std::string path = g_prefix + "_" + name + ".png";
    const bool saved = OnWindowThread([&]() -> LRESULT {
                           if (!IsWindow(h)) return 0;
                           InvalidateRect(h, nullptr, FALSE);
                           UpdateWindow(h);
                           return platform::qt::SaveScreenshot(h, path) ? 1 : 0;
                       }) != 0;
    if (saved) ++g_saved;
    std::printf("%s: %s\n", saved ? "saved" : "FAILED", path.c_str());
}

HWND TabOf(HWND sheet) {
    return reinterpret_cast<HWND>(OnWindowThread([&] { return SendMessage(sheet, PSM_GETTABCONTROL, 0, 0); }));
}

// Every page of a sheet; the page holding the given item (0: none) is
// answered.
HWND ShootPages(HWND sheet, const std::string& name, WORD wantedItem) {
    HWND holder = nullptr;
    const auto pages = static_cast<int>(OnWindowThread([&] { return SendMessage(TabOf(sheet), TCM_GETITEMCOUNT, 0, 0); }));
    for (int i = 0; i < pages; ++i) {
        OnWindowThread([&] { return SendMessage(sheet, PSM_SETCURSEL, static_cast<WPARAM>(i), 0); });
        Wait(200);
        Shot(sheet, name + "_page" + std::to_string(i + 1));
        OnWindowThread([&]() -> LRESULT {
            auto page = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            if (wantedItem && page && GetDlgItem(page, wantedItem) && !holder) holder = page;
            return 0;
        });
    }
    return holder;
}

// Posts a command to a window, then shoots what opened and closes it.
void OpenSubDialog(HWND target, WORD item, const std::string& name) {
    const std::set<HWND> before = TopWindows();
    OnWindowThread([&]() -> LRESULT {
        PostMessageA(target, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), 0);
        return 0;
    });
    Wait(700);
    const std::vector<HWND> opened = NewWindows(before);
    if (opened.empty()) {
        std::printf("skipped: %s did not open on this build\n", name.c_str());
        return;
    }
    for (std::size_t k = 0; k < opened.size(); ++k)
        Shot(opened[k], k == 0 ? name : name + "_" + std::to_string(k + 1));
    for (auto it = opened.rbegin(); it != opened.rend(); ++it)
        OnWindowThread([&]() -> LRESULT {
            if (IsWindow(*it)) PostMessageA(*it, WM_CLOSE, 0, 0);
            return 0;
        });
    Wait(400);
}

bool IsSheet(HWND h) { return TabOf(h) != nullptr; }

void RunCommand(const Command& c) {
    const std::set<HWND> before = TopWindows();
    OnWindowThread([&]() -> LRESULT {
        if (StageWindow && StageWindow->hWnd) PostMessageA(StageWindow->hWnd, WM_COMMAND, c.id, 0);
        return 0;
    });
    Wait(1000);
    std::vector<HWND> opened = NewWindows(before);
    if (opened.empty()) {
        std::printf("skipped: %s (%u) does not open a window on this build\n", c.name, static_cast<unsigned>(c.id));
        return;
    }
    // The command's own window is the largest that opened (a palette may
    // open beside it); it is shot first.
    std::stable_sort(opened.begin(), opened.end(), [](HWND a, HWND b) {
        RECT ra{}, rb{};
        OnWindowThread([&]() -> LRESULT {
            GetWindowRect(a, &ra);
            GetWindowRect(b, &rb);
            return 0;
        });
        return (ra.right - ra.left) * (ra.bottom - ra.top) > (rb.right - rb.left) * (rb.bottom - rb.top);
    });
    HWND main = opened.front();
    for (std::size_t k = 0; k < opened.size(); ++k) {
        HWND h = opened[k];
        const std::string name = k == 0 ? std::string(c.name) : std::string(c.name) + "_" + std::to_string(k + 1);
        if (IsSheet(h)) {
            HWND holder = ShootPages(h, name, c.id == 40013 ? kBackgroundInsert : 0);
            if (holder) OpenSubDialog(holder, kBackgroundInsert, "136");
        } else {
            Shot(h, name);
        }
    }
    if (c.id == 40064) {
        // The settings dialog, then event mode with its palette and a new event.
        OpenSubDialog(main, kWorldMapSettings, "153");
        const std::set<HWND> beforeMode = TopWindows();
        OnWindowThread([&]() -> LRESULT {
            PostMessageA(main, WM_COMMAND, kWorldMapEventMode, 0);
            return 0;
        });
        Wait(700);
        int n = 0;
        for (HWND h : NewWindows(beforeMode)) Shot(h, "world_map_event_palette" + std::string(n++ ? "_2" : ""));
        Shot(main, "world_map_event_mode");
        OpenSubDialog(main, kWorldMapNewEvent, "161");
    }
    // Closed as a user would: sheets and dialogs by cancel, windows by their
    // close box.
    for (auto it = opened.rbegin(); it != opened.rend(); ++it)
        OnWindowThread([&]() -> LRESULT {
            if (!IsWindow(*it)) return 0;
            if (IsSheet(*it))
                PostMessageA(*it, WM_COMMAND, IDCANCEL, 0);
            else
                PostMessageA(*it, WM_CLOSE, 0, 0);
            return 0;
        });
    Wait(800);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: editor_settings_screenshot <project folder> <stage file> <output prefix>\n");
        return 2;
    }
    // The stage argument is native text; the editor keeps program paths.
    std::string stage;
    if (!platform::ProgramPath(argv[2], &stage)) {
        std::fprintf(stderr, "editor_settings_screenshot: %s is named with characters that code page 932 cannot hold\n",
                     argv[2]);
        return 1;
    }
    g_prefix = std::filesystem::absolute(argv[3]).string();
    std::filesystem::current_path(argv[1]);
    std::filesystem::create_directories("e_data");
    cEditConfig config;
    config.m_strLastStage = stage;
    config.Save("e_data\\EditConfig.dat");
    if (!engine::StartWindowSystem(&platform::qt::WindowSystem(), argc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    g_windowThread = GetCurrentThreadId();
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        const auto start = std::chrono::steady_clock::now();
        bool up = false;
        while (!(up = OnWindowThread([] {
                    return static_cast<LRESULT>(StartupComplete && StageWindow && StageWindow->hWnd);
                }) != 0) &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
            Wait(100);
        if (!up) {
            std::fprintf(stderr, "the editor did not open its stage window (see Report_Editor.txt)\n");
            std::_Exit(1);
        }
        Wait(800);
        for (const Command& c : kCommands) RunCommand(c);
        // The copy of the project holds no edits: the loop just ends.
        OnWindowThread([]() -> LRESULT {
            PostQuitMessage(0);
            return 0;
        });
        done = true;
    });
    WinMain(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWNORMAL);
    while (!done) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        Wait(10);
    }
    watcher.join();
    engine::StopWindowSystem();
    std::printf("%d of %d screenshots saved\n", g_saved, g_wanted);
    return g_wanted > 0 && g_saved == g_wanted ? 0 : 1;
}
