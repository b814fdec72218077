// Starts the editor on the real window system (under Xvfb) on a project in
// the given folder with one of its stages open, opens its windows one after
// the other and saves a screenshot of each into <out>/NN_name.png: the stage
// window with its palettes, group strip and data move dialog, the new-stage
// dialog, every page of the settings sheets with their dialogs, the world-map
// editor, every page of the database window and of the three record data
// sheets, the database's dialogs, the condition and command dialogs, the
// flow page and the input and wait dialogs. Windows come from the stage
// window's menu commands and the palettes' entry command; the dialogs that
// sit deep behind list controls are opened as those controls open them, on
// the project's own data. Then <out>/contact_sheet.png shows them all in a
// grid with captions.
// Usage: editor_gallery <project folder> <stage file> <output folder>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "editor/app/app_startup.h"
#include "editor/app/data_move.h"
#include "editor/app/palette_window.h"
#include "editor/app/stage_edit_state.h"
#include "editor/app/stage_editor_resources.h"
#include "editor/app/stage_editor_window.h"
#include "editor/database/anime_pattern_dialog.h"
#include "editor/database/chara_page4.h"
#include "editor/database/effect_frame_dialog.h"
#include "editor/database/sword_position_dialog.h"
#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/graphic_chooser.h"
#include "editor/dialogs/input_dialogs.h"
#include "editor/flow/command_openers.h"
#include "editor/flow/command_picker.h"
#include "editor/flow/cond_chooser.h"
#include "editor/flow/flow_change_dialog.h"
#include "editor/flow/key_cond_dialog.h"
#include "editor/flow/wait_turn_jump_dialogs.h"
#include "engine/window/window_system.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "platform/thread/thread.h"
#include "platform/win/dialog.h"
#include "platform/win/message_box.h"
#include "platform/win/property_sheet.h"
#include "platform/win/qt/qt_window_system.h"
#include "platform/win/user_input.h"
#include "platform/win/window_core.h"

namespace {

using namespace stage_editor;

// One saved screenshot: the PNG's path and the caption ContactSheet prints under it.
struct Picture {
    std::string file;
    std::string caption;  // UTF-8
};

// Id of the thread running WinMain's message loop, set in main before the watcher starts. Every
// window call goes there through OnWindowThread.
DWORD g_windowThread = 0;
std::string g_out;
std::vector<Picture> g_pictures;
// Counts attempts, not saves. It numbers the files, so a failed shot leaves a gap in the numbers,
// and main fails unless every attempt was saved.
int g_wanted = 0;

// Runs the call on the window thread and returns its result to the caller.
LRESULT OnWindowThread(const std::function<LRESULT()>& call) { return platform::SendToThread(g_windowThread, call); }

void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Lets a window that just opened lay out and draw (window thread only).
void Settle() {
    // Unlike a bare pump, each message is offered to WindowManager.PreTranslate first and is
    // dispatched only when PreTranslate declines it.
    for (int i = 0; i < 20; ++i) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!WindowManager.PreTranslate(&m)) DispatchMessage(&m);
        MsgWaitForMessage(10);
    }
}

// Saves a window as the next numbered picture; its title joins the caption.
void Shot(HWND h, const std::string& name) {
    ++g_wanted;
    char number[16];
    // Three-digit numbers keep the files in order: the fifth attempt named "sheet" becomes
    // 005_sheet.png.
    std::snprintf(number, sizeof number, "%03d", g_wanted);
    const std::string file = g_out + "/" + number + "_" + name + ".png";
    std::string title;
    // All the window work happens on the window thread. A window that has already gone counts as a
    // failed save; the invalidate and update repaint it just before the capture.
    const bool saved = OnWindowThread([&]() -> LRESULT {
                           if (!IsWindow(h)) return 0;
                           InvalidateRect(h, nullptr, FALSE);
                           UpdateWindow(h);
                           char text[256] = {};
                           GetWindowTextA(h, text, sizeof text);
                           title = platform::Cp932ToUtf8(text);
                           return platform::qt::SaveScreenshot(h, file) ? 1 : 0;
                       }) != 0;
    std::printf("%s: %s\n", saved ? "saved" : "FAILED", file.c_str());
    // The caption reads, for example, "012 stage_window" followed by two spaces and the window
    // title, or just the number and name when the title is empty.
    if (saved) g_pictures.push_back({file, std::string(number) + " " + name + (title.empty() ? "" : "  " + title)});
}

