// Operations of the stage scene that are not built yet; each line goes when
// its operation is built.
#include "game/scenes/stage_scene.h"

int cStageScene::StatePlay() { return 0; }  // pending
int cStageScene::StatePause() { return 0; }  // pending
int cStageScene::StateClear() { return 0; }  // pending
void cStageScene::UpdateActivation() {}  // pending
void cStageScene::TickPlayTime() {}  // pending
int cStageScene::TickTimeLimit(int) { return 0; }  // pending
int cStageScene::TestBlockConditions(cEdBlock&) { return 1; }  // pending
int cStageScene::TestCharaAppearance(cCharaBase&) { return 1; }  // pending
int cStageScene::TestItemAppearance(cItem&) { return 1; }  // pending
int cStageScene::FindBlockOnLine(cCharaBase&, int, int, int, int) { return 0; }  // pending
int cStageScene::FindStandingCell(cCharaBase&) { return 0; }  // pending
int cStageScene::FindBlockAtCorners(int, int, int, int, int) { return 0; }  // pending
int cStageScene::ProbeBlockLeft(cCharaBase&) { return 0; }  // pending
int cStageScene::ProbeBlockRight(cCharaBase&) { return 0; }  // pending
int cStageScene::ProbeBlockAbove(cCharaBase&) { return 0; }  // pending
int cStageScene::ProbeBlockBelow(cCharaBase&) { return 0; }  // pending
int cStageScene::CollideBlocksX(cCharaBase&) { return 0; }  // pending
int cStageScene::CollideBlocksY(cCharaBase&) { return 0; }  // pending
int cStageScene::RecheckBlocksX(cCharaBase&) { return 0; }  // pending
int cStageScene::RecheckBlocksY(cCharaBase&) { return 0; }  // pending
void cStageScene::KeepInScreenX(cCharaBase&) {}  // pending
int cStageScene::KeepInScreenY(cCharaBase&) { return 0; }  // pending
int cStageScene::IsPlaceBlocked(cCharaBase&) { return 0; }  // pending
void cStageScene::SettleAfterBlockAction(cCharaBase&) {}  // pending
int cStageScene::MoveAndCollide(cCharaBase&) { return 0; }  // pending
void cStageScene::ResolveOnOtherAxis(cCharaBase&, bool) {}  // pending
int cStageScene::RideBlockChara(cCharaBase&) { return 0; }  // pending
int cStageScene::IsOnRiddenBlockChara(cCharaBase&) { return 0; }  // pending
cCharaBase* cStageScene::FindBlockCharaUnderFeet(cCharaBase&) { return nullptr; }  // pending
int cStageScene::IsEnclosedByBlockCharas(cCharaBase&, double, double, double, double) { return 0; }  // pending
int cStageScene::OverlapsOtherBlockChara(double, double, double, double, const cCharaBase&, std::int32_t) { return 0; }  // pending
int cStageScene::ResolveAttacks() { return 0; }  // pending
int cStageScene::KillCharacter(cCharaBase&) { return 0; }  // pending
int cStageScene::KillAndSettle(cCharaBase&) { return 0; }  // pending
int cStageScene::SettleCommandDeaths() { return 0; }  // pending
int cStageScene::CollectItems(cPlayer&) { return 0; }  // pending
int cStageScene::ApplyItem(cItem&, cCharaBase&) { return 0; }  // pending
int cStageScene::ApplyBlockAction(cPlayer&) { return 0; }  // pending
int cStageScene::ApplyBlockItem(cPlayer&) { return 0; }  // pending
int cStageScene::TestSolid(const cEdBlock&, int) const { return 0; }  // pending
void cStageScene::SummonBlock(const cEdBlock&, int, int, int, const cEdShot&) {}  // pending
void cStageScene::SummonChara(const cEdChara&, int, int, int, int, cCharaBase&, const cEdShot&) {}  // pending
void cStageScene::SummonItem(const cEdItem&, int, int, int, const cEdShot&) {}  // pending
void cStageScene::ClearSummonToggles() {}  // pending
int cStageScene::CheckPauseKey() { return 0; }  // pending
void cStageScene::RunOverlay(const OverlayControl&) {}  // pending
void cStageScene::SetOverlay(int, int, int, int) {}  // pending
void cStageScene::OnStageClear() {}  // pending
int cStageScene::FinishStageClear() { return 0; }  // pending
int cStageScene::CheckReplayKeys() { return 0; }  // pending
void cStageScene::Frame() {}  // pending
void cStageScene::Enter() {}  // pending
void cStageScene::FadeIn() {}  // pending
void cStageScene::Leave() {}  // pending
int cStageScene::RunFrame() { return 0; }  // pending
int cStageScene::StateStartBanner() { return 0; }  // pending
int cStageScene::StateMissMenu() { return 0; }  // pending
int cStageScene::StateGameOver() { return 0; }  // pending
void cStageScene::DrawPlayer(DDSURFACEDATA*, int) {}  // pending
int cStageScene::DrawChara(cCharaBase&, DDSURFACEDATA*, int) { return 0; }  // pending
int cStageScene::LoseLife(cSaveData&) { return 1; }  // pending
void cStageScene::ResetForNewStage() {}  // pending
void cStageScene::PlayStageBgm(int, int) {}  // pending
void cStageScene::SetupStage(int, int) {}  // pending
void cStageScene::PlaceChara(CharaListType&, int, int, std::int32_t&, const cEdChara&, const cItem*) {}  // pending
void cStageScene::PlaceItem(ItemListType&, int, int, std::int32_t&, const cEdItem&) {}  // pending
std::vector<std::int32_t> cStageScene::BuildSubStepFlags(int, int) { return {}; }  // pending
int cStageScene::GridRowShift(int) { return 0; }  // pending
void cScroll::Step() {}  // pending
void cScroll::Clamp() {}  // pending
void cScroll::SetLimits(int, int, int, int) {}  // pending
cMenuScene::cMenuScene(int type, int mask, std::vector<int> p) : m_nType(type), m_nReleaseMask(mask), m_vPictures(std::move(p)) {}  // pending
cMenuScene::~cMenuScene() = default;  // pending
void cMenuScene::Frame() {}  // pending
void cMenuScene::FadeIn() {}  // pending
void cMenuScene::Leave() {}  // pending
int cMenuScene::RunFrame() { return 0; }  // pending
int cMenuScene::LoadPictures() { return 1; }  // pending
void ResetMenuCursor(cMenuCursor&) {}  // pending
