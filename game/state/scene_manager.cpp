/*
 * Runs the game thread's frame loop. Step waits for the frame, restores lost DirectDraw surfaces,
 * polls input, makes sure the current scene exists, runs its frame, draws the FPS counter and
 * presents. Scenes come from the installed factory and are deleted in fixed orders. When lpDTCon
 * is set, DDFlip presents; otherwise DirectDraw surfaces are blitted or flipped. Free helpers
 * blank the screen, show the loading picture, rotate the 8-bit palette blocks and step pulsing
 * values.
 */
#include "game/state/scene_manager.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "engine/core/frame_clock.h"
#include "engine/core/log.h"
#include "engine/font/font.h"
#include "engine/render/blit.h"
#include "engine/render/bitmap_copy.h"
#include "engine/render/effect_pixels.h"
#include "engine/render/fill.h"
#include "engine/render/pixel_access.h"
#include "engine/render/renderer.h"
#include "game/state/game_objects.h"
#include "game/state/ini_data.h"
#include "game/state/requests.h"
#include "game/state/shell_flags.h"
#include "platform/sys/clock.h"
#include "platform/thread/thread.h"
#include "platform/win/window_core.h"

// The one scene manager that the free helpers present through.
cSceneManager SceneManager;

namespace {

// A function-local static exists from its first call, whatever order the globals are made in.
SceneFactory& Factory() {
    static SceneFactory factory;
    return factory;
}

std::function<void()>& InputPoll() {
    static std::function<void()> poll;
    return poll;
}

// True when only the DirectDraw device exists and lpDTCon is absent.
bool DirectDrawOnly() { return lpDDCon && !lpDTCon; }

// Deletion order of SwitchScene.
constexpr int kSwitchDeleteOrder[kSceneTypes] = {kSceneTitle,       kSceneSystemMenu, kSceneWorldMap,
                                                 kSceneStageSelect, kSceneStage,      kSceneOption};
// Deletion order at shut-down.
constexpr int kShutdownDeleteOrder[kSceneTypes] = {kSceneTitle,  kSceneWorldMap, kSceneSystemMenu,
                                                   kSceneStageSelect, kSceneOption, kSceneStage};

// Restores one group of surfaces; false when a bitmap cannot be reloaded.
template <class Container>
bool RestoreGroup(Container& surfaces) {
    // Only surfaces that report DDERR_SURFACELOST are restored. Memory type 0 also reloads its
    // bitmap. The first failed reload stops the group, leaving later surfaces lost.
    for (DDSURFACEDATA& sd : surfaces) {
        if (!sd.lpDD || !sd.lpDD->lpSurface || sd.lpDD->lpSurface->IsLost() != DDERR_SURFACELOST) continue;
        sd.lpDD->lpSurface->Restore();
        if (sd.nMemoryType == 0) {
            sd.bLost = 1;
            if (!DDReloadBitmap(&sd, DDSet.nBpp)) return false;
        }
    }
    return true;
}

}  // namespace

namespace game {
void SetSceneFactory(SceneFactory factory) { Factory() = std::move(factory); }
SceneFactory GetSceneFactory() { return Factory(); }
void SetInputPoll(std::function<void()> poll) { InputPoll() = std::move(poll); }
}  // namespace game

// Returns 0 only when lost surfaces cannot be restored. Scene-creation errors thrown as const
// char* or std::string are logged as fatal; other exceptions pass on.
int cSceneManager::Step() {
    WaitFrame();
    WaitTime(1);
    if (DirectDrawOnly() && !RestoreSurfaces()) return 0;
    UpdateInput();
    try {
        SwitchScene(current);
    } catch (const char* text) {
        EcLogFatal(MainWindow.load(), "%s", text);
    } catch (const std::string& text) {
        EcLogFatal(MainWindow.load(), "%s", text.c_str());
    }
    if (cScene* scene = Scene(current)) scene->Frame();

    // Every 16 frames the counter averages the last 16 work times. For example, sixteen values of
    // 20 show 20. The shown average stays until the next 16 frames are in.
    lastFps = CountFps(1);
    lastWork = GetElapsed(1);
    if (IniData.ShowFps != 0) {
        fpsRing[fpsRingIndex] = static_cast<int>(lastWork);
        if (++fpsRingIndex >= 16) {
            fpsRingIndex = 0;
            int sum = 0;
            for (int t : fpsRing) sum += t;
            fpsAverage = sum / 16;
        }
        char text[64];
        std::snprintf(text, sizeof text, "FPS%2d(%2d)", static_cast<int>(lastFps), fpsAverage);
        // ShowFps 2 uses font 0 at the lower right; other nonzero values use a font-1 window.
        // Either is drawn only when its font has a height.
        if (IniData.ShowFps == 2) {
            if (Fonts[0].m_nHeight) Fonts[0].Draw(&BackBuffer, 549, 469, text);
        } else if (Fonts[1].m_nHeight) {
            Fonts[1].DrawInWindow(&BackBuffer, 495, 463, 0, 0, text, 0);
        }
    }
    Present();
    return 1;
}