// The shown top-level windows.
std::set<HWND> TopWindows() {
    // Visible windows without WS_CHILD, collected on the window thread from platform::AllWindows.
    std::set<HWND> out;
    OnWindowThread([&]() -> LRESULT {
        for (HWND h : platform::AllWindows())
            if (IsWindow(h) && IsWindowVisible(h) && !(GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) out.insert(h);
        return 0;
    });
    return out;
}

// The windows shown since, the largest first.
std::vector<HWND> NewWindows(const std::set<HWND>& before) {
    // The difference between the current top-level windows and `before`. Each comparison in the
    // sort costs one window-thread round trip; the stable sort keeps windows of equal area in set
    // order.
    std::vector<HWND> out;
    for (HWND h : TopWindows())
        if (!before.count(h)) out.push_back(h);
    std::stable_sort(out.begin(), out.end(), [](HWND a, HWND b) {
        RECT ra{}, rb{};
        OnWindowThread([&]() -> LRESULT {
            GetWindowRect(a, &ra);
            GetWindowRect(b, &rb);
            return 0;
        });
        return (ra.right - ra.left) * (ra.bottom - ra.top) > (rb.right - rb.left) * (rb.bottom - rb.top);
    });
    return out;
}

// Property sheets answer PSM_GETTABCONTROL with their tab control. IsSheet treats a zero answer as
// "not a sheet".
HWND TabOf(HWND sheet) {
    return reinterpret_cast<HWND>(OnWindowThread([&] { return SendMessage(sheet, PSM_GETTABCONTROL, 0, 0); }));
}

bool IsSheet(HWND h) { return TabOf(h) != nullptr; }

// Every page of a sheet; the page holding the given item (0: none) is
// answered.
HWND ShootPages(HWND sheet, const std::string& name, WORD wantedItem = 0) {
    // The page count comes from the tab control. Each page is selected, given 250 ms and shot as
    // name_page1, name_page2 and so on. holder keeps the first page that has wantedItem; when
    // wantedItem is 0, nothing is ever kept.
    HWND holder = nullptr;
    const auto pages = static_cast<int>(OnWindowThread([&] { return SendMessage(TabOf(sheet), TCM_GETITEMCOUNT, 0, 0); }));
    for (int i = 0; i < pages; ++i) {
        OnWindowThread([&] { return SendMessage(sheet, PSM_SETCURSEL, static_cast<WPARAM>(i), 0); });
        Wait(250);
        Shot(sheet, name + "_page" + std::to_string(i + 1));
        OnWindowThread([&]() -> LRESULT {
            auto page = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            if (wantedItem && page && GetDlgItem(page, wantedItem) && !holder) holder = page;
            return 0;
        });
    }
    return holder;
}

// Closes windows as a user would: sheets and dialogs by cancel, windows by
// their close box.
void CloseAll(const std::vector<HWND>& windows) {
    // Closes in reverse order, so with NewWindows' largest-first order the smallest windows go
    // first. Everything is posted, and the fixed 800 ms wait is the only settling before the
    // caller moves on.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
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

// Posts a command to a window, then shoots what opened (sheets page by
// page) and closes it again.
void OpenAndShoot(HWND target, WORD command, const std::string& name, bool keepOpen = false,
                  std::vector<HWND>* opened = nullptr) {
    // The before and after snapshot of top-level windows is how the command's windows are found.
    // The WM_COMMAND carries BN_CLICKED in its high word, as a button click's notification does.
    const std::set<HWND> before = TopWindows();
    OnWindowThread([&]() -> LRESULT {
        if (IsWindow(target)) PostMessageA(target, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
        return 0;
    });
    // A fixed one-second wait: a window that opens later than this is not seen, and the command is
    // reported as skipped.
    Wait(1000);
    std::vector<HWND> windows = NewWindows(before);
    if (windows.empty()) std::printf("skipped: %s (%u) opened no window\n", name.c_str(), unsigned(command));
    for (std::size_t k = 0; k < windows.size(); ++k) {
        // The largest new window gets the plain name and the rest get _2, _3 and so on.
        const std::string shotName = k == 0 ? name : name + "_" + std::to_string(k + 1);
        if (IsSheet(windows[k]))
            ShootPages(windows[k], shotName);
        else
            Shot(windows[k], shotName);
    }
    if (opened) *opened = windows;
    // With keepOpen the caller owns the windows handed back through `opened` and must close them
    // itself.
    if (!keepOpen) CloseAll(windows);
}

HWND StageHwnd() {
    // Read on the window thread. Null while there is no stage window or it has no handle.
    return reinterpret_cast<HWND>(OnWindowThread([] {
        return reinterpret_cast<LRESULT>(StageWindow && StageWindow->hWnd ? StageWindow->hWnd : nullptr);
    }));
}

// The stage window, its palettes, group strip and data move dialog.
void StageWindows() {
    // A slot without a window is skipped silently: no attempt is counted.
    auto palette = [](int slot, const char* name) {
        HWND h = reinterpret_cast<HWND>(OnWindowThread([slot] {
            cDialog* window = StageWindow ? StageWindow->Palette(slot) : nullptr;
            return reinterpret_cast<LRESULT>(window ? window->hWnd : nullptr);
        }));
        if (h) Shot(h, name);
    };
    Shot(StageHwnd(), "stage_window");
    palette(cStageEditorWindow::kCommonBlockPalette, "common_blocks");
    palette(cStageEditorWindow::kStageBlockPalette, "stage_blocks");
    // The character and item palettes are shown only on their own layer, so the layer is switched
    // and given 500 ms before those palettes are shot.
    const int layers[] = {kLayerChara, kLayerItem};
    for (int layer : layers) {
        OnWindowThread([layer]() -> LRESULT {
            StageEditState.SetLayer(layer);
            return 0;
        });
        Wait(500);
        if (layer == kLayerChara) {
            palette(cStageEditorWindow::kCommonCharaPalette, "common_charas");
            palette(cStageEditorWindow::kStageCharaPalette, "stage_charas");
            palette(cStageEditorWindow::kGroupStrip, "group_strip");
        } else {
            palette(cStageEditorWindow::kCommonItemPalette, "common_items");
            palette(cStageEditorWindow::kStageItemPalette, "stage_items");
        }
    }
    // Back to the block layer, so the later steps start from the same layer as before.
    OnWindowThread([]() -> LRESULT {
        StageEditState.SetLayer(kLayerBlock);
        return 0;
    });
    // The data move dialog as the palettes' "データ移動" opens it.
    cDataMoveDialog* move = nullptr;
    // Built directly on the common palette's block, chara and item lists. It is created and later
    // destroyed on the window thread, while the screenshot in between is taken from the watcher.
    HWND moveWindow = reinterpret_cast<HWND>(OnWindowThread([&] {
        move = new cDataMoveDialog(StageWindow, &WindowManager, &CommonPalette.m_vBlock, &CommonPalette.m_vChara,
                                   &CommonPalette.m_vItem, 0, 1, 100, 100);
        move->CreateModeless(0, 1);
        return reinterpret_cast<LRESULT>(move->hWnd);
    }));
    if (moveWindow) Shot(moveWindow, "data_move");
    OnWindowThread([&]() -> LRESULT {
        if (move->hWnd) DestroyWindow(move->hWnd);
        delete move;
        return 0;
    });
}

// A modal dialog the command opens: the script shoots and closes it.
void ModalCommand(WORD command, const std::string& name) {
    // Atomic because the script sets it on the window thread while the watcher polls it.
    std::atomic<bool> shown{false};
    // The script is registered before the command is posted, so it is in place when the modal
    // dialog opens on the window thread.
    OnWindowThread([&]() -> LRESULT {
        platform::AddDialogScript([&, name](HWND dialog) {
            Settle();
            Shot(dialog, name);
            PostMessageA(dialog, WM_CLOSE, 0, 0);
            shown = true;
        });
        PostMessageA(StageHwnd(), WM_COMMAND, command, 0);
        return 0;
    });
    const auto asked = std::chrono::steady_clock::now();
    while (!shown && std::chrono::steady_clock::now() - asked < std::chrono::seconds(10)) Wait(100);
    // If no dialog appeared, the waiting script is cleared so it cannot answer a later, unrelated
    // dialog.
    if (!shown) {
        std::printf("skipped: %s did not open\n", name.c_str());
        OnWindowThread([]() -> LRESULT {
            platform::ClearDialogScripts();
            return 0;
        });
    }
    Wait(500);
}

// The settings windows of the stage window's menu, with the dialogs they
// open: the background entry, the world-map settings, its event mode and a
// new event.
void SettingsWindows() {
    constexpr WORD kBackgroundInsert = 1219;
    constexpr WORD kWorldMapSettings = 40056, kWorldMapEventMode = 40050, kWorldMapNewEvent = 40028;
    {
        // The stage settings sheet is shot page by page. On the page that holds the background
        // entry button, that button's command is posted to the page, and the dialog it opens is
        // shot.
        const std::set<HWND> before = TopWindows();
        OnWindowThread([]() -> LRESULT {
            PostMessageA(StageHwnd(), WM_COMMAND, kCmdStageSettings, 0);
            return 0;
        });
        Wait(1000);
        const std::vector<HWND> opened = NewWindows(before);
        for (HWND h : opened)
            if (IsSheet(h))
                if (HWND holder = ShootPages(h, "stage_settings", kBackgroundInsert))
                    OpenAndShoot(holder, kBackgroundInsert, "background_entry");
        CloseAll(opened);
    }
    {
        std::vector<HWND> opened;
        // The world map stays open: NewWindows' order makes front() its largest new window. The
        // event palettes also stay open while the map is shot in event mode and a new event is
        // opened.
        OpenAndShoot(StageHwnd(), kCmdWorldMap, "world_map", true, &opened);
        if (!opened.empty()) {
            HWND map = opened.front();
            OpenAndShoot(map, kWorldMapSettings, "world_map_settings");
            std::vector<HWND> palettes;
            OpenAndShoot(map, kWorldMapEventMode, "world_map_event_palette", true, &palettes);
            Shot(map, "world_map_event_mode");
            OpenAndShoot(map, kWorldMapNewEvent, "world_event");
            // The palettes are closed before the map itself.
            CloseAll(palettes);
        }
        CloseAll(opened);
    }
    const struct {
        WORD id;
        const char* name;
    } commands[] = {{kCmdSystemSettings, "system_settings"}, {kCmdProjectOptions, "project_options"},
                    {kCmdStageOptions, "stage_options"},     {kCmdEditOptions, "edit_options"},
                    {kCmdBitmapTool, "bitmap_tool"}};
    // Each of these opens, is shot and is closed before the next command is posted.
    for (const auto& c : commands) OpenAndShoot(StageHwnd(), c.id, c.name);
}

// The entry (from 1) whose list the weight counts most of; 1 when none.
template <class Record, class Weight>
int Richest(const std::vector<Record>& palette, Weight weight) {
    // Index 0 is never chosen. Ties keep the earlier entry because the comparison is strict, and a
    // list with one entry or none gives 1. Example: weights 9, 2, 5, 5 give 2. Callers check the
    // result against the palette's count.
    int best = 1;
    for (std::size_t i = 1; i < palette.size(); ++i)
        if (weight(palette[i]) > weight(palette[static_cast<std::size_t>(best)])) best = static_cast<int>(i);
    return best;
}

// Presses a button of a window; the script shoots the modal dialog it opens
// and closes it.
void ShootButtonDialog(HWND window, WORD button, const std::string& name) {
    // Not atomic: it is read only after the window-thread call returns, so it reports a dialog
    // only if that dialog opened and closed inside the click.
    bool shown = false;
    OnWindowThread([&]() -> LRESULT {
        platform::AddDialogScript([&](HWND dialog) {
            Settle();
            Shot(dialog, name);
            shown = true;
            SendMessage(dialog, WM_CLOSE, 0, 0);
        });
        if (HWND b = GetDlgItem(window, button)) platform::UserClick(b);
        // Cleared after the click either way, so an unused script cannot answer a later dialog.
        platform::ClearDialogScripts();
        return 0;
    });
    if (!shown) std::printf("skipped: %s did not open\n", name.c_str());
    Wait(300);
}

// The dialogs behind the buttons of the character sheet's flow page: the
// condition chooser, the key condition and the command of the first flow,
// and the command picker.
void FlowPageDialogs(HWND sheet) {
    // Selects the flow page by its index and gives it 300 ms before reading its window handle.
    OnWindowThread([&] { return SendMessage(sheet, PSM_SETCURSEL, cCharaPage4::kIndex, 0); });
    Wait(300);
    HWND page = reinterpret_cast<HWND>(OnWindowThread([&] { return SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0); }));
    if (!page) return;
    ShootButtonDialog(page, cCharaPage4::kCondInsert, "flow_cond_insert");
    ShootButtonDialog(page, cCharaPage4::kKeyEdit, "flow_key_edit");
    ShootButtonDialog(page, cCharaPage4::kCmdEdit, "flow_command_edit");
    ShootButtonDialog(page, cCharaPage4::kCmdInsert, "flow_command_insert");
}

// The database window, and the three record data sheets as the common
// palettes' entry command opens them.
void DatabaseWindows() {
    OpenAndShoot(StageHwnd(), kCmdDatabase, "database");
    const struct {
        int layer;
        const char* name;
    } kinds[] = {{kLayerBlock, "block_data"}, {kLayerChara, "chara_data"}, {kLayerItem, "item_data"}};
    // kind is also the palette's index in OfSlot(*StageWindow, 0, kind), and it picks the record
    // list whose richest entry is opened.
    for (int kind = 0; kind < 3; ++kind) {
        const std::set<HWND> before = TopWindows();
        OnWindowThread([&]() -> LRESULT {
            StageEditState.SetLayer(kinds[kind].layer);
            return 0;
        });
        Wait(500);
        OnWindowThread([&]() -> LRESULT {
            cPaletteWindow* palette = StageWindow ? cPaletteWindow::OfSlot(*StageWindow, 0, kind) : nullptr;
            if (!palette) return 0;
            int entry = 1;
            if (kind == 0)
                entry = Richest(CommonPalette.m_vBlock,
                                [](const cEdBlock& b) { return b.m_vCond.size() * 2 + (b.m_cAction != 0); });
            if (kind == 1)
                entry = Richest(CommonPalette.m_vChara, [](const cEdChara& c) { return c.m_vFlow.size(); });
            if (kind == 2) entry = Richest(CommonPalette.m_vItem, [](const cEdItem& i) { return i.m_vCmd.size(); });
            // EditEntry opens the record's sheet; the 1000 ms wait below is how long it gets to
            // show.
            if (entry < palette->Count()) palette->EditEntry(entry);
            return 0;
        });
        Wait(1000);
        const std::vector<HWND> opened = NewWindows(before);
        if (opened.empty()) std::printf("skipped: %s opened no window\n", kinds[kind].name);
        for (HWND h : opened)
            if (IsSheet(h)) {
                ShootPages(h, kinds[kind].name);
                // The character sheet's flow page dialogs are opened while that sheet is still
                // open.
                if (kind == 1) FlowPageDialogs(h);
            } else {
                Shot(h, kinds[kind].name);
            }
        CloseAll(opened);
    }
    OnWindowThread([]() -> LRESULT {
        StageEditState.SetLayer(kLayerBlock);
        return 0;
    });
}

// Runs a modal dialog on the window thread; the scripts answer it.
void Modal(const std::function<void()>& run) {
    // The run blocks on the window thread until its modal dialog ends. Leftover scripts are then
    // cleared, and 300 ms pass before the next step.
    OnWindowThread([&]() -> LRESULT {
        run();
        platform::ClearDialogScripts();
        return 0;
    });
    Wait(300);
}

// Must be called before the dialog starts. WM_CLOSE is sent, not posted, so the dialog is closed
// before the script returns.
void ShootAndClose(const std::string& name) {
    platform::AddDialogScript([name](HWND d) {
        Settle();
        Shot(d, name);
        SendMessage(d, WM_CLOSE, 0, 0);
    });
}

// The database's graphic chooser, animation pattern, sword position and
// effect frame dialogs, on the project's records.
void DatabaseDialogs() {
    Modal([] {
        std::int16_t cell = 0;
        ShootAndClose("graphic_chooser");
        ChooseGraphic(&cell, kGraphicChara, nullptr, nullptr);
    });
    Modal([] {
        // A copy of record 1, or an empty record when there is none, so the dialog never writes
        // into the project's database.
        cEdAnime anime = Database.m_vAnime.size() > 1 ? Database.m_vAnime[1] : cEdAnime();
        AnimePatternTarget target;
        target.anime = &anime;
        ShootAndClose("anime_pattern");
        cAnimePatternDialog pattern(kIdAnimePatternDialog, nullptr, 1, &WindowManager, nullptr, 1, target);
        pattern.DoModal(0);
    });
    Modal([] {
        cEdSwordPos position;
        ShootAndClose("sword_position");
        cSwordPositionDialog sword(kIdSwordPositionDialog, nullptr, 1, &WindowManager, nullptr, 1, &position);
        sword.DoModal(0);
    });
    Modal([] {
        cEdEffectFrame frame;
        ShootAndClose("effect_frame");
        cAnimeFrameDialog frames(kIdAnimeFrameDialog, nullptr, 1, &WindowManager, nullptr, 1, &frame);
        frames.DoModal(0);
    });
}

// The condition chooser and its dialogs, and the key condition dialog.
void CondDialogs() {
    // One modal per condition kind. The first script answers the chooser and presses the kind's
    // button; the second shoots that kind's dialog and cancels. The scripts are registered in the
    // order their dialogs appear. The chooser is the same for every kind, so it is shot only for
    // kind 1.
    for (int kind = 1; kind <= kCondKindMax; ++kind)
        Modal([kind] {
            cCond cond;
            CondEditContext ctx;
            ctx.condition = &cond;
            ctx.isNew = 1;
            ctx.sheet = kCondSheetChara;
            ctx.allowDistance = 1;
            platform::AddDialogScript([kind](HWND h) {
                Settle();
                if (kind == 1) Shot(h, "cond_chooser");
                platform::UserClick(GetDlgItem(h, CondChooserButton(kind)));
            });
            platform::AddDialogScript([kind](HWND h) {
                Settle();
                Shot(h, "cond_kind" + std::to_string(kind));
                platform::UserClick(GetDlgItem(h, kIdEdCancel));
            });
            cWindow owner;
            cCondChooser chooser(kIdCondChooser, &owner, 1, &ctx, nullptr, nullptr, 0);
            chooser.DoModal(0);
        });
    Modal([] {
        cEdKeyCond keys;
        // Sample values (a time range of 1 to 30 and two keys set) so the dialog is not shown
        // empty.
        keys.m_nTimeMin = 1;
        keys.m_nTimeMax = 30;
        keys.m_vcKey[1] = 1;
        keys.m_vcKey[11] = 2;
        KeyCondEditContext keyCtx{&keys, 1};
        platform::AddDialogScript([](HWND h) {
            Settle();
            Shot(h, "key_cond");
            platform::UserClick(GetDlgItem(h, kIdEdCancel));
        });
        cWindow owner;
        cKeyCondDialog keyDialog(kIdKeyCondDialog, &owner, 1, &keyCtx, nullptr, nullptr, 0);
        keyDialog.DoModal(0);
    });
}

// The command pickers, every command dialog they lead to, and the item
// command "フローの変更" with the flow page it opens.
void CommandDialogs() {
    struct Run {
        int itemFlag;
        WORD button;
        const char* picker;
        const char* dialog;
    };
    // Each run opens a picker. The first script shoots the picker when it has a name, then presses
    // the button (or closes the picker when the button is 0). The second script shoots the command
    // dialog. Only the item picker run has no dialog script.
    const Run runs[] = {
        {0, 1267, "command_picker", "cmd_wait"},
        {0, 1275, nullptr, "cmd_turn"},
        {0, 1276, nullptr, "cmd_jump"},
        {0, PickerButtonId(2), nullptr, "cmd_straight"},
        {0, PickerButtonId(3), nullptr, "cmd_ground_turn"},
        {0, PickerButtonId(4), nullptr, "cmd_circle"},
        {0, PickerButtonId(5), nullptr, "cmd_charge"},
        {0, PickerButtonId(6), nullptr, "cmd_homing"},
        {0, PickerButtonId(7), nullptr, "cmd_offscreen"},
        {0, PickerButtonId(8), nullptr, "cmd_no_move"},
        {0, PickerButtonId(11), nullptr, "cmd_shot"},
        {0, PickerButtonId(12), nullptr, "cmd_sword"},
        {0, PickerButtonId(13), nullptr, "cmd_summon_block"},
        {0, PickerButtonId(14), nullptr, "cmd_summon_chara"},
        {0, PickerButtonId(15), nullptr, "cmd_summon_item"},
        {0, PickerButtonId(16), nullptr, "cmd_flow_control"},
        {0, PickerButtonId(17), nullptr, "cmd_stage_clear"},
        {0, PickerButtonId(18), nullptr, "cmd_game_wait"},
        {0, PickerButtonId(19), nullptr, "cmd_message"},
        {0, PickerButtonId(20), nullptr, "cmd_warp"},
        {0, PickerButtonId(21), nullptr, "cmd_target"},
        {0, PickerButtonId(22), nullptr, "cmd_status"},
        {0, PickerButtonId(23), nullptr, "cmd_status2"},
        {0, PickerButtonId(24), nullptr, "cmd_vanish"},
        {0, PickerButtonId(25), nullptr, "cmd_get_item"},
        {0, PickerButtonId(26), nullptr, "cmd_graphic"},
        {0, PickerButtonId(27), nullptr, "cmd_anime_set"},
        {0, PickerButtonId(28), nullptr, "cmd_anime"},
        {0, PickerButtonId(29), nullptr, "cmd_effect"},
        {0, PickerButtonId(30), nullptr, "cmd_chara_effect"},
        {0, PickerButtonId(31), nullptr, "cmd_screen_effect"},
        {0, PickerButtonId(32), nullptr, "cmd_picture"},
        {0, PickerButtonId(33), nullptr, "cmd_screen_colour"},
        {0, PickerButtonId(34), nullptr, "cmd_background"},
        {0, PickerButtonId(35), nullptr, "cmd_sound"},
        {0, PickerButtonId(36), nullptr, "cmd_bgm"},
        {0, PickerButtonId(37), nullptr, "cmd_code"},
        {0, PickerButtonId(38), nullptr, "cmd_arrange"},
        {0, PickerButtonId(39), nullptr, "cmd_loop"},
        {1, 0, "item_command_picker", nullptr},
    };
    // The list the pickers insert into, as the flow dialog's command list.
    HWND host = nullptr;
    // Owned by a hidden top-level STATIC window. This listbox is the owner list every picker and
    // command context receives, and the host is destroyed at the end.
    cCtrlButton list;
    OnWindowThread([&]() -> LRESULT {
        host = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                               nullptr);
        list.hWnd = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, host, nullptr, nullptr,
                                    nullptr);
        return 0;
    });
    for (const Run& r : runs)
        Modal([&] {
            cEdCmd cmd;
            CmdEditContext ctx;
            ctx.command = &cmd;
            ctx.isNew = 1;
            ctx.ownerList = &list;
            platform::AddDialogScript([r](HWND h) {
                Settle();
                if (r.picker) Shot(h, r.picker);
                if (r.button)
                    platform::UserClick(GetDlgItem(h, r.button));
                else
                    SendMessage(h, WM_CLOSE, 0, 0);
            });
            if (r.dialog)
                platform::AddDialogScript([r](HWND h) {
                    // When the dialog has a jump type control, its entry 2 is selected before the
                    // shot.
                    if (GetDlgItem(h, kIdJumpType)) platform::UserSelect(GetDlgItem(h, kIdJumpType), 2);
                    Settle();
                    Shot(h, r.dialog);
                    platform::UserClick(GetDlgItem(h, kIdEdCancel));
                });
            cDialog owner;
            if (r.itemFlag) {
                cItemCommandPicker picker(kIdItemCommandPicker, &owner, 1, &ctx, nullptr, &list, 1);
                picker.DoModal(0);
            } else {
                cCommandPicker picker(kIdCommandPicker, &owner, 1, &ctx, nullptr, &list, 0);
                picker.DoModal(0);
            }
        });
    // "フローの変更" on the richest character's flows, and its flow page.
    Modal([&] {
        cEdCmd change;
        // Flows are copied only when the palette has more than one entry; otherwise the command
        // has no flows.
        change.m_cItemCmd = 1;
        change.m_cCmdKind = 1;
        change.m_vnParam = {1, 3};
        auto& charas = CommonPalette.m_vChara;
        if (charas.size() > 1)
            change.m_vFlow =
                charas[static_cast<std::size_t>(Richest(charas, [](const cEdChara& c) { return c.m_vFlow.size(); }))]
                    .m_vFlow;
        CmdEditContext ctx;
        ctx.command = &change;
        ctx.ownerList = &list;
        // The first script presses kEditFlows, which opens the flow page that the second script
        // shoots and cancels. Only after that is the flow change dialog itself cancelled.
        platform::AddDialogScript([](HWND h) {
            Settle();
            Shot(h, "flow_change");
            platform::UserClick(GetDlgItem(h, cCmdChangeFlowDialog::kEditFlows));
            platform::UserClick(GetDlgItem(h, kIdEdCancel));
        });
        platform::AddDialogScript([](HWND h) {
            Settle();
            Shot(h, "item_flows");
            platform::UserClick(GetDlgItem(h, kIdEdCancel));
        });
        OpenCommandDialog(nullptr, kIdCmdChangeFlowDialog, nullptr, ctx, &WindowManager);
    });
    OnWindowThread([&]() -> LRESULT {
        DestroyWindow(host);
        return 0;
    });
}

