// The running state of a character's flows and of their commands, the
// command executor table and the flow context that commands read.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

class cCharaBase;
class cCmdRun;
class cEdCmd;
class cEdFlow;
class cEdKeyCond;
class cFlowRun;

// One command of a running flow.
class cCmdRun {
public:
    const cEdCmd* m_lpCmd = nullptr;
    std::int32_t m_bDone = 0;
    std::int32_t m_nUseTime = 0;  // sub-steps
    std::int32_t m_nRemain = 0;   // sub-steps left; 0 not begun

    // Per-kind working state of the executors.
    std::int8_t m_cMoveKind = 0;
    double m_dSpeed = 0.0;
    double m_dSpeed2 = 0.0;
    std::int32_t m_bBegun = 0;  // the command's action has begun
    std::int32_t m_nStep = 0;   // sub-steps the command has run

    // Working state of the movement commands.
    std::int32_t m_nOffsetX = 0;     // target offset, dots
    std::int32_t m_nOffsetY = 0;
    std::int32_t m_nAngle = 0;       // degrees
    double m_dMoveX = 0.0;           // velocity, dots per sub-step
    double m_dMoveY = 0.0;
    std::int32_t m_nSide = 0;        // facing request: 0 none, 1 left, 2 right
    std::int32_t m_nPrevDirection = 0;
    double m_dAimX = 0.0;            // remembered aim point of the homing move
    double m_dAimY = 0.0;
    std::int32_t m_nDelay = 0;       // homing delay, sub-steps
    std::int32_t m_nTurn = 0;        // circle: rotation choice
    double m_dRadius = 0.0;          // circle: radius and angles, 1/N units
    double m_dStartAngle = 0.0;
    double m_dEndAngle = 0.0;
    double m_dAngleX = 0.0;
    double m_dAngleY = 0.0;

    // Begins the command.
    void Reset();
    // Runs the command for one sub-step; 1 when its time is used up.
    int RunFrame();
};

// A request of a flow's animation schedule: the animation of one command,
// begun at a sub-step of the flow so that it lines up with the command.
struct cAnimeRequest {
    std::int32_t m_nStart = 0;      // sub-step of the flow
    std::int32_t m_nStartCopy = 0;
    std::int16_t m_nAnime = 0;
    std::int16_t m_nSkip = 0;       // frames not played
    std::int16_t m_nLength = 0;     // frames
    std::int16_t m_nUseFrames = 0;  // the command's use time in frames
    std::int32_t m_bHoldPose = 0;   // the pose is held for the command's use time
};

// One flow of a character.
class cFlowRun {
public:
    std::int32_t m_nIndex = 0;
    std::int32_t m_nSerial = 0;
    const cEdFlow* m_lpDef = nullptr;
    std::uint8_t m_bPassedOnce = 0;
    // The definition's trigger kind kept beside it, set with m_lpDef by the
    // owner; -1: read it from the definition.
    std::int8_t m_cTrigger = -1;
    std::vector<const cEdKeyCond*> m_vKeyConds;
    std::int32_t m_bKeyMatchedLast = 0;
    std::int32_t m_bKeyHeld = 0;
    std::vector<cCmdRun> m_vCmds;
    std::int32_t m_bRunning = 0;
    std::int32_t m_bPaused = 0;
    std::int32_t m_bStopped = 0;
    std::int32_t m_bDeleteMark = 0;
    std::int32_t m_nCurrent = 0;
    std::int32_t m_nFrames = 0;
    std::int32_t m_nStartDir = 0;
    std::int32_t m_bTestedThisFrame = 0;
    std::int32_t m_bStartedThisFrame = 0;
    std::int32_t m_bMessageWait = 0;
    std::int32_t m_bAbort = 0;
    std::vector<cAnimeRequest> m_vAnimeSchedule;
    // Counts the starts: a command that starts its own flow afresh ends the
    // step at once, leaving the new start as it is.
    std::int32_t m_nStarts = 0;
    // Parameters of the "アレンジ" commands run since the last command began.
    std::list<std::vector<std::int32_t>> m_lBindings;

    // The definition's trigger kind; -1 without a definition.
    int TriggerKind() const { return m_cTrigger >= 0 ? m_cTrigger : DefinitionTrigger(); }
    int DefinitionTrigger() const;

    // The flow context's character is the flow's owner.
    void Start();
    // One sub-step; 1 when the last command has ended.
    int Step();
    void Finish(cCharaBase& chara);
    void Pause() { m_bPaused = 1; }
    void Resume() { m_bPaused = 0; }
    void StopForever(cCharaBase& chara);

private:
    void MarkGroupFinished(cCharaBase& chara) const;
};

// The current object, flow and command, set while flows start or step.
struct cFlowContext {
    cCharaBase* object = nullptr;
    cFlowRun* flow = nullptr;
    cCmdRun* command = nullptr;
};
extern cFlowContext FlowContext;

// Command kinds 0 to 39 index the executor table; other kinds run nothing.
constexpr int kCommandKinds = 40;
using CommandExecutor = void (*)(cCharaBase& chara, cCmdRun& run);
// Entries not given run nothing.
extern CommandExecutor CommandExecutorTable[kCommandKinds];
void RunCommandExecutor(cCharaBase& chara, cCmdRun& run);

// A message command that waits for the advance key and removes nothing.
bool IsPlainMessage(const cEdCmd& cmd);
