// Headless test runs of the player, asked for by environment variables (the
// editor's whole-path test uses them; a normal start sets neither):
//   TESSALY_INPUT_SCRIPT  the keys held on each frame of stage play, as
//                         "KEYS*FRAMES" stretches separated by spaces; keys
//                         are L R U D (arrows), Z and X, "-" for none. After
//                         the last stretch every key is up.
//   TESSALY_FRAME_LOG     a file that gets one line per frame of stage play:
//                         "<frame> <state> <result> P <x> <y> C <x> <y> ...",
//                         the player first, then the other characters.
#pragma once

#include <string>
#include <vector>

struct InputStretch {
    std::vector<int> keys;  // virtual-key codes held
    int frames = 0;
};

// The stretches of a script; false (nothing taken) when it does not parse.
bool ParseInputScript(const std::string& text, std::vector<InputStretch>* stretches);
// The keys a script holds on a frame (counted from 0); none past its end.
std::vector<int> KeysOnFrame(const std::vector<InputStretch>& stretches, int frame);

// Reads the variables; called once before the game loop runs.
void StartTestRun();
// Around each scene-manager step of the game loop.
void TestRunBeforeFrame();
void TestRunAfterFrame();
// Closes the frame log.
void StopTestRun();
