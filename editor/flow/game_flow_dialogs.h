// "ステージクリア" (dialog 245, the stage file chosen through "参照"),
// "ゲームウエイト" (244) and "メッセージ" (239, whose text keeps Return and whose
// OK stores parallel as the opposite of "一時停止").
#pragma once

#include <string>
#include <vector>

#include "editor/flow/command_fields_dialog.h"

constexpr WORD kIdCmdStageClearDialog = 245;
constexpr WORD kIdCmdGameWaitDialog = 244;
constexpr WORD kIdCmdMessageDialog = 239;

enum : WORD {
    kIdClearMode = 1313,
    kIdClearNumber = 1314,
    kIdClearNumberSpin = 1315,
    kIdClearPath = 1247,
    kIdClearBrowse = 1248,
    kIdClearForceStart = 1438,
    kIdClearStartX = 1320,
    kIdClearStartXSpin = 1321,
    kIdClearStartY = 1322,
    kIdClearStartYSpin = 1323,
    kIdClearFacing = 1324,
    kIdClearMoveMap = 1437,
    kIdClearMapX = 1316,
    kIdClearMapXSpin = 1317,
    kIdClearMapY = 1318,
    kIdClearMapYSpin = 1319,
    kIdClearAutoSave = 1439,
    kIdWaitTime = 1113,
    kIdWaitTimeSpin = 1114,
    kIdMsgText = 1002,
    kIdMsgEmbed = 1235,
    kIdMsgAutoUpdate = 1236,
    kIdMsgInterval = 1115,
    kIdMsgIntervalSpin = 1116,
    kIdMsgCommonVar = 1046,
    kIdMsgCommonRename = 1378,
    kIdMsgStageVar = 1050,
    kIdMsgStageRename = 1051,
    kIdMsgWindow = 1238,
    kIdMsgErase = 1237,
    kIdMsgIdOn = 1457,
    kIdMsgId = 1458,
    kIdMsgIdSpin = 1459,
    kIdMsgPos = 1232,
    kIdMsgUnit = 1499,
    kIdMsgX = 1206,
    kIdMsgXSpin = 1207,
    kIdMsgOffsetX = 1040,
    kIdMsgOffsetXSpin = 1045,
    kIdMsgY = 1210,
    kIdMsgYSpin = 1211,
    kIdMsgOffsetY = 1048,
    kIdMsgOffsetYSpin = 1049,
    kIdMsgKeepInside = 1234,
    kIdMsgFollow = 1456,
    kIdMsgDuration = 1233,
    kIdMsgTime = 1113,
    kIdMsgTimeSpin = 1114,
    kIdMsgInstant = 1239,
    kIdMsgPause = 1231,
};

// Registers the three templates (once).
void RegisterGameFlowTemplates();

class cCmdStageClearDialog : public cCmdFieldsDialog {
public:
    cCmdStageClearDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                         cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdStageClearDialog() override;
    void OnValueChanged() override;

protected:
    // "参照": a stage file inside the project shows its relative path.
    bool OnItemCommand(WORD id, WORD code) override;
};

class cCmdGameWaitDialog : public cCmdFieldsDialog {
public:
    cCmdGameWaitDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                       cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdGameWaitDialog() override;
};

class cCmdMessageDialog : public cCmdFieldsDialog {
public:
    cCmdMessageDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& context,
                      cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cCmdMessageDialog() override;
    void OnValueChanged() override;

protected:
    // The parallel flag as the opposite of "一時停止".
    void AfterOk() override;
    // The two "_" buttons rename the variable chosen beside them.
    bool OnItemCommand(WORD id, WORD code) override;

private:
    short commonVar_ = 1;
    short stageVar_ = 1;
    std::vector<std::string> commonNames_;
    std::vector<std::string> stageNames_;
    bool refreshing_ = false;
};
