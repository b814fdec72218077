// The start conditions of flows: condition lists, the seven condition kinds
// and the matcher of key sequences against the recent input.
#pragma once

#include <cstdint>
#include <vector>

#include "game/records/flow.h"
#include "game/state/input.h"

class cCharaBase;
class cCond;
class cFlowRun;

// 1 when the flow's basic conditions hold; the first pass is remembered for
// flows that hold for good once passed.
int TestFlowConditions(cFlowRun& flowRun, cCharaBase& chara);
// Judge type 0: every condition holds (an empty list holds); 1: at least one
// holds; any other type fails. Stops at the first condition that decides.
// A status condition keeps its computed right-hand value in its constant.
int TestCondList(std::vector<cCond>& conds, int judgeType, cCharaBase& chara);
int TestCond(cCond& cond, cCharaBase& chara);

// The input whose keys a character's flows read: a character operated by the
// player reads the input of its input number, any other input 0.
const cInput& CharaInput(const cCharaBase& chara);

// A place in one key history: the run (0 = newest) and the frames of that
// run from its older end up to the place.
struct cKeyCursor {
    int index = 0;
    int length = 0;
};

// One cursor per key history, in key-condition order (kKeyCount): direction
// neutral, the eight directions, any direction, button neutral, the buttons.
struct cKeyCursors {
    const EventRunList* history[kKeyCount] = {};
    cKeyCursor cursor[kKeyCount];

    // Every cursor at the present: the newest run, its whole length.
    explicit cKeyCursors(const cInput& input);
    const EventRun& Run(int key) const { return (*history[key])[static_cast<std::size_t>(cursor[key].index)]; }
};

// Moves every cursor n frames: n <= 0 into the past, n > 0 toward the
// present. True when some cursor moved.
bool ShiftKeyCursors(cKeyCursors& cursors, int n);
// One key's run at a cursor against its setting (1 pressed, 2 released).
int KeyRunMatches(const EventRun& run, int length, const cEdKeyCond& keyCond, int setting);
