/*
 * Starts and ends the game player. WinMain checks the folder, opens the logs, reads a test-play
 * stage and takes the single-instance lock, offering to end a running copy. It then registers and
 * makes the main window and calls GameInit. GameInit loads the project data and settings, picks
 * the drawing mode and colour depth, sets up drawing, palette, fonts, sound and music, and queues
 * a boot stage. On success the game loop runs on its own thread while WinMain pumps messages, and
 * GameShutdown releases resources only after every let-go thread has ended.
 */
#include "game/app/game_startup.h"

#include "game/world/command_executors.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/core/app_flags.h"
#include "engine/core/data_file.h"
#include "engine/core/env_report.h"
#include "engine/core/frame_clock.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/font/font.h"
#include "engine/render/bitmap_copy.h"
#include "engine/render/display_report.h"
#include "engine/render/renderer.h"
#include "engine/window/hook.h"
#include "game/app/draw_mode_dialog.h"
#include "game/app/game_loop.h"
#include "game/app/main_window.h"
#include "game/app/window_data.h"
#include "game/records/database.h"
#include "game/state/game_fonts.h"
#include "game/records/palette_data.h"
#include "game/records/param_binding.h"
#include "game/records/project_paths.h"
#include "game/records/setting_names.h"
#include "game/records/world_map.h"
#include "game/world/effect_state.h"
#include "game/state/game_objects.h"
#include "game/state/ini_data.h"
#include "game/state/input.h"
#include "game/state/request_services.h"
#include "game/state/save_data.h"
#include "game/state/scene_manager.h"
#include "game/state/option_data.h"
#include "game/state/shell_flags.h"
#include "platform/gfx/display.h"
#include "platform/sys/clock.h"
#include "platform/sys/files.h"
#include "platform/sys/instance_lock.h"
#include "platform/sys/text.h"
#include "platform/thread/thread.h"
#include "platform/win/copy_data.h"
#include "platform/win/message_box.h"
#include "platform/win/termination_signals.h"
#include "platform/win/window_core.h"