// Unless keep is set, every scene but type is deleted in kSwitchDeleteOrder. Then type is created
// if it is missing. An out-of-range type still deletes the others but creates nothing. A missing
// factory or a null scene ends in MemoryErrorQuit.
void cSceneManager::SwitchScene(int type) {
    for (int t : kSwitchDeleteOrder) {
        if (keep || t == type || !scenes_[t]) continue;
        delete scenes_[t];
        scenes_[t] = nullptr;
    }
    if (type < 0 || type >= kSceneTypes || scenes_[type]) return;
    cScene* scene = Factory() ? Factory()(type) : nullptr;
    if (!scene) {
        MemoryErrorQuit();
        return;
    }
    scenes_[type] = scene;
}

// Deletes all six slots in shut-down order; deleting null does nothing.
void cSceneManager::DeleteScenes() {
    for (int t : kShutdownDeleteOrder) {
        delete scenes_[t];
        scenes_[t] = nullptr;
    }
}

// Only DirectDraw-only output waits here, polling every millisecond until IsFrameTime allows the
// next frame; other output returns at once.
void cSceneManager::WaitFrame() {
    // A thread that the window thread suspended (for a dialog) parks here.
    platform::ParkIfSuspended();
    if (!DirectDrawOnly()) return;
    while (!IsFrameTime(frameRate)) Sleep(1);
}

// With lpDTCon, a failed DDFlip in a window asks the window thread to restore. DirectDraw in a
// window blits into the client rectangle. Full screen blits the whole 640×480 when the frame timer
// is on or a stage runs above 60 frames, and flips otherwise.
void cSceneManager::Present() {
    if (lpDTCon) {
        if (!DDFlip(static_cast<unsigned>(frameRate), 0, nullptr) && WindowedFlag.load())
            SendMessageA(MainWindow.load(), WM_GAME_RESTORE, 0, 0);
        return;
    }
    if (!lpDDCon || !Primary.lpDD || !Primary.lpDD->lpSurface || !BackBuffer.lpDD || !BackBuffer.lpDD->lpSurface)
        return;
    IDirectDrawSurface7* primary = Primary.lpDD->lpSurface;
    IDirectDrawSurface7* back = BackBuffer.lpDD->lpSurface;
    if (WindowedFlag.load()) {
        RECT dst = ClientScreenRect;
        primary->Blt(&dst, back, nullptr, DDBLT_WAIT, nullptr);
        return;
    }
    const bool fastStage = scenes_[kSceneStage] && frameRate > 60;
    if (FrameTimerFlag.load() || fastStage) {
        RECT all{0, 0, 640, 480};
        primary->Blt(&all, back, &all, DDBLT_WAIT, nullptr);
    } else {
        primary->Flip(nullptr, DDFLIP_WAIT);
    }
}

