#include "editor/app/app_startup.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "editor/app/backup.h"
#include "editor/app/database_opener.h"
#include "editor/app/editor_app_window.h"
#include "editor/app/env_check.h"
#include "editor/dialogs/editor_project.h"
#include "editor/flow/command_picker.h"
#include "editor/flow/cond_install.h"
#include "editor/app/palette_window.h"
#include "editor/app/project_load.h"
#include "editor/app/record_sheet_seam.h"
#include "editor/app/stage_edit_state.h"
#include "editor/app/stage_editor_window.h"
#include "editor/app/stage_view_tools.h"
#include "editor/app/test_play.h"
#include "editor/database/chara_page4.h"
#include "editor/model/common_var_names.h"
#include "editor/model/startup_tables.h"
#include "editor/model/stage_files.h"
#include "engine/core/env_report.h"
#include "engine/core/frame_clock.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/sound/wave_sound.h"
#include "engine/window/hook.h"
#include "engine/window/sheet.h"
#include "game/records/ini_data.h"
#include "game/records/project_paths.h"
#include "platform/sys/clock.h"
#include "platform/sys/files.h"
#include "platform/sys/instance_lock.h"
#include "platform/sys/text.h"
#include "platform/thread/thread.h"
#include "platform/win/copy_data.h"
#include "platform/win/message_box.h"

namespace {

// The editor's own folders, made before the project's.
const char* const kEditorFolders[] = {"e_data", "e_bmp"};

// The sheet scale is measured again for files of this version or older.
constexpr std::int32_t kOldestSheetSize = 873;

OggTrack g_oggTrack;
MidiTrack g_midiTrack;

// A failed start: its cause on standard error as well as in the box the
// failing step showed.
bool StartFailed(const std::string& what) {
    std::fprintf(stderr, "Tessaly: %s\n", what.c_str());
    return false;
}

void StartMusic() {
    std::snprintf(g_oggTrack.fileName, sizeof g_oggTrack.fileName, "%s", "bgm\\Free.ogg");
    std::snprintf(g_midiTrack.fileName, sizeof g_midiTrack.fileName, "%s", "bgm\\Free.mid");
    BgmManager.Init(1, &g_oggTrack, &g_midiTrack, 1, IniData.Midi_DirectMusic);
}

// The stored sheet scale holds when it was measured on this system with
// this icon-title font.
bool SheetScaleReusable(bool loaded, const LOGFONTA& font) {
    int major = 0, minor = 0;
    GetOSName(nullptr, &major, &minor);
    // Rates a damaged file could hold are measured again.
    auto usable = [](double rate) { return std::isfinite(rate) && rate >= 0.25 && rate <= 4.0; };
    return loaded && usable(SheetSize.m_dRateX) && usable(SheetSize.m_dRateY) && SheetSize.m_nWinMajor == major &&
           SheetSize.m_nWinMinor == minor &&
           SheetSize.m_strFontFace == font.lfFaceName && SheetSize.m_nFontWidth == font.lfWidth &&
           SheetSize.m_nFontHeight == font.lfHeight && FileVersion > static_cast<std::uint32_t>(kOldestSheetSize);
}

// Step 16 and 17 of the start-up: the dialog scale, and the backups on the
// start that reuses it.
void SetUpSheetScale() {
    const char* path = ProjectPathTable[kPathSheetSize];
    cSheetSize stored;
    const bool loaded = stored.Load(path) != 0;
    if (loaded) SheetSize = stored;
    LOGFONTA font;
    SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0);
    if (SheetScaleReusable(loaded, font)) {
        DialogSheetScaleX = SheetSize.m_dRateX;
        DialogSheetScaleY = SheetSize.m_dRateY;
        Report("Sheet Rate : OK");
        RunBackupSchedule(AppWindowHandle, BackupClockMinutes());
        return;
    }
    RunEnvironmentCheck(StageWindow, &WindowManager);
    int major = 0, minor = 0;
    GetOSName(nullptr, &major, &minor);
    SheetSize.m_dRateX = DialogSheetScaleX;
    SheetSize.m_dRateY = DialogSheetScaleY;
    SheetSize.m_nWinMajor = major;
    SheetSize.m_nWinMinor = minor;
    SheetSize.m_strFontFace = font.lfFaceName;
    SheetSize.m_nFontWidth = font.lfWidth;
    SheetSize.m_nFontHeight = font.lfHeight;
    SheetSize.Save(path);
}

bool CreateAppWindow() {
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    AppWindow.SetClientLayout(640, 480, 100, 100, 640, 480, style, 0, 0, 0, 0);
    HWND hwnd = CreateWindowExA(0, cEditorAppWindow::kClassName, "Tessaly", 0, 9999, 9999, AppWindow.windowSize.cx,
                                AppWindow.windowSize.cy, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!hwnd) {
        MemoryErrorQuit();
        return false;
    }
    AppWindowHandle = hwnd;
    MainWindow = hwnd;
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    return true;
}

}  // namespace

