// The scene made for a scene type that has no scene of its own (outside 0
// to 5): each frame it clears the back buffer.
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

// Installs the scene factory of the game player: the scene of each type 0
// to 5, the empty scene for any other type.
void InstallGameScenes();