// Works only when the primary surface is lost. It runs DDRestore, then the bitmap groups, then the
// three digit surfaces, which are redrawn from their fonts. A 0 here makes Step return 0.
int cSceneManager::RestoreSurfaces() {
    if (!DirectDrawOnly()) return 1;
    if (!Primary.lpDD || !Primary.lpDD->lpSurface || Primary.lpDD->lpSurface->IsLost() != DDERR_SURFACELOST)
        return 1;
    if (!DDRestore()) return 0;
    if (!RestoreGroup(Off_CharaBmp) || !RestoreGroup(Off_Effect) || !RestoreGroup(Off_Sword) ||
        !RestoreGroup(Off_Picture) || !RestoreGroup(Off_Menu) || !RestoreGroup(Off_Msg))
        return 0;
    for (int i = 0; i < 3; ++i) {
        DDSURFACEDATA& sd = DigitSurfaces[i];
        if (!sd.lpDD || !sd.lpDD->lpSurface || sd.lpDD->lpSurface->IsLost() != DDERR_SURFACELOST) continue;
        sd.lpDD->lpSurface->Restore();
        if (sd.nMemoryType == 0) DrawDigits(&sd, &Fonts[i]);
    }
    if (!Off_Msg.empty())
        EcLogF("if ( !RestoreSurface(Off_Msg) ) Off_Msg[0].bLost = %d", Off_Msg.front().bLost);
    return 1;
}

void cSceneManager::UpdateInput() {
    if (InputPoll()) InputPoll()();
}

// A looping number that repeats the last, also looping, number is skipped, so that music does not
// restart. Example: (3,1) twice sends once, but (3,0) then (3,1) sends both. Number 0 always
// sends. Only command goes in the message.
void cSceneManager::PlayBgm(int number, std::uint8_t loop, int command) {
    if (number != 0 && loop != 0 && number == lastBgm && lastBgmLoop != 0) return;
    lastBgm = number;
    lastBgmLoop = loop;
    SendMessageA(MainWindow.load(), WM_GAME_BGM, static_cast<WPARAM>(command), 0);
}

// With no device at all, nothing is drawn.
void BlankScreen() {
    if (!lpDTCon && !lpDDCon) return;
    DDFillRect(&BackBuffer, 0, 0, 640, 480, 0);
    SceneManager.Present();
}

// Blits the picture only when it exists for the active path: a texture with lpDTCon, a surface
// otherwise.
void ShowLoadingScreen() {
    DDSURFACEDATA& loading = UserSurfaces[45];
    const bool exists = lpDTCon ? (loading.lpDT && loading.lpDT->lpTexture) : (loading.lpDD && loading.lpDD->lpSurface);
    if (!exists) return;
    DDBlt(&BackBuffer, 0, 0, 640, 480, &loading, 0, 0, 0);
    SceneManager.Present();
}

// Outside DirectDraw-only 8-bit output this does nothing and succeeds.
int LoadHbtTable(int color) {
    if (!DirectDrawOnly() || DDSet.nBpp != 8) return 1;
    char path[64];
    std::snprintf(path, sizeof path, "bmp\\hbt\\hbt%02d.dat", color);
    if (!DDLoadTableFile(ColorTable, path)) {
        ErrBoxF("%s の読み込みに失敗！", path);
        return 0;
    }
    if (!DDLoadPaletteFromFile(PaletteTable, PictureList[0].szFileName, 1)) {
        EcLog("DDLoadPaletteFromFile失敗");
        return 0;
    }
    PALETTEENTRY blocks[192];
    std::memcpy(blocks, PaletteTable + 16, sizeof blocks);
    // The twelve 16-entry blocks after entry 16 are remapped. For color below 12, block k takes
    // block (k+color)%12: with color 3, block 0 gets block 3 and block 11 gets block 2. For larger
    // colors every block copies block color-12.
    for (int k = 0; k < 12; ++k) {
        int from = color < 12 ? (k + color) % 12 : color - 12;
        std::memcpy(PaletteTable + 16 + 16 * k, blocks + 16 * from, 16 * sizeof(PALETTEENTRY));
    }
    std::memcpy(WorkPalette, PaletteTable, sizeof WorkPalette);
    if (lpDDPalette) lpDDPalette->SetEntries(0, 0, 255, WorkPalette);
    return 1;
}

// Moves value by step between the bounds and turns back on reaching one, undoing that step. It
// returns 1 only on the turn at minimum. Example: step 2, min 0, max 6, rising from 0 gives 2, 4,
// 4 (falling), 2, 2 (rising, returns 1).
int StepPulse(int& value, int& falling, int step, int minimum, int maximum) {
    if (!falling) {
        value += step;
        if (value >= maximum) {
            value -= step;
            falling = 1;
        }
        return 0;
    }
    value -= step;
    if (value <= minimum) {
        value += step;
        falling = 0;
        return 1;
    }
    return 0;
}
