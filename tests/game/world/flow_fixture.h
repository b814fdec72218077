// Shared by the trigger and condition tests: a small stage, flow and
// condition builders, and an input fed frame by frame from a script.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/records/cond.h"
#include "game/records/ed_block.h"
#include "game/records/flow.h"
#include "game/state/game_objects.h"
#include "game/state/input.h"
#include "game/state/save_data.h"
#include "game/world/chara.h"
#include "game/world/flow_run.h"
#include "game/world/world_stage.h"

namespace flowtest {

// Blocks of type 1 are solid.
class TestStage : public cWorldStage {
public:
    int TestSolid(const cEdBlock& block, int) const override { return block.m_cBlockType == 1; }
    cCharaBase* Player() const override { return player; }
    cCharaBase* player = nullptr;
};

inline cEdFlow Flow(int trigger, int id = 0, int group = 0) {
    cEdFlow f;
    f.m_cTrigger = static_cast<std::int8_t>(trigger);
    f.m_cFlowId = static_cast<std::int8_t>(id);
    f.m_cGroup = static_cast<std::int8_t>(group);
    return f;
}

// Character variable `var` compared by op with value.
inline cCond VarCond(int var, int op, int value) {
    cCond c;
    c.m_cKind = kCondCharaVar;
    c.m_nLeftVarNo = static_cast<std::int16_t>(var);
    c.m_cCompare = static_cast<std::int8_t>(op);
    c.m_nValue = value;
    return c;
}

// Key indices of a key condition.
enum Key { kNeutral = 0, kLeft = 1, kRight = 2, kUp = 3, kDown = 4, kButtonNeutral = 10, kZ = 11, kX = 12 };

inline cEdKeyCond KeyCond(std::vector<std::pair<int, int>> keys, int min = 1, int max = 60, int open = 0,
                          int judge = 0, int frontBack = 0) {
    cEdKeyCond k;
    for (auto [key, setting] : keys) k.m_vcKey[static_cast<std::size_t>(key)] = static_cast<std::uint8_t>(setting);
    k.m_nTimeMin = static_cast<std::int16_t>(min);
    k.m_nTimeMax = static_cast<std::int16_t>(max);
    k.m_cTimeOpen = static_cast<std::int8_t>(open);
    k.m_cKeyLogic = static_cast<std::int8_t>(judge);
    k.m_cFrontBack = static_cast<std::int8_t>(frontBack);
    return k;
}

// One input frame per character: '.' nothing, l r u d a direction, Z X a
// button, Y left with Z.
inline void FeedFrame(cInput& input, char c) {
    input.m_nDirections = 0;
    input.m_nButtons = 0;
    switch (c) {
        case 'l': input.m_nDirections = kDirLeft; break;
        case 'r': input.m_nDirections = kDirRight; break;
        case 'u': input.m_nDirections = kDirUp; break;
        case 'd': input.m_nDirections = kDirDown; break;
        case 'Z': input.m_nButtons = 1; break;
        case 'X': input.m_nButtons = 2; break;
        case 'Y': input.m_nDirections = kDirLeft; input.m_nButtons = 1; break;
        default: break;
    }
    input.UpdateCommandMatch();
}

inline void Feed(cInput& input, const std::string& script) {
    for (char c : script) FeedFrame(input, c);
}

// Saves and restores what the world tests change of the globals.
class FlowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedSystem = SystemData;
        savedInput = InputVec;
        savedCommon = SaveData.m_vCommon;
        for (cScroll* s : {&stage.m_ScrollX, &stage.m_ScrollY})
            s->m_nScrollMax = s->m_nLimitMax = s->m_nStageSize = 256;
        before = SetWorldStage(&stage);
        InputVec.assign(1, cInput());
        InputVec[0].ResetCommandMatch();
        FlowContext = {};
    }
    void TearDown() override {
        SetWorldStage(before);
        SystemData = savedSystem;
        InputVec = savedInput;
        SaveData.m_vCommon = savedCommon;
        FlowContext = {};
    }

    // Sets the character up with the flows, computer-operated, facing right.
    static void Build(cCharaBase& chara, std::vector<cEdFlow> flows, int controlledBy = 1) {
        chara.SetupFromEntry(nullptr, 0, 0, 0);
        chara.m_nControlledBy = controlledBy;
        chara.m_nDirection = 1;
        chara.SetupFlows(std::move(flows), 0, 0);
    }

    // "1" for each running flow, "0" for the others.
    static std::string Running(const cCharaBase& chara) {
        std::string s;
        for (const cFlowRun& r : chara.m_aFlowRun) s += r.m_bRunning ? '1' : '0';
        return s;
    }

    TestStage stage;
    cWorldStage* before = nullptr;
    cSystemData savedSystem;
    std::vector<cInput> savedInput;
    std::vector<std::int32_t> savedCommon;
};

}  // namespace flowtest
