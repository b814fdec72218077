#include "game/scenes/stage_scene.h"

#include "engine/core/checked_access.h"

cStageScene* CurrentStageScene = nullptr;
cStageData LoadedStage;

const ScenePosition cStageScene::kPositions[3] = {{320, 272, 0, 0}, {320, 272, 0, 0}, {184, 64, 0, 0}};

cStageScene::cStageScene() : m_vGroupIndex(kForces) {
    m_aStates = {&cStageScene::CallFadeIn,     &cStageScene::StateStartBanner, &cStageScene::StatePlay,
                 &cStageScene::StatePause,     &cStageScene::StateClear,       &cStageScene::StateMissMenu,
                 &cStageScene::StateGameOver,  &cStageScene::CallLeave};
    m_pShots = &m_Shots;
    m_pBlocks = &m_vBlocks;
}

cStageScene::~cStageScene() {
    ReleaseStageSurfaces();
    if (CurrentStageScene == this) CurrentStageScene = nullptr;
}

cPlayer* cStageScene::PlayerObj() const { return m_vPlayers.empty() ? nullptr : m_vPlayers.front().get(); }

cCharaBase* cStageScene::Player() const { return PlayerObj(); }

void cStageScene::ForEachChara(const std::function<void(cCharaBase&)>& visit) {
    if (cPlayer* player = PlayerObj()) visit(*player);
    for (cChara& chara : m_lCharas) visit(chara);
}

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