namespace {

constexpr const char* kVersion = "921";
constexpr const char* kWindowClass = "Tessaly";
constexpr const char* kEditorClass = "Tessaly_Editor";
constexpr const char* kNoProjectMessage =
    "「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。";

// StartTitleMusic fills all five slots with the title tune before they go to BgmManager.Init.
OggTrack g_oggTracks[5];
MidiTrack g_midiTracks[5];
// Set while a failed start-up takes its window down: no end-of-game notice.
bool g_startupFailed = false;

// A failed start: its cause on standard error, whatever box the failing step
// showed (a box of the window system is seen by nobody when no one watches),
// and in the report log once there is one.
bool StartFailed(const std::string& why) {
    std::fprintf(stderr, "Tessaly_Game: %s\n", why.c_str());
    Report("start-up failed: %s", why.c_str());
    // The result is always false, so a failing step can return StartFailed(...) directly.
    return false;
}

// A null path is quoted as an empty name.
std::string Named(const char* path) { return "\"" + platform::NativeText(path ? path : "") + "\""; }

void Notify(std::uintptr_t data, std::int32_t value) {
    COPYDATASTRUCT cds;
    cds.dwData = data;
    // The payload is the four bytes of value. The dwData field tells the editor which notice this
    // is.
    cds.cbData = sizeof value;
    cds.lpData = &value;
    HWND main = MainWindow.load();
    // Sent to the window of the editor class, with the main window's handle as the sender.
    platform::SendCopyData(kEditorClass, reinterpret_cast<std::uintptr_t>(main), cds);
}

// The Part of the colour depth table: 0 when invalid.
int ChooseDepth(bool direct3D, bool windowed, int desktopDepth) {
    int bpp = IniData.Bpp;
    // Bpp 0 means choose automatically. A window takes the desktop depth. Direct3D takes 16 for
    // auto setting 1, else 32. DirectDraw takes 16 for setting 1, 8 for setting 2 when
    // m_nBmpColors is 0, else 32.
    if (bpp == 0) {
        if (windowed) {
            bpp = desktopDepth;
        } else if (direct3D) {
            bpp = SystemData.m_nD3DAutoBpp == 1 ? 16 : 32;
        } else {
            const int choice = SystemData.m_nDDAutoBpp;
            bpp = choice == 1 ? 16 : (choice == 2 && SystemData.m_nBmpColors == 0) ? 8 : 32;
        }
    }
    // The chosen depth is written back, so the messages and checks in GameInit see it.
    IniData.Bpp = bpp;
    bool valid;
    if (direct3D)
        valid = bpp == 16 || bpp == 32;
    else if (SystemData.m_nBmpColors == 0)
        valid = bpp == 8 || bpp == 16 || bpp == 32;
    else
        valid = bpp == 16 || bpp == 32;
    // A window needs the desktop's depth and is never 8-bit: Bpp 16 on a 32-bit desktop gives 0.
    if (windowed && (bpp == 8 || bpp != desktopDepth)) valid = false;
    return valid ? bpp : 0;
}

bool InitRenderer(int& showCommand) {
    const int windowed = WindowedFlag.load();
    const int vsync = IniData.VSync != 0 ? 1 : 0;
    HWND main = MainWindow.load();
    // Both tries use the same arguments except IniData.Direct3D.
    auto init = [&] {
        return DDInit(IniData.Direct3D, main, 640, 480, ColorDepth.load(), vsync, windowed, 1, 60, vsync, UserSurfaces,
                      PictureList, kPictureCount, 0);
    };
    bool ok = init();
    // A failed Direct3D start falls back to DirectDraw. The first try is released and the setting
    // is cleared so later steps take the DirectDraw path; the window is shown before the second
    // try.
    if (!ok && IniData.Direct3D) {
        DDRelease();
        IniData.Direct3D = 0;
        ShowWindow(main, windowed ? showCommand : SW_SHOWMAXIMIZED);
        ok = init();
    }
    if (!ok) {
        EcLog("DDInit失敗");
        return false;
    }
    // The texture error text and the surface aliases are set only when lpDTCon exists.
    if (lpDTCon) {
        lpDTCon->TextureErrorMessage =
            "テクスチャの作成に失敗しました！\nビデオカードの性能が十分ではないかもしれません。\n"
            "System.iniファイルで「Direct3D=0」に変更してDirect3Dを無効にすれば改善される可能性があります。";
        LinkSurfaceAliases();
    }
    // The saved place is used only in a window, and only when the window file reads. Resizing
    // needs lpDTCon and window mode 2, the mode GameInit gives a sizing border.
    if (windowed && WindowData.Read(ProjectPathTable[kPathWindow])) {
        MainWnd.Move(WindowData.x, WindowData.y);
        if (lpDTCon && IniData.WindowMode == 2) MainWnd.Resize(WindowData.width, WindowData.height);
        // showCommand is a reference, so the saved maximized state also reaches the caller's show
        // value.
        if (WindowData.maximized) showCommand = SW_SHOWMAXIMIZED;
    }
    // Full screen without lpDTCon always shows maximized, whatever the show command.
    ShowWindow(main, (lpDTCon || windowed) ? showCommand : SW_SHOWMAXIMIZED);
    ReportDisplayMode(1);
    EcLog("DDInit成功");
    return true;
}

bool InitPalette() {
    // With neither lpDTCon nor lpDDPalette there is no palette to load, and this succeeds at once.
    if (!lpDTCon && !lpDDPalette) return true;
    if (!DDLoadPaletteFromFile(PaletteTable, PictureList[0].szFileName, WindowedFlag.load())) {
        EcLog("DDLoadPaletteFromFile失敗");
        return false;
    }
    std::memcpy(WorkPalette, PaletteTable, sizeof WorkPalette);
    const std::uint8_t* rgb = SystemData.m_rgbTransparent;
    // When m_nBmpColors is 0 or the depth is 16, the transparent colour comes from the first
    // picture file; otherwise it comes from the system data's RGB bytes.
    if (SystemData.m_nBmpColors == 0 || ColorDepth.load() == 16) {
        if (!DDSetTransmit(PictureList[0].szFileName)) {
            EcLog("DDSetTransmit失敗");
            return false;
        }
        if (SystemData.m_nBmpColors != 0) {
            // RGBTRIPLE is ordered blue, green, red, so the stored red, green, blue bytes are
            // reversed.
            RGBTRIPLE t{rgb[2], rgb[1], rgb[0]};
            if (lpDTCon) lpDTCon->FileTransmit = t;
            if (lpDDCon) lpDDCon->FileTransmit = t;
        }
    } else {
        DDSetTransmit(rgb[0], rgb[1], rgb[2]);
    }
    return true;
}

bool InitFonts() {
    // A font index outside 0 to kFontFaceCount - 1 falls back to kDefaultFontFace.
    const int face = SystemData.m_nFont >= 0 && SystemData.m_nFont < kFontFaceCount ? SystemData.m_nFont
                                                                                      : kDefaultFontFace;
    const std::string name = platform::Utf8ToCp932(SystemFontNames[face]);
    for (FONTPARAM& p : FontParams) {
        // The field is cleared and copied one byte short, so the name stays zero-terminated even
        // when it is cut.
        std::memset(p.szFace, 0, sizeof p.szFace);
        std::strncpy(p.szFace, name.c_str(), sizeof p.szFace - 1);
        // Cache mode 2 is replaced by the font-cache setting of the renderer in use.
        if (p.nCacheMode == 2) p.nCacheMode = lpDTCon ? IniData.D3D_FontCache : IniData.DD_FontCache;
    }
    // GameFonts point into Fonts only once both the three fonts and the three digit surfaces are
    // made.
    if (!CreateFonts(Fonts, FontParams, 3)) return false;
    if (!CreateDigitSurfaces(DigitSurfaces, DigitParams, 3, Fonts, FontParams)) return false;
    for (int i = 0; i < 3; ++i) GameFonts[i] = &Fonts[i];
    return true;
}

void FillSoundTable() {
    const std::size_t databaseSounds = Database.m_vSound.size();
    // The table is the database sounds plus 16, so 10 database sounds give 26 entries.
    const std::size_t count = databaseSounds + 16;
    SoundParams.assign(count, SoundParam());
    for (std::size_t i = 0; i < count; ++i) {
        std::string file = i <= 16 ? VectorAt(SystemData.m_vSysSounds, static_cast<long long>(i))
                                   : VectorAt(Database.m_vSound, static_cast<long long>(i - 16)).m_strFile;
        SoundParam& p = SoundParams[i];
        std::strncpy(p.fileName, file.c_str(), sizeof p.fileName - 1);
        p.bufferCount = 1;
        p.volume = 0;
        p.reserved = 1;
    }
}

// Copies a boot stage path into FreeStage; a path that does not fit is
// refused, never cut.
bool SetFreeStage(const std::string& path) {
    // The path and its zero terminator must both fit, so a path exactly as long as FreeStage is
    // refused, and FreeStage is emptied.
    if (path.size() >= sizeof IniData.FreeStage) {
        Report("stage path too long (%zu bytes): %s", path.size(), platform::Cp932ToUtf8(path).c_str());
        IniData.FreeStage[0] = '\0';
        return false;
    }
    // Clearing first leaves the rest of the buffer zero, so the copied path is terminated.
    std::memset(IniData.FreeStage, 0, sizeof IniData.FreeStage);
    std::memcpy(IniData.FreeStage, path.data(), path.size());
    return true;
}

}  // namespace

