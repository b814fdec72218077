/*
 * Checks the list-row texts the editor builds for flows and key conditions. FlowListText and
 * KeyCondListText each replace the string they are given, and the expected rows are written in
 * UTF-8 and converted with J into the CP932 bytes the functions produce.
 */
#include "editor/model/flow_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/text.h"

namespace {

std::string J(const char* utf8) { return platform::Utf8ToCp932(utf8); }

// Sets the keys given as (key index, state).
cEdKeyCond Keys(std::initializer_list<std::pair<int, int>> keys, int logic) {
    // Keys not listed keep the state 0 of a new condition; each index is used exactly as given.
    cEdKeyCond k;
    for (auto [index, state] : keys) k.m_vcKey[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(state);
    k.m_cKeyLogic = static_cast<std::int8_t>(logic);
    return k;
}

TEST(FlowText, FlowRowShowsCountIdAndGroup) {
    struct Case {
        int commands, id, group;
        const char* expected;
    } cases[] = {
        {3, 1, 2, "×3 A b"},
        {0, 0, 0, "×0 - -"},
        {12, 26, 26, "×12 Z z"},
        {1, 27, -1, "×1 - -"},  // outside the letters
    };
    // Id and group 1 to 26 show as the letters A to Z and a to z; 0 and values outside, such as 27
    // and -1, show as -.
    for (const Case& c : cases) {
        cEdFlow flow;
        flow.m_vCmd.resize(static_cast<std::size_t>(c.commands));
        flow.m_cFlowId = static_cast<std::int8_t>(c.id);
        flow.m_cGroup = static_cast<std::int8_t>(c.group);
        // Seeded with text so the check also shows the row replaces it rather than being appended.
        std::string text = "old";
        FlowListText(text, flow);
        EXPECT_EQ(text, J(c.expected)) << c.expected;
    }
}

TEST(FlowText, KeyConditionRow) {
    // With m_cTimeOpen set the range reads 1～∞ although m_nTimeMin is still 0; logic 0, 1 and 2
    // join the keys with +, ･ and /, and logic 7 with nothing.
    cEdKeyCond open = Keys({{1, 1}, {11, 1}}, 0);
    open.m_cTimeOpen = 1;
    cEdKeyCond ranged = Keys({{0, 1}, {9, 2}, {10, 1}, {18, 1}}, 1);
    ranged.m_nTimeMin = 3;
    ranged.m_nTimeMax = 120;
    cEdKeyCond released = Keys({{2, 2}, {12, 2}}, 2);
    released.m_cTimeOpen = 1;
    cEdKeyCond one = Keys({{5, 1}, {8, 1}}, 2);
    one.m_nTimeMin = 1;
    one.m_nTimeMax = 1;
    cEdKeyCond badLogic = Keys({{3, 1}, {4, 1}}, 7);
    badLogic.m_cTimeOpen = 1;
    struct Case {
        const cEdKeyCond& keys;
        const char* expected;
    } cases[] = {
        {open, "1～∞ ： ← + Z "},
        {ranged, "3～120 ： 方n ･ アn ･ F "},
        // Only 離 keys: the text keeps its colon whole.
        {released, "1～∞ ： "},
        {one, "1～1 ： ←↑ / →↓ "},
        {cEdKeyCond{}, "0～0 ： "},
        {badLogic, "1～∞ ： ↑  ↓ "},
    };
    for (const Case& c : cases) {
        std::string text = "old";
        KeyCondListText(text, c.keys);
        EXPECT_EQ(text, J(c.expected)) << c.expected;
    }
    // In bytes: the full-width colon (81 46) and one space end the empty row.
    std::string text;
    KeyCondListText(text, released);
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 3), std::string("\x81\x46 "));
    // "･" is the one-byte half-width dot.
    KeyCondListText(text, Keys({{11, 1}, {12, 1}}, 1));
    EXPECT_EQ(text.substr(text.size() - 6), std::string("Z \xA5 X "));
    // A damaged key vector shorter than 19 keys reads what it has.
    cEdKeyCond shortKeys = Keys({{1, 1}}, 0);
    shortKeys.m_vcKey.resize(2);
    KeyCondListText(text, shortKeys);
    EXPECT_EQ(text, J("0～0 ： ← "));
}

}  // namespace