bool ReopenLastStage(const std::string& path) {
    bool open = false;
    if (!path.empty()) {
        CheckAndRecoverFile(path.c_str());
        cStageData loaded;
        if (loaded.Load(path.c_str())) {
            CurrentStage = std::move(loaded);
            CurrentStage.m_strPath = path;
            open = true;
        } else if (platform::FileExists(path)) {
            // The file stays as it is; the log says why no stage is open.
            Report("%s の読み込みに失敗しました", platform::Cp932ToUtf8(path).c_str());
        }
    }
    if (open) {
        StageEditState.m_bStageOpen = 1;
        StageEditState.m_strPath = path;
    } else {
        CurrentStage = cStageData();
        CurrentStage.SetDefaults();
        CurrentStage.SetSize(32, 32, 0, 0);
        StageEditState.m_bStageOpen = 0;
        StageEditState.m_strPath.clear();
    }
    StageEditState.AllocUndo(CurrentStage.m_nUndoDepth, CurrentStage.m_nPitch, CurrentStage.m_nHeight);
    return open;
}

bool AppStartup() {
    DataVersion = kCurrentDataVersion;
    StripCROnRead = 0;
    FileTooNew = 0;
    InitEditorTables();
    InstallCondEditors();
    InstallCommandEditor();
    InstallDatabaseOpener();
    InstallItemFlowPage();
    StartFolder = platform::CurrentFolder();

    if (!CreateEditorDefaultData(AppWindowHandle)) {
        StopFlag.store(1);
        if (AppWindowHandle) DestroyWindow(AppWindowHandle);
        return StartFailed("the project data could not be made ready");
    }
    for (const char* folder : kEditorFolders) platform::MakeDirectory(folder);
    CreateProjectFolders();
    {
        cEditConfig loaded;
        if (loaded.Load(ProjectPathTable[kPathEditConfig])) {
            EditConfig = loaded;
        } else {
            EcLog("EditConfig.Load 失敗");
            // A file that is there but unreadable keeps its bytes: the
            // settings of this run are not stored.
            if (platform::FileExists(ProjectPathTable[kPathEditConfig])) {
                EditConfig.m_bFileRefused = true;
                Report("%s は読み込めないため、このエディタの設定は保存されません", ProjectPathTable[kPathEditConfig]);
            }
        }
    }
    if (!LoadProject()) {
        ErrorBox(nullptr, "%s",
                 FileTooNew ? "プロジェクトのロードに失敗しました！"
                            : "プロジェクトのロードに失敗しました！フォルダやファイルの位置や名称が変更された可能性があります！");
        EditConfig.m_strLastStage.clear();
        EditConfig.Save(ProjectPathTable[kPathEditConfig]);
        StopFlag.store(1);
        return StartFailed("the project could not be loaded");
    }
    ReopenLastStage(EditConfig.m_strLastStage);

    SystemIniDefaults(IniData, SystemData.m_vIniOptions);
    if (!ReadSystemIni("System.ini", IniData, SystemData.m_vIniOptions))
        SystemIniDefaults(IniData, SystemData.m_vIniOptions);
    StartMusic();
    static const char* const kPreviewSlots[] = {"wave\\free.wav", nullptr};
    if (!SoundPreview.Open("waveaudio", kPreviewSlots)) return StartFailed("the sound preview could not start");

    InstallPaletteWindows();
    if (!CreateAppWindow()) return StartFailed("the application window could not be made");
    AppWindow.Bind(AppWindowHandle, &WindowManager);
    InstallStageViewTools(&StageViewToolsInstance());
    if (!AppWindow.CreateStageWindow()) {
        MemoryErrorQuit();
        return StartFailed("the stage window could not be made");
    }
    SetUpSheetScale();
    Report("Sheet Rate = (%lf,%lf)", DialogSheetScaleX, DialogSheetScaleY);
    StartupComplete = true;
    return true;
}

// The idle wait: while a shown page animates, the next 60 Hz tick is the
// deadline of the wait for messages (a message before it is handled first);
// otherwise the wait lasts until a message comes.
bool WaitForIdleTick() {
    static double next = 0.0;
    RecordSheetOpener* opener = InstalledRecordSheetOpener();
    if (!opener || !opener->Animating()) {
        WaitMessage();
        next = 0.0;
        return true;
    }
    const double now = timeGetTime();
    if (next == 0.0 || now - next > 100.0) next = now;
    if (now < next && MsgWaitForMessage(static_cast<DWORD>(next - now + 0.999))) return false;
    next += 1000.0 / 60.0;
    return true;
}

