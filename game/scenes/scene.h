// The scene base of the game player's screens and the protocol of the menu
// scenes (title, world map, system menu, stage select, options): the frame
// prologue, fade-in and leave states, the scene pictures, and the one menu
// cursor that every scene shares.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anime/menu_cursor.h"
#include "engine/render/surface.h"
#include "game/state/scene_manager.h"

// The menu cursor of every scene; each scene resets it when it enters.
extern cMenuCursor MenuCursor;

// Leaves the cursor with exactly one state, all zero, and no parent.
void ResetMenuCursor(cMenuCursor& cursor);

// A menu scene: its Frame runs the shared prologue (stop flag, input 0 with
// key repeat and button release, Enter the first time) and then the state
// of its state table. Entry 0 is FadeIn, the last entry Leave.
class cMenuScene : public cScene {
public:
    using StateFn = int (cScene::*)();

    // type: the scene manager's type of this scene; releaseMask: the
    // buttons whose release is awaited (3, or 15 for scenes that also use
    // buttons 3 and 4).
    cMenuScene(int type, int releaseMask, std::vector<int> pictures);
    ~cMenuScene() override;

    void Frame() override;
    void FadeIn() override;
    void Leave() override;

    // The result of the state that ran (0 when none ran).
    int RunFrame();

    int Type() const { return m_nType; }
    const std::vector<int>& Pictures() const { return m_vPictures; }

    // The panel: a 640 by 480 work surface, the first of the scene-surface
    // list, into which a scene draws its menu text once. BuildPanel releases
    // the list, makes the panel anew and draws it (DrawPanel); a failure sets
    // the stop flag and closes the main window. ShowPanel redraws a lost
    // panel and copies it to the screen.
    virtual void DrawPanel() {}
    int BuildPanel();
    void RedrawPanel();
    void ShowPanel();
    static DDSURFACEDATA* Panel();
    static void ReleasePanel();

protected:
    // Draws the scene for the fade-in and every frame of its own states.
    virtual void DrawScene() {}
    // The scene's own work once the fade-out has ended (before the switch).
    virtual void OnLeft() {}
    // Loads the scene's pictures; on failure sets the stop flag and closes
    // the main window. 1 when all were loaded.
    int LoadPictures();

    std::vector<StateFn> m_vStates;  // filled by the derived constructor

private:
    int m_nType;
    int m_nReleaseMask;
    std::vector<int> m_vPictures;  // system picture numbers loaded at Enter
    bool m_bPicturesLoaded = false;
};