std::string ChooseBootStage(const std::string& path, bool asGiven) {
    // A given path is used as it stands only when it names a regular file. Otherwise a versioned
    // "brek" file is looked for, and when none is found the path comes back unchanged.
    if (asGiven && platform::IsRegularFile(path)) return path;
    std::string found;
    if (FindVersionedFile(found, path, "brek") && !found.empty()) return found;
    return path;
}

namespace {

bool StartBootStage() {
    // An empty FreeStage means there is no boot stage, which is not a failure.
    if (IniData.FreeStage[0] == '\0') return true;
    // The editor's test play names the file it shows: that file is played.
    const bool asGiven = TestPlayFlag && !CmdLineStage.empty();
    const std::string chosen = ChooseBootStage(IniData.FreeStage, asGiven);
    // FreeStage is rewritten only when another file was chosen.
    if (chosen != IniData.FreeStage) SetFreeStage(chosen);
    Report("stage file: %s", platform::Cp932ToUtf8(IniData.FreeStage).c_str());
    // A missing stage file is logged and dropped, and start-up goes on without it.
    if (!platform::IsRegularFile(IniData.FreeStage)) {
        std::string text = platform::Cp932ToUtf8(IniData.FreeStage);
        Report("「%s」の読み込みに失敗しました！", text.c_str());
        EcLogF("「%s」の読み込みに失敗しました！", text.c_str());
        IniData.FreeStage[0] = '\0';
        return true;
    }
    StageFromFileFlag = 1;
    // With the system flag set, outside a test play, the stage is started from the title flow with
    // rankings off; otherwise rankings are on.
    if (SystemData.m_bFreeStageToTitle && !TestPlayFlag) {
        FreeStageStartFlag = 1;
        SceneManager.rankingsOn = 0;
    } else {
        SceneManager.rankingsOn = 1;
    }
    RequestServices& services = game::Services();
    // The stage-start service is optional; start-up stops only when a present service fails.
    if (services.startStage && !services.startStage(IniData.FreeStage))
        return StartFailed("the stage " + Named(IniData.FreeStage) + " could not be started");
    SaveData.m_bFromStageSelect = 0;
    SceneManager.saveMode = 2;
    SceneManager.gameMode = 3;
    // The scene manager goes straight to the stage scene, with no transition.
    SceneManager.current = kSceneStage;
    SceneManager.transition = 0;
    return true;
}

}  // namespace

