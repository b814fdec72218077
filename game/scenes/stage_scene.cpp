#include "game/scenes/stage_scene.h"

#include "engine/core/checked_access.h"

cStageScene* CurrentStageScene = nullptr;

cStageScene::cStageScene() : m_vGroupIndex(kForces) {}

void cStageScene::BuildGroupIndex(cCharaBase* player, CharaListType& charas) {
    m_vGroupIndex.clear();
    m_vGroupIndex.resize(kForces);
    if (player) VectorAt(m_vGroupIndex, player->Force()).push_back(player);
    for (cChara& chara : charas) VectorAt(m_vGroupIndex, chara.Force()).push_back(&chara);
}

CharaListType::iterator EraseChara(CharaListType& charas, CharaListType::iterator pos) {
    cChara* chara = &*pos;
    chara->UnlinkReferences();
    if (CurrentStageScene) {
        auto& index = CurrentStageScene->m_vGroupIndex;
        // A force outside the index is reported through the checked access.
        VectorAt(index, chara->Force());
        // Every reference goes, under any force: none may outlive the character.
        for (std::list<cCharaBase*>& group : index) group.remove(chara);
    }
    return charas.erase(pos);
}
