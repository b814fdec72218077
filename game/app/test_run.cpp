/*
 * Drives stage play from a key script and logs each frame, for test runs started through
 * environment variables. StartTestRun fills one shared state. TestRunBeforeFrame sets the scripted
 * keys for the current play frame, and TestRunAfterFrame logs that frame and advances the counter.
 * StopTestRun closes the log and resets the state. Only frames in which the stage plays or shows
 * its clear are counted, so script frame 0 is the first such frame.
 */
#include "game/app/test_run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/core/log.h"
#include "game/scenes/stage_scene.h"
#include "game/state/scene_manager.h"
#include "game/world/chara.h"
#include "platform/input/keyboard_state.h"

namespace {

// Indexed by a letter's position in "LRUDZX", so L maps to VK_LEFT and X maps to 'X'. The two
// orders must match.
constexpr int kScriptKeys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, 'Z', 'X'};

struct TestRun {
    bool scripted = false;
    std::vector<InputStretch> script;
    std::FILE* log = nullptr;
    int frame = 0;  // frames of stage play logged so far
};
TestRun g_run;

// The stage scene while it plays (or shows its clear), else none.
cStageScene* PlayingStage() {
    auto* stage = dynamic_cast<cStageScene*>(SceneManager.Scene(SceneManager.current));
    if (!stage || SceneManager.current != kSceneStage) return nullptr;
    if (stage->m_nState != cStageScene::kStatePlay && stage->m_nState != cStageScene::kStateClear) return nullptr;
    return stage;
}

}  // namespace

// Empty text parses to an empty script. On failure the output is left as it was.
bool ParseInputScript(const std::string& text, std::vector<InputStretch>* stretches) {
    std::vector<InputStretch> parsed;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        const auto star = token.find('*');
        // Rejects tokens with no keys before the star or no count after it, such as "*5" and "L*".
        if (star == std::string::npos || star == 0 || star + 1 >= token.size()) return false;
        InputStretch s;
        const std::string keys = token.substr(0, star);
        if (keys != "-") {
            for (char k : keys) {
                const char* names = "LRUDZX";
                // Excludes the zero character, because strchr would match the terminator of the
                // names.
                const char* at = k ? std::strchr(names, k) : nullptr;
                if (!at) return false;
                s.keys.push_back(kScriptKeys[at - names]);
            }
        }
        char* end = nullptr;
        const long frames = std::strtol(token.c_str() + star + 1, &end, 10);
        // The count must use the rest of the token and lie between 1 and 1000000, so "L*3x" and
        // "L*0" fail.
        if (*end != '\0' || frames <= 0 || frames > 1000000) return false;
        s.frames = static_cast<int>(frames);
        parsed.push_back(std::move(s));
    }
    *stretches = std::move(parsed);
    return true;
}

// Subtracts each stretch's length in turn. For "L*10 Z*5", frame 12 passes L's 10 frames and lands
// at 2 within Z's stretch, so it returns Z. Frame 15 is past the end and returns no keys.
std::vector<int> KeysOnFrame(const std::vector<InputStretch>& stretches, int frame) {
    for (const InputStretch& s : stretches) {
        if (frame < s.frames) return s.keys;
        frame -= s.frames;
    }
    return {};
}

void StartTestRun() {
    if (const char* script = std::getenv("TESSALY_INPUT_SCRIPT"); script && *script) {
        // A script that fails to parse leaves scripted false, so no keys are ever forced.
        g_run.scripted = ParseInputScript(script, &g_run.script);
        if (!g_run.scripted) Report("TestRun : the input script \"%s\" does not parse", script);
    }
    if (const char* path = std::getenv("TESSALY_FRAME_LOG"); path && *path) {
        g_run.log = std::fopen(path, "w");
        if (!g_run.log) Report("TestRun : the frame log %s cannot be written", path);
    }
}

void TestRunBeforeFrame() {
    if (!g_run.scripted) return;
    std::vector<int> held;
    // Outside play the held list stays empty, which releases every scripted key. Only keys whose
    // state differs are changed.
    if (PlayingStage()) held = KeysOnFrame(g_run.script, g_run.frame);
    for (int vk : kScriptKeys) {
        bool down = false;
        for (int h : held) down = down || h == vk;
        if (platform::IsKeyDown(vk) != down) platform::SetKeyDown(vk, down);
    }
}

void TestRunAfterFrame() {
    // Outside test runs the frame loop pays nothing for this.
    if (!g_run.scripted && !g_run.log) return;
    cStageScene* stage = PlayingStage();
    if (!stage) return;
    if (g_run.log) {
        std::fprintf(g_run.log, "%d %d %d", g_run.frame, stage->m_nState, stage->m_nPlayResult);
        cCharaBase* player = stage->Player();
        if (player) std::fprintf(g_run.log, " P %.2f %.2f", player->m_dX, player->m_dY);
        stage->ForEachChara([&](cCharaBase& c) {
            if (&c != player) std::fprintf(g_run.log, " C %.2f %.2f", c.m_dX, c.m_dY);
        });
        std::fputc('\n', g_run.log);
        // Flushes each line, so the log holds every frame written so far even if StopTestRun is
        // never reached.
        std::fflush(g_run.log);
    }
    ++g_run.frame;
}

void StopTestRun() {
    if (g_run.log) std::fclose(g_run.log);
    // Closes the log before the reset, so the state never keeps a closed file.
    g_run = TestRun();
}
