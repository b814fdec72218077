// Operations of the stage scene that are not built yet; each line goes when
// its operation is built.
#include "game/scenes/stage_scene.h"

int cStageScene::StateClear() { return 0; }  // pending
void cStageScene::OnStageClear() {}  // pending
int cStageScene::FinishStageClear() { return 0; }  // pending
int StageFileName(std::string&, int, int) { return 0; }  // pending
