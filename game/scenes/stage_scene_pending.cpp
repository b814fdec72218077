// Operations of the stage scene that are not built yet; each line goes when
// its operation is built.
#include "game/scenes/stage_scene.h"

int cStageScene::StatePause() { return 0; }  // pending
int cStageScene::CheckPauseKey() { return 0; }  // pending
void cStageScene::RunOverlay(const OverlayControl&) {}  // pending
void cStageScene::SetOverlay(int, int, int, int) {}  // pending
void cStageScene::RunRankingOverlay() {}  // pending
