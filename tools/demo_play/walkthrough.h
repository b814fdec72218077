// The demo played from the keyboard, deterministically: the title menu, the
// world map and the stages, each frame's keys chosen from what the game
// shows. Runs on the game thread, before each frame's input is read.
#pragma once

#include <functional>
#include <string>
#include <vector>

class cStageScene;
class cStageData;

namespace demo {

// The keys of one frame.
struct Keys {
    bool left = false, right = false, up = false, down = false;
    bool z = false, x = false;
    bool f1 = false;
};

// Holds right and jumps (Z) over enemies, shots and gaps ahead; in the air
// it backs away from an enemy where it would land.
class Autopilot {
public:
    Keys Next(const cStageScene& scene, const cStageData& stage);

private:
    double lastX_ = -1;
    double lastY_ = -1;
    int stuck_ = 0;
    int steady_ = 0;
    int jumpFrames_ = 0;
    int rest_ = 0;
};

// One frame of stage play as the walkthrough saw it.
struct PlayRecord {
    int frame;
    double x, y;
    int hp;
    bool operator==(const PlayRecord&) const = default;
};

// The whole walk: new game from the title, the marker to the first world,
// the stage played to its goal, back on the world map.
class Walkthrough {
public:
    // What the walk has reached.
    enum Stage { kTitle, kWorldMap, kPlaying, kCleared, kBackOnMap };

    // The keys of the next frame; false once the walk is over (back on the
    // map after the clear) or the frame limit is reached.
    bool Frame(Keys& keys);

    Stage Reached() const { return reached_; }
    int FrameCount() const { return frame_; }
    // The frame at which each stage of the walk was first reached (-1: not).
    int FrameOf(Stage s) const { return firstFrame_[s]; }
    const std::vector<PlayRecord>& Play() const { return play_; }

    int frameLimit = 60 * 60 * 3;
    // The title menu's mode to choose (0 new game, 4 replay).
    int titleChoice = 0;
    // The frame of stage play at which F1 saves the replay (-1: never).
    int saveReplayAt = -1;
    // In a replay: the frames of play to watch before the walk ends.
    int replayFrames = 0;

private:
    void Reach(Stage s);

    Autopilot pilot_;
    Stage reached_ = kTitle;
    int frame_ = 0;
    int firstFrame_[5] = {-1, -1, -1, -1, -1};
    std::vector<PlayRecord> play_;
};

// Presses the keys on the keyboard the game reads.
void PressKeys(const Keys& keys);

// The game player's globals as a fresh process has them, on the headless
// window system: no scenes, the title next, no boxes or scripted answers.
void ResetGamePlayer();

// Runs the game player on the project in the current folder with the game's
// scenes, on the window system already started. Each frame, on the game
// thread before the input is read, `perFrame` runs; once it returns false
// every key is released and the window is asked to close. The exit code.
// `setup` runs once the game's scenes and services are installed, before
// start-up.
int RunGamePlayer(std::function<bool()> perFrame, std::function<void()> setup = nullptr,
                  const char* commandLine = "");

}  // namespace demo
