// The option scene: the player's settings (8-bit colour table, music on or
// off, sound-effect volume, ranking registration and the fixed ranking
// name), changed with the menu keys and kept in user_data\Option.dat.
#pragma once

#include <cstdint>
#include <vector>

#include "game/scenes/scene.h"

class cOptionScene : public cMenuScene {
public:
    enum { kStateFadeIn = 0, kStateEdit = 1, kStateLeave = 2 };
    // Row kinds: the entries of the option menu.
    enum { kRowColour = 0, kRowBgm = 1, kRowVolume = 2, kRowRanking = 3, kRowName = 4, kRowBack = 5, kRowKinds = 6 };

    cOptionScene();
    ~cOptionScene() override;

    void Enter() override;
    int StateEdit();
    void DrawPanel() override;

    // The enabled entries of the option menu in order; kind 0 alone when
    // none is.
    void BuildRows();

    std::int32_t m_nRowCount = 0;
    std::int32_t m_nRowKinds[kRowKinds] = {};
    // The value being changed: its row kind, the value when the change
    // began, the field and its range.
    std::int32_t m_nEditKind = 0;
    std::int32_t m_nSavedValue = 0;
    std::int32_t* m_pValue = nullptr;
    std::int32_t m_nMinimum = 0;
    std::int32_t m_nMaximum = 0;

protected:
    void DrawScene() override;
    void OnLeft() override;

private:
    int Row() const;
    // Makes the value of the edited field take effect; 0 when its colour
    // table could not be loaded.
    int ApplyValue();
    void BeginEdit(int kind);
    void ChangeValue(int keys);
};

// Brings the music player in line with the music switch of the options.
void RestartTitleBgm();
// Gives every loaded sound effect the volume of a step.
void ApplySoundVolume(int step);
