// The row texts of the flow lists: a flow's command count with its ID and
// group letters, and a key condition's input time with its pressed keys.
// Code page 932.
#pragma once

#include <string>

#include "game/records/flow.h"

// "×%d %s %s": the number of commands, the ID ("-" or "A".."Z") and the
// group ("-" or "a".."z").
void FlowListText(std::string& text, const cEdFlow& flow);

// "1～∞ ： " or "%d～%d ： ", then the keys set to 押 in key order, joined by
// the joiner of the judgement ("+", "･", "/") and followed by one space:
// "1～∞ ： ← + Z ". Keys set to 離 are left out.
void KeyCondListText(std::string& text, const cEdKeyCond& keyCond);
