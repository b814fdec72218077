/*
 * Runs the menu scenes through a fixed sequence: RunFrame does the shared input prologue, calls
 * Enter once, and then calls the state function that m_vStates selects by m_nState. FadeIn moves
 * the scene to state 1 when the fade ends, and Leave switches the scene manager to the next scene
 * once the fade-out has finished. The panel is the front of the shared Off_Menu surface list:
 * BuildPanel creates it, RedrawPanel refills it through the derived DrawPanel, and ShowPanel
 * copies it to the back buffer, redrawing it first if it was lost.
 */
#include "game/scenes/scene.h"

#include "engine/core/checked_access.h"
#include "engine/core/log.h"
#include "engine/render/blit.h"
#include "engine/render/fill.h"
#include "engine/render/raster_effects.h"
#include "engine/render/renderer.h"
#include "engine/render/surface.h"
#include "game/state/game_objects.h"
#include "game/state/input.h"

cMenuCursor MenuCursor;

namespace {

// A fade length of 0 or less counts as one frame. The 90 degrees are spread over the frames, so 30
// frames give 3 degrees per frame.
double FadeStepDegrees() {
    const int frames = SceneManager.fadeLength > 0 ? SceneManager.fadeLength : 1;
    return 90.0 / frames;
}

}  // namespace

void ResetMenuCursor(cMenuCursor& cursor) {
    cursor = cMenuCursor();
    cursor.Push(0);
}

cMenuScene::cMenuScene(int type, int releaseMask, std::vector<int> pictures)
    : m_nType(type), m_nReleaseMask(releaseMask), m_vPictures(std::move(pictures)) {}

// Pictures are released only if LoadPictures ran with a non-empty list; numbers outside the
// picture range are skipped.
cMenuScene::~cMenuScene() {
    if (!m_bPicturesLoaded) return;
    for (int number : m_vPictures)
        if (number >= 0 && number < kPictureCount) DDReleaseSurface(&UserSurfaces[number]);
}

int cMenuScene::LoadPictures() {
    if (m_vPictures.empty()) return 1;
    // The flag is set before loading, so the destructor also releases the pictures of a partial
    // load.
    m_bPicturesLoaded = true;
    if (DDLoadSurfaces(UserSurfaces, m_vPictures.data(), static_cast<int>(m_vPictures.size()))) return 1;
    FatalStop();
    return 0;
}

void cMenuScene::Frame() { RunFrame(); }

int cMenuScene::RunFrame() {
    if (StopFlag.load()) return 0;
    cInput& input = VectorAt(InputVec, 0);
    input.UpdateRepeat();
    input.WaitRelease(m_nReleaseMask);
    // State -1 marks a scene not yet entered. Errors Enter throws as text are logged as fatal, and
    // the state still becomes 0, so Enter runs only once.
    if (m_nState == -1) {
        try {
            Enter();
        } catch (const char* text) {
            EcLogFatal(MainWindow.load(), "%s", text);
        } catch (const std::string& text) {
            EcLogFatal(MainWindow.load(), "%s", text.c_str());
        }
        m_nState = 0;
    }
    // Checked again because Enter may have requested the stop.
    if (StopFlag.load()) return 0;
    return (this->*VectorAt(m_vStates, m_nState))();
}

void cMenuScene::FadeIn() {
    // An 8-bit screen shows the panel in the colours of the current table.
    if (lpDDCon && !lpDTCon && DDSet.nBpp == 8) RedrawPanel();
    DrawScene();
    // DDFadeIn returns true on the frame the fade finishes, and the scene then moves on to its
    // first own state.
    if (DDFadeIn(WorkPalette, 0, 255, 0, 0, 0, FadeStepDegrees(), PaletteTable, false)) m_nState = 1;
}

void cMenuScene::Leave() {
    // The scene stays in this state until the fade-out is complete. Only then is the screen
    // cleared, OnLeft run and the switch made.
    if (!DDFadeOut(WorkPalette, 0, 255, 0, 0, 0, FadeStepDegrees(), PaletteTable, false)) return;
    DDFillRect(&BackBuffer, 0, 0, 640, 480, 16);
    OnLeft();
    SceneManager.previous = m_nType;
    SceneManager.current = SceneManager.next;
}

DDSURFACEDATA* cMenuScene::Panel() { return Off_Menu.empty() ? nullptr : &Off_Menu.front(); }

void cMenuScene::ReleasePanel() {
    DDReleaseSurfaces(Off_Menu);
    Off_Menu.clear();
    Off_MenuParam.clear();
}

int cMenuScene::BuildPanel() {
    // Releasing first leaves the new panel as the only entry, at the front of the list where Panel
    // looks for it.
    ReleasePanel();
    if (!DDAddSurface(Off_Menu, Off_MenuParam, 640, 480, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr)) {
        ReleasePanel();
        FatalStop();
        return 0;
    }
    RedrawPanel();
    return 1;
}

void cMenuScene::RedrawPanel() {
    DDSURFACEDATA* panel = Panel();
    if (!panel) return;
    DDFillRect(panel, 0, 0, 640, 480, 0);
    DrawPanel();
    // Cleared only after the panel has been drawn, so ShowPanel does not redraw it again.
    panel->bLost = 0;
}

void cMenuScene::ShowPanel() {
    DDSURFACEDATA* panel = Panel();
    if (!panel) return;
    if (panel->bLost) RedrawPanel();
    DDBlt(&BackBuffer, 0, 0, 640, 480, panel, 0, 0, 0);
}
