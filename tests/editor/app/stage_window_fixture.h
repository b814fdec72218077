// The stage editor window, headless, in a project folder of its own: an
// application window that records its requests, the window manager, and
// helpers that drive the window through its messages.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/editor_app_window.h"
#include "editor/dialogs/editor_project.h"
#include "editor/app/stage_editor_resources.h"
#include "editor/app/stage_editor_window.h"
#include "editor/dialogs/input_dialogs.h"
#include "engine/core/app_flags.h"
#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "game/records/database.h"
#include "game/records/project_paths.h"
#include "platform/input/keyboard_state.h"
#include "platform/sys/text.h"
#include "platform/win/common_dialogs.h"
#include "platform/win/dialog.h"
#include "platform/win/menu_bar.h"
#include "platform/win/message_box.h"
#include "platform/win/toolbar.h"

namespace stage_window_test {

namespace fs = std::filesystem;
using namespace stage_editor;

inline std::vector<WPARAM>& AppRequests() {
    static std::vector<WPARAM> requests;
    return requests;
}

inline LRESULT AppProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER) AppRequests().push_back(w);
    return DefWindowProc(h, m, w, l);
}

// The whole file is read as raw bytes; a file that cannot be opened gives an empty vector, because
// the stream iterators start at end.
inline std::vector<std::uint8_t> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file is created or truncated and then written in one call.
inline void WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 24-bit bitmap file of the given size in one colour.
inline void WriteBitmap(const fs::path& p, int width, int height) {
    // Each pixel row is padded to a multiple of 4 bytes, e.g. width 5 gives 15 bytes, rounded up
    // to 16; width 48 gives 144, already aligned. The file is a 54-byte header plus the rows, so
    // 48 by 15 comes to 54 + 144 * 15 = 2214 bytes.
    const int row = (width * 3 + 3) / 4 * 4;
    const std::uint32_t size = 54u + static_cast<std::uint32_t>(row * height);
    std::vector<std::uint8_t> b(size, 0);
    // Writes v least significant byte first, the order bitmap headers use.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    // File size at offset 2, pixel data offset at 10, info header size 40 at 14, then width, a
    // positive (bottom-up) height, one plane and 24 bits per pixel; compression at 30 stays 0.
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    b[26] = 1;
    b[28] = 24;
    // Every byte after the header, row padding included, gets the same value, so all three
    // channels match in every pixel.
    for (std::size_t i = 54; i < size; ++i) b[i] = 0x80;
    WriteBytes(p, b);
}

// The demo project written by the build, beside the test programs.
inline fs::path DemoFolder() {
    // On Linux this link names the running test program; the search starts from its folder.
    fs::path exe = fs::read_symlink("/proc/self/exe");
    // Walks up one folder at a time and stops before the root; the nearest folder holding
    // demo/data/brek wins, and an empty path means none was found.
    for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
        if (fs::exists(p / "demo" / "data" / "brek")) return p / "demo";
    return {};
}

// The graphic number is narrowed to 16 bits and the control to the field's own type, so
// out-of-range values wrap.
inline cEdChara Chara(int graphic, int control) {
    cEdChara c;
    c.m_nGraphicNo = static_cast<std::int16_t>(graphic);
    c.m_cControl = static_cast<decltype(c.m_cControl)>(control);
    return c;
}

inline cEdBlock Block(int graphic) {
    cEdBlock b;
    b.m_nGraphicNo = static_cast<std::int16_t>(graphic);
    return b;
}

