// Out of line: the saved copies are large, and every test file of the
// stage scene takes this fixture.
#include "game/scenes/stage_fixture.h"

namespace stage_test {

// Copies every global the stage scene reads or writes before a test runs, then zeroes the stop,
// from-file, free-start and test-play flags so each test starts with none of them set.
SavedGlobals::SavedGlobals()
    : current(CurrentStage), loaded(LoadedStage), loadedPlayer(LoadedStagePlayer), save(SaveData),
      attempt(AttemptSaveData), prevAttempt(PrevAttemptSaveData), system(SystemData), database(Database),
      replay(ReplayLog), prevReplay(PrevReplayLog), inputs(InputVec), services(game::Services()),
      testPlay(TestPlayFlag), worldStage(WorldStage()), sceneScene(CurrentStageScene) {
    // The scene manager's eight fields are kept as plain ints in this fixed order, and the
    // destructor reads manager[0..7] back in the same order, so any field added here needs the
    // same index there.
    manager[0] = SceneManager.current;
    manager[1] = SceneManager.next;
    manager[2] = SceneManager.previous;
    manager[3] = SceneManager.gameMode;
    manager[4] = SceneManager.saveMode;
    manager[5] = SceneManager.frameRate;
    manager[6] = SceneManager.fadeLength;
    manager[7] = SceneManager.lastBgm;
    StopFlag = 0;
    StageFromFileFlag = 0;
    FreeStageStartFlag = 0;
    TestPlayFlag = 0;
    // Fade angles and the list of shown message boxes start empty, so a test's checks on fades or
    // boxes see only what that test caused.
    engine::ResetFadeAngles();
    platform::ClearShownMessageBoxes();
}
SavedGlobals::~SavedGlobals() {
    CurrentStage = current;
    LoadedStage = loaded;
    LoadedStagePlayer = loadedPlayer;
    SaveData = save;
    AttemptSaveData = attempt;
    PrevAttemptSaveData = prevAttempt;
    SystemData = system;
    Database = database;
    ReplayLog = replay;
    PrevReplayLog = prevReplay;
    InputVec = inputs;
    game::Services() = services;
    TestPlayFlag = testPlay;
    // The world stage goes back through SetWorldStage, not by assignment.
    SetWorldStage(worldStage);
    CurrentStageScene = sceneScene;
    SceneManager.current = manager[0];
    SceneManager.next = manager[1];
    SceneManager.previous = manager[2];
    SceneManager.gameMode = manager[3];
    SceneManager.saveMode = manager[4];
    SceneManager.frameRate = manager[5];
    SceneManager.fadeLength = manager[6];
    SceneManager.lastBgm = manager[7];
    // Only TestPlayFlag is restored from a copy; the other three flags are zeroed whatever they
    // were before the test.
    StopFlag = 0;
    StageFromFileFlag = 0;
    FreeStageStartFlag = 0;
    engine::ResetFadeAngles();
    platform::ClearShownMessageBoxes();
}

}  // namespace stage_test