void StartTitleMusic() {
    for (int i = 0; i < 5; ++i) {
        // Each copy stops one byte short of its buffer.
        std::strncpy(g_oggTracks[i].fileName, "bgm\\Title.ogg", sizeof g_oggTracks[i].fileName - 1);
        std::strncpy(g_midiTracks[i].fileName, "bgm\\Title.mid", sizeof g_midiTracks[i].fileName - 1);
    }
    BgmManager.Init(1, g_oggTracks, g_midiTracks, 5, IniData.Midi_DirectMusic);
}

const char* InstanceLockPath() { return "user_data/ゲーム.lock"; }

std::string UnquoteCommandLine(const char* commandLine) {
    // Leading and trailing blanks and tabs are trimmed, then one pair of surrounding quotes is
    // removed: `  "a b.brek" ` becomes `a b.brek`, and inner quotes stay.
    std::string s = commandLine ? commandLine : "";
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(s.begin());
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

// Data 1 is the start notice; NotifyEditor sends data 0 with its number.
void NotifyEditorStarted() { Notify(1, 1); }

void NotifyEditor(int n) {
    // While a failed start takes the window down, notice 1 is dropped.
    if (g_startupFailed && n == 1) return;
    Notify(0, n);
}

bool GameInit(const char* commandLine, int showCommand) {
    (void)commandLine;
    // The 1 ms timer resolution set here is ended in GameShutdown, which WinMain calls after both
    // a failed and a successful GameInit.
    timeBeginPeriod(1);
    SeedRandom(timeGetTime());
    DataVersion = kCurrentDataVersion;
    StripCROnRead = 1;
    FileTooNew = 0;
    InitParamTable();
    InitCommandExecutors();

    HWND main = MainWindow.load();
    // The data folder must exist before the database and the system file are read from it.
    if (!CreateDefaultData(main)) {
        ReportBox("%s", kNoProjectMessage);
        return StartFailed("the \"data\" folder could not be made from the \"default\" folder");
    }
    CreateProjectFolders();
    WaitTime(1);

    if (!Database.Load()) {
        ReportBox("データベースの読み込みに失敗…");
        return StartFailed("the database could not be read");
    }
    Database.FillReverseEffectTables();
    Database.BuildAnimeSequences(AnimeFrameTable);
    Database.BuildEffectSequences(EffectFrameTable);
    PrepareCharaEffectStates(CharaEffectTableA, CharaEffectTableB);
    PrepareScrEffectStates(ScrEffectTableA, ScrEffectTableB);

    const char* systemPath = ProjectPathTable[kPathSystem];
    if (!SystemData.Load(systemPath)) {
        ReportBox("%s の読み込みに失敗…", systemPath);
        return StartFailed(Named(systemPath) + " could not be read");
    }
    // Defaults are set before System.ini is read, so missing keys keep them. A failed read resets
    // everything to the defaults, and start-up goes on.
    SystemIniDefaults(IniData, SystemData.m_vIniOptions);
    if (!ReadSystemIni("System.ini", IniData, SystemData.m_vIniOptions)) {
        ReportBox("System.ini の読み込みに失敗しました！");
        SystemIniDefaults(IniData, SystemData.m_vIniOptions);
    }
    // ChooseDrawMode can change IniData.Direct3D, so it runs before the window mode and the depth
    // are worked out.
    if (!ChooseDrawMode(&MainWnd)) return StartFailed("no drawing mode was chosen");

    // In a test play, a stage given on the command line replaces FreeStage. Without one, the
    // system flag that starts stages from the title clears FreeStage.
    if (TestPlayFlag) {
        if (!CmdLineStage.empty())
            SetFreeStage(CmdLineStage);
        else if (SystemData.m_bFreeStageToTitle)
            IniData.FreeStage[0] = '\0';
    }
    SceneManager.frameRate = 60;
    SceneManager.fadeLength = 10;
    StartGameInput();

    // Direct3D caps VSync at 1 and follows WindowMode. DirectDraw in a window turns VSync off, and
    // full-screen DirectDraw turns values of 2 and above to 0.
    if (IniData.Direct3D) {
        WindowedFlag = IniData.WindowMode != 0 ? 1 : 0;
        if (IniData.VSync >= 2) IniData.VSync = 1;
    } else if (IniData.WindowMode != 0) {
        IniData.VSync = 0;
        WindowedFlag = 1;
    } else {
        WindowedFlag = 0;
        if (IniData.VSync >= 2) IniData.VSync = 0;
    }

    const bool windowed = WindowedFlag.load() != 0;
    // The depth must be settled before the window is set up and the renderer starts; 0 means the
    // setting cannot be used here.
    const int depth = ChooseDepth(IniData.Direct3D != 0, windowed, platform::gfx::Desktop().depth);
    if (!depth) {
        // The first message is shown when a window asks for a valid 16 or 32 that differs from the
        // desktop's depth.
        MesBox(windowed && (IniData.Bpp == 16 || IniData.Bpp == 32)
                   ? "画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！"
                   : "画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！",
               "エラー", MB_OK | MB_ICONERROR);
        return StartFailed("the colour depth " + std::to_string(IniData.Bpp) + " of System.ini cannot be used here");
    }
    ColorDepth = depth;
    if (IniData.Direct3D && windowed && IniData.WindowMode == 2) MainWnd.AddStyle(WS_THICKFRAME);

    MainWnd.Init(0, nullptr, &WndGroup);
    SetWindowTextA(main, SystemData.m_strTitle.c_str());
    WaitTime(1);
    // Video stretching is off at 8 bits.
    if (depth == 8) IniData.DD_VideoStretch = 0;

    int show = showCommand;
    if (!InitRenderer(show)) return StartFailed("the drawing could not be set up");
    if (!InitPalette()) return StartFailed("the palette of " + Named(PictureList[0].szFileName) + " could not be used");

    // Without lpDTCon, full-screen VSync drives frames alone when the monitor's rate reaches the
    // frame rate. A 60 Hz monitor at 60 frames turns the timer off; a 50 Hz one, or an unknown
    // rate read as 0, keeps it on.
    if (!lpDTCon) {
        int timer = 1;
        if (!windowed && IniData.VSync != 0) {
            DWORD frequency = 0;
            if (lpDD) lpDD->GetMonitorFrequency(&frequency);
            timer = static_cast<int>(frequency) < SceneManager.frameRate ? 1 : 0;
        }
        FrameTimerFlag = timer;
    }

    // Picture 45 is made on its own first, so the loading screen can show while the rest loads.
    const DDSURFACEPARAM& loading = PictureList[45];
    int code = DDCreateSurfaceFromFile(&UserSurfaces[45], loading.szFileName, loading.nColorKey, ColorDepth.load(),
                                       loading.nMemoryType, loading.nMemoryKind, loading.lpAlias, 0, 0, 0, 0);
    Report("Loading.bmp : %d", code);
    DDCheckError(code);
    ShowLoadingScreen();
    const int boot[3] = {1, 51, 45};
    if (!DDLoadSurfaces(UserSurfaces, boot, 3)) return StartFailed("the first pictures could not be loaded");

    if (!InitFonts()) return StartFailed("the fonts could not be made");

    // A missing or damaged Option.dat leaves the defaults.
    LoadOptionData(OptionData, ProjectPathTable[kPathOption]);
    // At 8 bits, start-up fails without the colour table.
    if (depth == 8 && !LoadHbtTable(OptionData.ColourTable())) return StartFailed("the colour table could not be made");
    // DirectMusic MIDI is used only in a window.
    if (!windowed) IniData.Midi_DirectMusic = 0;
    if (OptionData.BgmOn()) StartTitleMusic();
    FillSoundTable();
    // A failed sound start is only logged, and the game runs on.
    if (!DS_Init(main, 22050, 8, 1)) {
        EcLog("DS_Init失敗！");
        Report("DSInit Err");
    }
    DS_LoadSounds(Sounds, SoundParams, VolumeOfStep(OptionData.SeVolume()));

    const char* worldMap = ProjectPathTable[kPathWorldMap];
    if (!WorldMap.Load(worldMap)) {
        ReportBox("%s のロードに失敗！", worldMap);
        return StartFailed(Named(worldMap) + " could not be read");
    }
    const char* palette = ProjectPathTable[kPathCommonPalette];
    if (!CommonPalette.Load(palette)) {
        ReportBox("%s のロードに失敗！", palette);
        return StartFailed(Named(palette) + " could not be read");
    }
    // The boot stage comes last because starting it uses the data loaded above.
    return StartBootStage();
}

// How long shutdown waits for threads that did not stop when asked.
constexpr DWORD kAbandonedThreadWaitMs = 5000;

namespace {

// Waits for the threads let go of, serving what they send to this thread
// meanwhile (a thread waiting on a sent message would never end otherwise);
// true when none is still running.
bool WaitForLetGoThreads(DWORD timeoutMs) {
    // Polls with a zero wait and serves sent messages for 1 ms between polls, until no thread is
    // left or the deadline passes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!platform::WaitForAbandonedThreads(0)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        platform::SleepServingSent(1);
    }
    return true;
}

}  // namespace