bool IdleTick() {
    if (!StageWindow) return true;
    if (!WaitForIdleTick()) return true;
    RECT desktop;
    GetClientRect(GetDesktopWindow(), &desktop);
    if (ActiveFlag && desktop.right == 640 && desktop.bottom == 480) {
        // The display runs at the game's full-screen size: wait for messages
        // only until the editor is activated again.
        ActiveFlag = 0;
        return true;
    }
    if (FocusRestoreFlag) {
        FocusRestoreFlag = 0;
        AppWindow.RestoreFocus();
    }
    FramesPerSecond = static_cast<int>(CountFps(1));
    ++IdleTickCount;
    for (cWindow* window : std::list<cWindow*>(WindowManager.windows)) window->Refresh();
    if (RecordSheetOpener* opener = InstalledRecordSheetOpener()) {
        // The record sheets opened from the palettes: their current pages.
        static const int kSheetOrder[][2] = {{1, 0}, {1, 1}, {1, 2}, {0, 0}, {0, 1}, {0, 2}};
        for (const auto& palette : kSheetOrder)
            if (StageWindow && cPaletteWindow::OfSlot(*StageWindow, palette[0], palette[1]))
                opener->RepaintPaletteSheet(palette[0], palette[1]);
        opener->Tick();
    }
    static const int kPaintOrder[] = {
        cStageEditorWindow::kStageBlockPalette, cStageEditorWindow::kCommonBlockPalette,
        cStageEditorWindow::kStageCharaPalette, cStageEditorWindow::kCommonCharaPalette,
        cStageEditorWindow::kStageItemPalette,  cStageEditorWindow::kCommonItemPalette,
    };
    for (int slot : kPaintOrder)
        if (StageWindow && StageWindow->Palette(slot)) StageWindow->Palette(slot)->OnPaint();
    return true;
}

int RunMessageLoop() {
    MSG msg;
    for (;;) {
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                AppShutdown();
                return static_cast<int>(msg.wParam);
            }
            if (WindowManager.PreTranslate(&msg)) continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            continue;
        }
        if (!ActiveFlag) {
            WaitMessage();
        } else if (!IdleTick()) {
            AppShutdown();
            return 0;
        }
    }
}

void AppShutdown() {
    timeEndPeriod(1);
    if (StartupComplete && !StopFlag.load()) {
        EditConfig.m_strLastStage = StageEditState.m_bStageOpen ? StageEditState.m_strPath : std::string();
        if (!EditConfig.Save(ProjectPathTable[kPathEditConfig]))
            Report("%s の保存に失敗しました！", ProjectPathTable[kPathEditConfig]);
        // The names edited since the last write are lost with this one: the
        // user is told which file kept the older names.
        if (!SaveGValInfo(GValInfo, ProjectPathTable[kPathGValInfo]))
            ErrBoxF("%s の保存に失敗しました！", ProjectPathTable[kPathGValInfo]);
    }
    DS_Release();
    SoundPreview.CloseAll();
    BgmManager.Release();
    UnhookKeyboard();
}

int WinMain(HINSTANCE instance, HINSTANCE, const char*, int) {
    timeBeginPeriod(1);
    GetTime();
    SetScrollBarIds(1008, 1009);
    // Paths in the editor are code page 932: a project folder whose path it
    // cannot hold is named and refused, before anything is written there.
    std::string why;
    const std::string here = ProgramFolderOrRefuse(why);
    if (here.empty()) {
        StartFailed(why);
        return kExitStartupFailed;
    }
    EcLogInit(0, "EC_Editor.txt");
    const std::string report = here + (here.back() == '/' ? "" : "/") + "Report_Editor.txt";
    if (!ReportInit(report.c_str())) {
        StartFailed("the report log " + platform::NativeText(report) + " could not be made");
        return kExitStartupFailed;
    }
    Report("App : ver %s", kEditorVersion);
    ReportSystem();

    // One editor per user unless the user asks for another; a second one
    // takes no test-play notices.
    const std::string lockPath = platform::UserLockPath(kEditorMutexName);
    platform::InstanceLock lock(lockPath);
    if (lockPath.empty()) Report("no lock folder for the user: the editor runs without its single-instance lock");
    const bool first = lockPath.empty() || lock.TryAcquire();
    if (!first &&
        MessageBoxA(nullptr, "既に起動しています。\n二重起動しますか？  ※非推奨。データの上書き保存に注意！\n", "二重起動",
                    MB_YESNO) != IDYES)
        return kExitNormal;
    // Two editors of one project would each save over the other's work: the
    // second one on the same project ends here.
    platform::InstanceLock projectLock(platform::UserFolderLockPath(kEditorMutexName, "."));
    if (!projectLock.Path().empty() && !projectLock.TryAcquire() && projectLock.OwnerPid() != 0) {
        Report("the project is open in the editor with process id %d", projectLock.OwnerPid());
        MessageBoxA(nullptr, kProjectInUseText, "二重起動", MB_OK | MB_ICONERROR);
        StartFailed("the project is open in the editor with process id " + std::to_string(projectLock.OwnerPid()));
        return kExitNormal;
    }

    if (!cEditorAppWindow::RegisterWindowClass(instance)) {
        StartFailed("the window class could not be registered");
        return kExitStartupFailed;
    }
    struct ClassGuard {
        HINSTANCE instance;
        ~ClassGuard() { UnregisterClassA(cEditorAppWindow::kClassName, instance); }
    } classGuard{instance};
    if (!AppStartup()) return kExitStartupFailed;

    // The game player's notices come in only where this editor listens; a
    // second editor relies on watching the players it started.
    if (first && !TestPlayLink.Listen(AppWindowHandle)) Report("TestPlay : the editor's address is taken");
    const int code = RunMessageLoop();
    TestPlayLink.Stop();
    return code;
}
