// The stage scene: so far the group index of the characters by force and the
// screen-effect state, and the removal of a character from the stage.
#pragma once

#include <list>
#include <vector>

#include "game/world/chara.h"
#include "game/world/effect_state.h"

using CharaListType = std::list<cChara>;

class cStageScene {
public:
    static constexpr int kForces = 8;

    // One list per force 0 to 7 of the characters of that force, the player
    // included.
    std::vector<std::list<cCharaBase*>> m_vGroupIndex;
    cScrEffectState m_ScrEffect;

    cStageScene();
    // Empties the index and lists the player and every character of the
    // list under their forces.
    void BuildGroupIndex(cCharaBase* player, CharaListType& charas);
};

// The stage scene being played; set when the stage scene is created.
extern cStageScene* CurrentStageScene;

// Takes the character at pos out of the stage: its links, every reference
// to it in the current stage scene's group index and its node in the list,
// which destroys it. The position that followed it.
CharaListType::iterator EraseChara(CharaListType& charas, CharaListType::iterator pos);