class StageWindowTest : public ::testing::Test {
public:
    // The process id and a per-process counter give each test its own folder, and remove_all
    // clears any folder left by an earlier run with the same name.
    void SetUp() override {
        static int serial = 0;
        root_ = fs::temp_directory_path() /
                ("tessaly_stage_window_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
        fs::remove_all(root_);
        for (const char* d : {"data/brek/old_ver", "data/work", "data/zufa", "e_data", "e_bmp"})
            fs::create_directories(root_ / d);
        WriteBitmap(root_ / "e_bmp/ToolBar_Palette.bmp", 48, 15);
        WriteBitmap(root_ / "e_bmp/ToolBar_TestPlay.bmp", 32, 15);
        oldCwd_ = fs::current_path();
        // From here on, relative paths such as "data" and "e_bmp" resolve inside the test folder.
        fs::current_path(root_);

        // These globals outlive a test, so each is set back to its start value before the window
        // is built.
        StopFlag = 0;
        TestPlayFlag = 0;
        SetDataVersion(kCurrentDataVersion, 0);
        platform::ReleaseAllKeys();
        // The pointer where a fresh program has it, off every window's view:
        // a test that moved it over a view would leave a cursor cell behind.
        platform::SetCursorScreenPos(0, 0);
        platform::ClearShownMessageBoxes();
        platform::ScriptMessageBoxAnswers({});
        platform::ClearDialogScripts();
        // Answers left over by an earlier test are used up here.
        while (platform::NextScriptedFiles(platform::OpenFileRequest{}, &leftover_)) {
        }
        AppRequests().clear();

        ResetEditorProject();
        PrjOption.SetDefaults();
        StageWheelDirection = 0;
        StageEditState.Reset();
        StageEditState.FreeUndo();
        StageEditState.m_nLayer = 0;
        StageEditState.m_nReturnLayer = 0;
        StageEditState.m_nSheetEditMode = 0;
        CommonPalette.SetDefaults();
        CurrentStage.SetDefaults();

        WNDCLASSEXA wc;
        wc.lpfnWndProc = &AppProc;
        wc.lpszClassName = "StageWindowTestApp";
        RegisterClassExA(&wc);
        app_ = CreateWindowExA(0, "StageWindowTestApp", "Tessaly", WS_POPUP | WS_CAPTION, 9999, 9999, 100, 100,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        AppWindowHandle = app_;
        MainWindow = app_;
        appObject_.hWnd = app_;
        RegisterInputDialogs();
    }

    // The database is restored first. The editor window is destroyed before the application window
    // it was given. The globals naming either window are cleared at once. The working folder is
    // restored before the test folder is removed.
    void TearDown() override {
        if (savedDatabase_) Database = *savedDatabase_;
        window_.reset();
        StageWindow = nullptr;
        if (IsWindow(app_)) DestroyWindow(app_);
        AppWindowHandle = nullptr;
        MainWindow = nullptr;
        InstallStageViewTools(nullptr);
        InstallPaletteWindowFactory(nullptr);
        StageEditState.SetHooks(nullptr);
        StageEditState.FreeUndo();
        StageEditState.Reset();
        CurrentStage.SetDefaults();
        CommonPalette.SetDefaults();
        platform::ReleaseAllKeys();
        platform::SetCursorScreenPos(0, 0);
        platform::ScriptMessageBoxAnswers({});
        StopFlag = 0;
        fs::current_path(oldCwd_);
        fs::remove_all(root_);
    }

    // An open stage of width x height with undo depth 3.
    void OpenStage(int width, int height, const std::string& path = "data\\brek\\A.brek_921") {
        ASSERT_TRUE(CurrentStage.SetSize(width, height, 0, 0));
        CurrentStage.m_nUndoDepth = 3;
        StageEditState.m_bStageOpen = 1;
        StageEditState.m_strPath = path;
        StageEditState.AllocUndo(3, CurrentStage.m_nPitch, CurrentStage.m_nHeight);
    }

    // The demo project copied into the test folder, with its database and
    // common palette loaded as the editor has them (saving checks palette
    // references against the database); the database comes back at the end.
    void UseDemoProject() {
        // SetUp's own data folder is removed, and the demo contents are copied over the test
        // folder. The database is saved only on the first call, so TearDown restores the one from
        // before the test.
        const fs::path demo = DemoFolder();
        ASSERT_FALSE(demo.empty()) << "the build writes the demo project";
        fs::remove_all("data");
        fs::copy(demo, ".", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        if (!savedDatabase_) savedDatabase_ = std::make_unique<cDatabase>(Database);
        ASSERT_EQ(Database.Load(), 1);
        ASSERT_EQ(CommonPalette.Load("data/CommonPalette.vazed"), 1);
    }

    void MakeWindow() {
        // StageWindow points at the object before Create runs.
        window_ = std::make_unique<cStageEditorWindow>(&appObject_, &WindowManager);
        StageWindow = window_.get();
        window_->Create();
        ASSERT_TRUE(IsWindow(window_->hWnd));
    }

    HWND Wnd() const { return window_->hWnd; }
    // SendMessage returns after the window has handled the message; messages the window posts need
    // Pump.
    void Command(WORD id) { SendMessage(Wnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    void Key(int vk) { SendMessage(Wnd(), WM_KEYDOWN, static_cast<WPARAM>(vk), 0); }
    static void Pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }

    int MenuState(WORD id) const { return platform::MenuItemState(GetMenu(Wnd()), id); }
    bool MenuGrayed(WORD id) const { return (MenuState(id) & MF_GRAYED) != 0; }
    bool MenuChecked(WORD id) const { return (MenuState(id) & MF_CHECKED) != 0; }
    // The state of a tool bar button, -1 when there is none.
    int ButtonState(WORD id) const {
        for (const TBBUTTON& b : platform::ToolbarButtons(window_->hToolBar))
            if (!(b.fsStyle & TBSTYLE_SEP) && b.idCommand == id) return b.fsState;
        return -1;
    }
    // The window text is CP932 and is converted to UTF-8 so it can be compared with UTF-8
    // literals; text past 511 bytes is cut.
    std::string Title() const {
        char text[512] = {};
        GetWindowTextA(Wnd(), text, sizeof text);
        return platform::Cp932ToUtf8(text);
    }
    static std::vector<std::string> BoxCaptions() {
        std::vector<std::string> out;
        for (const auto& b : platform::ShownMessageBoxes()) out.push_back(b.caption);
        return out;
    }
    static std::string LastBoxText() {
        auto boxes = platform::ShownMessageBoxes();
        return boxes.empty() ? std::string() : boxes.back().text;
    }
    int BlockAt(int x, int y) const {
        // Rows are 1 << m_nPitchShift cells apart: with a shift of 6, cell (3, 2) is at index 2 *
        // 64 + 3 = 131.
        return CurrentStage.m_vBlock[static_cast<std::size_t>((y << CurrentStage.m_nPitchShift) + x)].m_nGraphicNo;
    }
    void PutBlock(int x, int y, int graphic) {
        CurrentStage.m_vBlock.Set(static_cast<std::size_t>((y << CurrentStage.m_nPitchShift) + x), Block(graphic));
    }
    void PutChara(int x, int y, int graphic, int control) {
        // Same index as BlockAt, built in long long before PlaceChara takes it.
        CurrentStage.PlaceChara((static_cast<long long>(y) << CurrentStage.m_nPitchShift) + x, Chara(graphic, control));
    }

    fs::path root_;
    fs::path oldCwd_;
    HWND app_ = nullptr;
    cWindow appObject_;
    std::unique_ptr<cStageEditorWindow> window_;
    std::vector<std::string> leftover_;
    // Stays empty unless UseDemoProject ran; TearDown restores the database only when it holds a
    // copy.
    std::unique_ptr<cDatabase> savedDatabase_;
};

}  // namespace stage_window_test
