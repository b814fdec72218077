// The scene manager: the scene objects of the game player, one frame per
// Step, and the play state the scenes share. The scenes are made through a
// factory that the program installs, so this layer names none of them.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/base/win_types.h"

enum SceneType : int {
    kSceneTitle = 0,
    kSceneWorldMap = 1,
    kSceneSystemMenu = 2,
    kSceneStageSelect = 3,
    kSceneStage = 4,
    kSceneOption = 5,
    kSceneTypes = 6,
};

class cScene {
public:
    virtual ~cScene() = default;
    virtual void Frame() = 0;
    virtual void Enter() {}
    virtual void FadeIn() {}
    virtual void Leave() {}

    // The state-table protocol of the scenes: the state being run (-1 until
    // Enter has run) and the step inside it. The two forwarders let a state
    // table name the overridden FadeIn and Leave.
    std::int32_t m_nState = -1;
    std::int32_t m_nSubState = 0;
    int CallFadeIn() {
        FadeIn();
        return 0;
    }
    int CallLeave() {
        Leave();
        return 0;
    }
};

// Makes the scene object of a type (null: none could be made). Throwing a
// text reports it as a fatal error.
using SceneFactory = std::function<cScene*(int type)>;

class cSceneManager {
public:
    cSceneManager() = default;
    cSceneManager(const cSceneManager&) = delete;
    cSceneManager& operator=(const cSceneManager&) = delete;
    ~cSceneManager() { DeleteScenes(); }

    // One frame: 1, or 0 when a lost DirectDraw surface cannot be restored.
    int Step();
    void SwitchScene(int type);
    void WaitFrame();
    void Present();
    int RestoreSurfaces();
    void UpdateInput();
    void PlayBgm(int number, std::uint8_t loop, int command);
    // Deletes every scene object: title, world map, system menu, stage
    // select, options, stage.
    void DeleteScenes();
    cScene* Scene(int type) const { return type >= 0 && type < kSceneTypes ? scenes_[type] : nullptr; }

    int current = 0;
    int next = 0;
    int previous = 0;
    int transition = 0;
    int gameMode = 0;
    int saveMode = 0;
    int keep = 0;  // while set, switching deletes no scene
    int stageSelectCursor[2] = {0, 0};
    int rankingsOn = 0;
    int frameRate = 60;
    int fadeLength = 10;
    int lastBgm = 0;
    int lastBgmLoop = 0;

    // FPS text state: the ring of 16 work times and their average.
    int fpsRing[16] = {};
    int fpsRingIndex = 0;
    int fpsAverage = 0;
    DWORD lastFps = 0;
    DWORD lastWork = 0;

private:
    cScene* scenes_[kSceneTypes] = {};
};

extern cSceneManager SceneManager;

namespace game {
void SetSceneFactory(SceneFactory factory);
SceneFactory GetSceneFactory();
// The input poll of state 0, installed by the input layer.
void SetInputPoll(std::function<void()> poll);
}  // namespace game

// Fills the 640 by 480 back buffer with colour 0 and presents it.
void BlankScreen();
// Picture 45 over the whole screen, presented at once (when it exists).
void ShowLoadingScreen();
// The 8-bit colour table "bmp\hbt\hbtNN.dat" and palette shift (DirectDraw at
// 8 bits only; 1 elsewhere).
int LoadHbtTable(int color);
// One step of a value between minimum and maximum (exclusive); 1 at the end
// of a downward run.
int StepPulse(int& value, int& falling, int step, int minimum, int maximum);
