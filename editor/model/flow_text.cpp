/*
 * Formats the rows of the flow and key-condition lists, building code page 932 text from UTF-8
 * pieces through Cp932Text.
 */
#include "editor/model/flow_text.h"

#include <algorithm>
#include <cstdio>

#include "editor/model/cond_text.h"

namespace {

// The short key names of a key condition's row, in key order.
const char* const kKeyShortNames[kKeyCount] = {"方n", "←",  "→",  "↑", "↓", "←↑", "←↓", "→↑", "→↓", "方向",
                                               "アn", "Z", "X", "C", "V", "A", "S", "D", "F"};
// Joiners by judgement: all keys, one or more, exactly one.
const char* const kJoiners[] = {"+", "･", "/"};

std::string Letter(int value, char first) {
    // Values 1..26 map to a letter counted from first, so 3 with 'A' gives "C"; 0, negative and
    // larger values show "-".
    if (value < 1 || value > 26) return "-";
    return std::string(1, static_cast<char>(first + value - 1));
}

}  // namespace

void FlowListText(std::string& text, const cEdFlow& flow) {
    text = Cp932Text("×") + std::to_string(flow.m_vCmd.size()) + " " + Letter(flow.m_cFlowId, 'A') + " " +
           Letter(flow.m_cGroup, 'a');
}

void KeyCondListText(std::string& text, const cEdKeyCond& keyCond) {
    if (keyCond.m_cTimeOpen) {
        text = Cp932Text("1～∞ ： ");
    } else {
        char range[32];
        // Each bound is written in full into the buffer before it is joined to the text.
        std::snprintf(range, sizeof range, "%d", keyCond.m_nTimeMin);
        text = range + Cp932Text("～");
        std::snprintf(range, sizeof range, "%d", keyCond.m_nTimeMax);
        text += range + Cp932Text(" ： ");
    }
    int logic = keyCond.m_cKeyLogic;
    // A judgement outside the table joins with nothing.
    const std::string joiner = logic >= 0 && logic < 3 ? Cp932Text(kJoiners[logic]) : std::string();
    bool first = true;
    // Key entries past kKeyCount are ignored, and a short key vector simply ends the row early.
    std::size_t keys = std::min<std::size_t>(keyCond.m_vcKey.size(), kKeyCount);
    for (std::size_t k = 0; k < keys; ++k) {
        // Only the value 1 lists a key; every other value is skipped.
        if (keyCond.m_vcKey[k] != 1) continue;
        // The previous key already ends in a space, so the joiner sits between spaces; with no
        // keys set, the row ends after the time.
        if (!first) text += joiner + " ";
        text += Cp932Text(kKeyShortNames[k]) + " ";
        first = false;
    }
}