bool GameShutdown() {
    // Ends the timer resolution begun in GameInit.
    timeEndPeriod(1);
    // The window's close has ended the game thread already; a quit that came
    // another way ends it here.
    thGame.Exit();
    // A thread let go of while it was slow to stop may still draw, play or
    // read input: nothing it uses is released while it runs.
    if (!WaitForLetGoThreads(kAbandonedThreadWaitMs)) {
        Report("a thread was still running at shutdown");
        return false;
    }
    // Resources are released in this order: sound, music, scenes, fonts, digit surfaces, then the
    // renderer.
    DS_Release();
    Sounds.clear();
    BgmManager.Release();
    SceneManager.DeleteScenes();
    for (int i = 0; i < 3; ++i) {
        GameFonts[i] = nullptr;
        Fonts[i].Release();
    }
    for (DDSURFACEDATA& sd : DigitSurfaces) DDReleaseSurface(&sd);
    DDRelease();
    UnhookKeyboard();
    return true;
}

[[noreturn]] void EndWithThreadsRunning(int code) {
    // Files are written beside the old ones and renamed over them, so a
    // thread cut short here leaves no half-written file; the logs are
    // closed after every line.
    std::fflush(nullptr);
    // std::_Exit runs no destructors or atexit handlers, so running threads meet no torn-down
    // globals; stdio is flushed first because _Exit does not flush it.
    std::_Exit(code);
}

