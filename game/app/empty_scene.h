// The scene that stands in for every scene type until the real scenes are
// there: each frame it clears the back buffer.
#pragma once

#include "game/state/scene_manager.h"

class cEmptyScene : public cScene {
public:
    explicit cEmptyScene(int type) : type_(type) {}
    void Frame() override;
    int Type() const { return type_; }
    int frames = 0;

private:
    int type_;
};

// Installs the scene factory of the game player: the stage scene for type
// 4, the empty scene for the others.
void InstallGameScenes();