// The value and text input dialogs and the wait window.
void InputDialogs() {
    // Both input dialogs are cancelled, so the sample values never change.
    Modal([] {
        int value = 120;
        platform::AddDialogScript([](HWND d) {
            Settle();
            Shot(d, "value_input");
            platform::UserClick(GetDlgItem(d, kIdEdCancel));
        });
        ValueInputDialogAt(StageWindow, &WindowManager, &value, 1, 9999, "データ数", 120, 120);
    });
    Modal([] {
        std::string name = platform::Utf8ToCp932("ｽｲｯﾁ01");
        platform::AddDialogScript([](HWND d) {
            Settle();
            Shot(d, "text_input");
            platform::UserClick(GetDlgItem(d, kIdEdCancel));
        });
        TextInputDialog(StageWindow, &WindowManager, &name, 12, 1, "変数名の入力", nullptr, 0);
    });
    // Shown, shot and closed within one window-thread call. No shot is attempted when
    // ShownProgressWindow returns null.
    OnWindowThread([]() -> LRESULT {
        ProgressWindow(StageWindow, &WindowManager, "ステージを読み込んでいます...", "ステージの読み込み", StageWindow,
                       1, 1);
        Settle();
        if (cProgressWindow* wait = ShownProgressWindow()) Shot(wait->hWnd, "wait_window");
        CloseProgressWindow();
        return 0;
    });
}

