// The title scene: the game player's main menu with the seven game modes,
// the save-slot lists of a new game and of continuing one, and the new-game
// reset of the game progress.
#pragma once

#include <cstdint>
#include <vector>

#include "game/scenes/scene.h"

struct DDSURFACEDATA;

// Game modes of the title menu (the scene manager keeps the chosen one).
enum GameMode : int {
    kGameNew = 0,
    kGameContinue = 1,
    kGameChallenge = 2,
    kGameFree = 3,
    kGameReplay = 4,
    kGameOptions = 5,
    kGameQuit = 6,
};

class cTitleScene : public cMenuScene {
public:
    enum State : int { kStateFadeIn = 0, kStateMenu = 1, kStateNewGame = 2, kStateContinue = 3, kStateLeave = 4 };

    static constexpr int kMenuX = 192;
    static constexpr int kMenuY = 240;
    static constexpr int kRowPitch = 32;
    static constexpr int kSlotListX = 160;
    static constexpr int kSlotListY = 160;
    static constexpr int kSlotRowPitch = 16;
    static constexpr int kSlotRowsShown = 10;

    cTitleScene();
    ~cTitleScene() override;

    void Enter() override;
    void FadeIn() override;
    int StateMenu();
    int StateNewGame();
    int StateContinue();

    // Starts a new story game in the live progress.
    static int NewGame();

    const std::vector<std::int32_t>& ShownItems() const { return m_vItems; }
    std::int32_t ItemCount() const { return m_nItemCount; }
    std::int32_t ListTop() const { return m_nListTop; }
    std::int32_t VisibleRows() const { return m_nVisibleRows; }
    int MenuX() const { return m_nMenuX; }
    // The menu panel (null until built).
    static DDSURFACEDATA* Panel();

protected:
    void DrawScene() override;
    void OnLeft() override;

private:
    // Fills the panel with the menu items; 1 when the panel exists.
    int BuildPanel();
    void DrawPanel() override;
    // Moves the slot-list cursor and reacts to the buttons; newGame selects
    // which list this is.
    int SlotList(bool newGame);
    void DrawSlotList();
    void ChooseMode(int mode);

    std::int32_t m_nItemCount = 0;
    std::vector<std::int32_t> m_vItems;
    std::int32_t m_nListTop = 0;
    std::int32_t m_nVisibleRows = 0;
    int m_nMenuX = kMenuX;
    int m_nMenuY = kMenuY;
};

// The save mode (play mode) with the scene manager's rankings switch that
// goes with it.
void SetSaveMode(int mode);