namespace {

// How long a second start waits for the lock: an ended player may take its
// whole shut-down (threads included) to let go of it; a holder that is not
// being ended only gets the time the first player is given to end.
constexpr DWORD kEndedPlayerWaitMs = kAbandonedThreadWaitMs + 2000;
constexpr DWORD kLockHolderWaitMs = 500;

bool AcquireWithin(platform::InstanceLock& lock, DWORD timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The lock is tried again every 5 ms until it is taken or the time runs out.
    while (!lock.TryAcquire()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

bool IsProjectFolder() {
    // Either folder counts, since the data folder can be made from the default one.
    return platform::IsDirectory(ProjectPathTable[kPathData]) || platform::IsDirectory(ProjectPathTable[kPathDefault]);
}

int WinMain(HINSTANCE instance, HINSTANCE, const char* commandLine, int showCommand) {
    // A folder that holds no project is told so and left as it was: no
    // report, no lock.
    if (!IsProjectFolder()) {
        ErrBox(kNoProjectMessage);
        StartFailed("no \"data\" and no \"default\" folder in " + platform::CurrentNativeFolder());
        return 1;
    }
    // Paths in the game are code page 932: a folder whose path it cannot
    // hold is named and refused, before anything is written there.
    std::string why;
    const std::string here = ProgramFolderOrRefuse(why);
    if (here.empty()) {
        StartFailed(why);
        return 1;
    }
    EcLogInit(0, "EC_Game.txt");
    // A slash is added only when the folder does not already end in one.
    const std::string report = here + (here.back() == '/' ? "" : "/") + "Report_Game.txt";
    if (!ReportInit(report.c_str())) {
        StartFailed("the report log " + Named(report.c_str()) + " could not be made");
        return 1;
    }
    Report("App : ver %s", kVersion);
    ReportSystem();

    // Show command SW_SHOW marks a test play, and only then does the command line name a stage.
    TestPlayFlag = showCommand == SW_SHOW ? 1 : 0;
    CmdLineStage.clear();
    // The stage to play comes as native text, as any argument does.
    if (TestPlayFlag && commandLine && *commandLine &&
        !platform::ProgramPath(UnquoteCommandLine(commandLine), &CmdLineStage)) {
        const std::string stage = UnquoteCommandLine(commandLine);
        ErrBoxF("ステージファイルのパスに使えない文字が含まれています。\n%s", stage.c_str());
        StartFailed("the stage \"" + stage + "\" is named with characters that code page 932 (Shift_JIS) cannot hold");
        return 1;
    }

    // The lock lives in the project's user folder.
    std::error_code ec;
    std::filesystem::create_directories("user_data", ec);
    platform::InstanceLock lock(InstanceLockPath());
    if (!lock.TryAcquire() && lock.OwnerPid() != 0) {
        int answer = MessageBoxA(nullptr,
                                 "既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nWould you "
                                 "like to restart the game?",
                                 "二重起動", MB_YESNO);
        const int pid = lock.OwnerPid();
        if (answer != IDYES) {
            StartFailed("the game runs on this project already (process id " + std::to_string(pid) + ")");
            return 0;
        }
        // Only a process found to be this same program is ended, waiting up to 500 ms. Any other
        // holder gets the short wait for the lock alone.
        const bool ending = platform::IsSameProgramHere(pid);
        if (ending && !platform::EndSameProgram(pid, 500)) {
            // Answering No returns 0 without starting.
            MessageBoxA(nullptr, "プログラムの終了に失敗しました。", "二重起動", MB_OK);
            StartFailed("the game running on this project (process id " + std::to_string(pid) + ") could not be ended");
            return 0;
        }
        // Two players on one project would write over each other's saves
        // and rankings: this one runs only with the lock, which an ended
        // player gives up once its shut-down is over.
        if (!AcquireWithin(lock, ending ? kEndedPlayerWaitMs : kLockHolderWaitMs)) {
            MessageBoxA(nullptr, "プログラムの終了に失敗しました。", "二重起動", MB_OK);
            StartFailed("the lock " + std::string(InstanceLockPath()) + " stayed with process id " +
                        std::to_string(pid));
            return 0;
        }
    }

    WNDCLASSEXA wc;
    wc.style = 0;
    wc.lpfnWndProc = &MainWndProc;
    wc.hInstance = instance;
    wc.lpszClassName = kWindowClass;
    if (!RegisterClassExA(&wc)) {
        StartFailed("the window class could not be registered");
        return 1;
    }
    // The guard unregisters the class on every return below, a failed start included.
    struct ClassGuard {
        HINSTANCE instance;
        ~ClassGuard() { UnregisterClassA(kWindowClass, instance); }
    } classGuard{instance};

    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    // The client is 640 x 480 and cannot grow past it. windowSize then holds the outer size that
    // CreateWindowExA is given.
    MainWnd.SetClientLayout(640, 480, 100, 100, 640, 480, style, 0, 0, 0, 0);
    HWND hwnd = CreateWindowExA(0, kWindowClass, "", style, 100, 100, MainWnd.windowSize.cx, MainWnd.windowSize.cy,
                                nullptr, nullptr, instance, nullptr);
    if (!hwnd) {
        MesBox("ウインドウが生成出来ません！", "エラー", MB_OK | MB_ICONERROR);
        StartFailed("the window could not be made");
        return 1;
    }
    MainWnd.hWnd = hwnd;
    // MainWindow is the shared handle that GameInit, the game loop and the notices read through
    // load().
    MainWindow = hwnd;
    // SIGTERM and SIGINT close the window as its close button does.
    platform::StartTerminationWatch(hwnd);
    struct WatchGuard {
        ~WatchGuard() { platform::StopTerminationWatch(); }
    } watchGuard;
    MainWnd.CenterOnDesktop();
    if (TestPlayFlag) NotifyEditorStarted();

    // On a failed start everything is released. When a thread is still running the process ends at
    // once; otherwise the window is destroyed with the end-of-game notice held back.
    if (!GameInit(commandLine, showCommand)) {
        const bool released = GameShutdown();
        if (TestPlayFlag) NotifyEditor(0);
        if (!released) EndWithThreadsRunning(1);
        g_startupFailed = true;
        DestroyWindow(hwnd);
        MSG m;
        // PeekMessage empties the queue the destroy left, and any sent messages are handled while
        // g_startupFailed is still set.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        g_startupFailed = false;
        return 1;
    }

    // The game loop thread starts only after every start-up step has succeeded.
    InitialisedFlag = 1;
    thGame.Start(&GameLoop, nullptr);
    thGame.WaitForQueue();

    MSG msg{};
    for (;;) {
        // Window messages are dispatched here. While the application is inactive the thread blocks
        // in WaitMessage, and every pass sleeps 1 ms.
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) break;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        } else if (!ActiveFlag.load()) {
            WaitMessage();
        }
        Sleep(1);
    }
    // The exit code is WM_QUIT's wParam, even when shutdown could not release everything.
    if (!GameShutdown()) EndWithThreadsRunning(static_cast<int>(msg.wParam));
    return static_cast<int>(msg.wParam);
}