// A grid of every picture scaled into a cell, each with its caption.
bool ContactSheet(const std::string& file) {
    // Example: 45 pictures give (45 + 7) / 8 = 6 rows, for an image 10 + 8 × 310 = 2490 wide and
    // 10 + 6 × 284 = 1714 high.
    constexpr int kColumns = 8, kCellW = 300, kCellH = 240, kCaptionH = 34, kGap = 10;
    const int count = static_cast<int>(g_pictures.size());
    if (count == 0) return false;
    const int rows = (count + kColumns - 1) / kColumns;
    QImage sheet(kGap + kColumns * (kCellW + kGap), kGap + rows * (kCellH + kCaptionH + kGap), QImage::Format_RGB32);
    sheet.fill(QColor(64, 64, 72));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(13);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    for (int i = 0; i < count; ++i) {
        const int x = kGap + (i % kColumns) * (kCellW + kGap);
        const int y = kGap + (i / kColumns) * (kCellH + kCaptionH + kGap);
        QImage picture(QString::fromStdString(g_pictures[static_cast<std::size_t>(i)].file));
        // A file that fails to load leaves its cell in the sheet's background colour, without a
        // caption.
        if (picture.isNull()) continue;
        // Never enlarged, so that small dialogs stay sharp.
        if (picture.width() > kCellW || picture.height() > kCellH)
            picture = picture.scaled(kCellW, kCellH, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.fillRect(x, y, kCellW, kCellH, QColor(40, 40, 46));
        painter.drawImage(x + (kCellW - picture.width()) / 2, y + (kCellH - picture.height()) / 2, picture);
        painter.setPen(Qt::white);
        const QString caption = QString::fromStdString(g_pictures[static_cast<std::size_t>(i)].caption);
        const QRect box(x, y + kCellH + 2, kCellW, kCaptionH - 2);
        // Eliding to about two cell widths, with anywhere-wrapping, lets a long caption fill two
        // lines of its box.
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere,
                         metrics.elidedText(caption, Qt::ElideRight, kCellW * 2 - 20));
    }
    painter.end();
    return sheet.save(QString::fromStdString(file));
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 when the usage is wrong.
    if (argc < 4) {
        std::fprintf(stderr, "usage: editor_gallery <project folder> <stage file> <output folder>\n");
        return 2;
    }
    // The stage argument is native text; the editor keeps program paths.
    std::string stage;
    // Converted to the editor's own path form. This fails when the name cannot be held in code
    // page 932.
    if (!platform::ProgramPath(argv[2], &stage)) {
        std::fprintf(stderr, "editor_gallery: %s is named with characters that code page 932 cannot hold\n",
                     argv[2]);
        return 1;
    }
    std::filesystem::create_directories(argv[3]);
    // Made absolute before the current folder changes to the project, so a relative output folder
    // still points where the user meant.
    g_out = std::filesystem::absolute(argv[3]).string();
    std::filesystem::current_path(argv[1]);
    // The editor reopens the stage it had open last.
    std::filesystem::create_directories("e_data");
    cEditConfig config;
    config.m_strLastStage = stage;
    config.Save("e_data\\EditConfig.dat");
    if (!engine::StartWindowSystem(&platform::qt::WindowSystem(), argc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    // A question would wait for a person: it is printed and answered "no",
    // so that nothing is saved. The one about another editor of the user is
    // answered "yes": the gallery works on a copy of its own.
    static std::atomic<bool> projectHeld{false};
    // type & 0xF is the button set. The printed line leaves a trace of each question, and
    // projectHeld is kept for the start-up diagnosis.
    platform::SetMessageBoxBackend([](HWND, const std::string& text, const std::string& caption, UINT type) {
        std::printf("message box \"%s\": %s\n", caption.c_str(), text.c_str());
        if (text == kProjectInUseText) projectHeld = true;
        if (caption == "二重起動" && (type & 0xF) == MB_YESNO) {
            std::printf("another editor of this user runs: the gallery's editor starts beside it\n");
            return IDYES;
        }
        switch (type & 0xF) {
            case MB_YESNO:
            case MB_YESNOCANCEL: return IDNO;
            case MB_OKCANCEL:
            case MB_RETRYCANCEL: return IDCANCEL;
            default: return IDOK;
        }
    });
    // This thread goes on to run WinMain, so it is the window thread for every OnWindowThread
    // call.
    g_windowThread = GetCurrentThreadId();
    std::atomic<bool> done{false};
    // 3000 rounds of 100 ms is a 300-second limit for the whole gallery. _Exit ends the process
    // even though the window thread is stuck in a modal loop.
    std::thread watchdog([&] {
        for (int i = 0; i < 3000 && !done; ++i) Wait(100);
        if (!done) {
            std::fprintf(stderr, "the gallery took too long: a window waits for a person\n");
            std::_Exit(1);
        }
    });
    std::atomic<bool> editorEnded{false};
    // The watcher drives the whole gallery from its own thread, while the window thread runs the
    // editor.
    std::thread watcher([&] {
        const auto start = std::chrono::steady_clock::now();
        const std::string folder = std::filesystem::current_path().string();
        std::printf("waiting up to 30 s for the editor to start in %s and open %s\n", folder.c_str(), argv[2]);
        std::fflush(stdout);
        bool up = false;
        // Polls every 100 ms until the editor has finished starting up and has its stage open, the
        // editor has ended, or 30 seconds have passed.
        while (!(up = OnWindowThread([] {
                    return static_cast<LRESULT>(StartupComplete && StageWindow && StageWindow->hWnd &&
                                                StageEditState.m_bStageOpen);
                }) != 0) &&
               !editorEnded && std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
            Wait(100);
        if (!up) {
            if (projectHeld)
                std::fprintf(stderr, "another editor has %s open: close it and run the gallery again\n",
                             folder.c_str());
            else if (editorEnded)
                std::fprintf(stderr, "the editor ended before it opened %s (see %s/Report_Editor.txt)\n", argv[2],
                             folder.c_str());
            else
                std::fprintf(stderr, "the editor did not open %s within 30 s (see %s/Report_Editor.txt)\n", argv[2],
                             folder.c_str());
            std::_Exit(1);
        }
        // The steps run in this order. Each closes what it opened and restores the block layer, so
        // the next step starts from the plain stage window.
        Wait(800);
        StageWindows();
        ModalCommand(kCmdNew, "new_stage");
        SettingsWindows();
        DatabaseWindows();
        DatabaseDialogs();
        CondDialogs();
        CommandDialogs();
        InputDialogs();
        // The copy of the project holds no edits: the loop just ends.
        OnWindowThread([]() -> LRESULT {
            PostQuitMessage(0);
            return 0;
        });
        done = true;
    });
    WinMain(GetModuleHandleA(nullptr), nullptr, "", SW_SHOWNORMAL);
    // Lets the watcher stop waiting if the editor exits before it has opened the stage.
    editorEnded = true;
    // After WinMain returns, the queue is emptied every 10 ms without dispatching, until the
    // watcher sets done.
    while (!done) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        Wait(10);
    }
    watcher.join();
    watchdog.join();
    const std::string sheet = g_out + "/contact_sheet.png";
    const bool composed = ContactSheet(sheet);
    engine::StopWindowSystem();
    std::printf("%zu of %d screenshots saved; contact sheet %s: %s\n", g_pictures.size(), g_wanted,
                composed ? "saved" : "failed", sheet.c_str());
    // Success needs the contact sheet, at least one attempt, and a saved picture for every
    // attempt.
    return composed && g_wanted > 0 && static_cast<int>(g_pictures.size()) == g_wanted ? 0 : 1;
}
