// The system menu (scene type 2): the story mode's menu, opened from the
// world map. It saves the progress into a save slot, switches auto-save,
// goes back to the world map or, after a question, to the title.
#pragma once

#include <cstdint>
#include <vector>

#include "game/scenes/scene.h"

class cSystemMenuScene : public cMenuScene {
public:
    enum State : int {
        kStateFadeIn = 0,
        kStateMenu = 1,
        kStateSave = 2,
        kStateAutoSave = 3,
        kStateBack = 4,
        kStateConfirm = 5,
        kStateLeave = 6,
    };
    static constexpr int kVisibleSlots = 10;

    cSystemMenuScene();

    void Enter() override;
    int StateMenu();
    int StateSave();
    int StateAutoSave();
    int StateBack();
    int StateConfirm();

    // Indices of the enabled menu entries (entry 0 alone when none is).
    const std::vector<std::int32_t>& ShownEntries() const { return m_vShown; }
    std::int32_t ListTop() const { return m_nListTop; }
    std::int32_t VisibleRows() const { return m_nVisibleRows; }

protected:
    void DrawScene() override { DrawMenu(); }
    void OnLeft() override;

private:
    void DrawMenu();
    void DrawSlotList();
    // A two-choice window of terms first and first + 1 centred on x 320,
    // with the cursor.
    void DrawChoice(int first, int y);
    // Back to the menu with the menu's cursor kept.
    void BackToMenu();

    std::vector<std::int32_t> m_vShown;
    std::int32_t m_nListTop = 0;
    std::int32_t m_nVisibleRows = 0;
};
