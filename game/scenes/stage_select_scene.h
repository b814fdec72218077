// The stage select: the challenge mode's menu. It lists the challenge worlds
// (data\brek\c01-1.brek, c02-1.brek, ...), marks the cleared ones with their
// best values, shows the ranking of the highlighted world on request and
// starts the chosen world's first stage.
#pragma once

#include <cstdint>
#include <string>

#include "game/scenes/scene.h"

class cStageSelectScene : public cMenuScene {
public:
    enum { kStateFadeIn = 0, kStateSelect = 1, kStateLeave = 2 };
    // Rows of the list at most.
    static constexpr int kListRows = 10;

    cStageSelectScene();
    ~cStageSelectScene() override;

    void Enter() override;
    int StateSelect();
    void DrawPanel() override;

    // The stage path of world n (from 1): "data\brek\cNN-1.brek".
    static std::string WorldPath(int n);
    // Makes world n the stage of the game progress and loads its rankings.
    void SelectWorld(int n);
    // The number of worlds the list holds and the rows shown from its top.
    void CountWorlds();

    std::int32_t m_nListTop = 0;
    std::int32_t m_nWorldCount = 0;
    std::int32_t m_nVisibleRows = 0;

protected:
    void DrawScene() override;
    void OnLeft() override;

private:
    int Row() const;
    // Starts the world of the cursor row; 0 when its stage cannot be read.
    int StartWorld();
};
