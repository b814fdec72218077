/*
 * Registers three dialog templates through Layout, all at once, and implements the stage-clear,
 * game-wait and message command dialogs on cCmdFieldsDialog. Each constructor registers the
 * templates, attaches the dialog and fills defaults when the command is new. It then binds each
 * control to a parameter slot through ParamAt, or to the command's text. OnValueChanged enables
 * controls from the current choices and checks. OnItemCommand takes over the browse and rename
 * buttons and returns false for every other ID. The message dialog also sets the command's
 * parallel flag from its pause parameter in AfterOk.
 */
#include "editor/flow/game_flow_dialogs.h"

#include <mutex>

#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/numbered_names.h"
#include "editor/dialogs/project_file_choice.h"
#include "editor/flow/command_layout.h"
#include "editor/flow/variable_rename.h"
#include "editor/model/cond_text.h"
#include "game/records/action_tables.h"

using cmd_layout::Layout;

namespace {

// The request the stage-clear browse button passes to ChooseFileInProject.
const FileChoiceRequest kStageChoice{"data\\brek", "ステージファイルの選択", "StageFile ( *.brek_* )", "*.brek_*",
                                     "brek_*"};

void RegisterStageClear() {
    Layout l(kIdCmdStageClearDialog, "ステージクリア", 335, 251);
    l.Decoration(kIdCmdPicture);
    l.Label("ステージの移行", 34, 10, 56);
    l.Combo(kIdClearMode, 92, 8, 90);
    l.Label("番号", 190, 10, 20);
    l.Number(kIdClearNumber, kIdClearNumberSpin, 212, 8);
    l.Label("パス", 7, 28, 20);
    l.Edit(kIdClearPath, 29, 26, 250, 12, ES_AUTOHSCROLL);
    l.Button(kIdClearBrowse, "参照", 283, 25, 44);
    l.Label("※複数のステージでワールドを構成する場合、ステージファイル名の最後に「-」（ハイフン）とステージ番号をつける"
            "こと。さらにワールドマップの「開始ステージ」にステージ番号1番のステージを指定すること。\n"
            "例：「stage-1.brek_*」、「stage-2.brek_*」、「stage-3.brek_*」……　※必ず「stage-1.brek_*」から始める",
            7, 42, 321, 34);
    l.Label("その代わり、「パスで指定」ではステージ番号は現在の番号のまま変更されない（ステージファイル名の「-」の後の"
            "番号にはならない）ので、移行先のステージで「次のステージへ」（次の番号のステージへ）とする場合には注意が"
            "必要です。この解説が理解できない、もしくはシンプルに考えたい場合、「次のステージへ」と「番号で指定」だけを"
            "使うか、「パスで指定」だけを使うか、どちらかにして下さい。",
            7, 78, 321, 42);
    l.Check(kIdClearForceStart, "次のステージの初期位置を強制的に変更\n", 7, 124, 160);
    l.Label("X(bl)", 13, 140, 24);
    l.Number(kIdClearStartX, kIdClearStartXSpin, 39, 138);
    l.Label("Y(bl)", 93, 140, 24);
    l.Number(kIdClearStartY, kIdClearStartYSpin, 119, 138);
    l.Label("主人公の向き", 13, 158, 50);
    l.Combo(kIdClearFacing, 65, 156, 120);
    l.Check(kIdClearMoveMap, "ワールドマップの位置を変更", 7, 176, 120);
    l.Label("X", 13, 192, 10);
    l.Number(kIdClearMapX, kIdClearMapXSpin, 25, 190);
    l.Label("Y", 79, 192, 10);
    l.Number(kIdClearMapY, kIdClearMapYSpin, 91, 190);
    l.Check(kIdClearAutoSave, "オートセーブを実行", 7, 210, 90);
    l.Label("※ストーリーモードでオートセーブON時のみ有効", 99, 211, 200);
    l.OkCancel(230);
    l.Register();
}

void RegisterGameWait() {
    Layout l(kIdCmdGameWaitDialog, "ゲームウエイト", 125, 71);
    l.Decoration(kIdCmdPicture);
    l.Label("実行時間(1/10s)", 7, 32, 60);
    l.Number(kIdWaitTime, kIdWaitTimeSpin, 69, 30);
    l.OkCancel(52);
    l.Register();
}

void RegisterMessage() {
    Layout l(kIdCmdMessageDialog, "メッセージ", 441, 401);
    l.Decoration(kIdCmdPicture);
    l.Edit(kIdMsgText, 34, 7, 200, 250, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL);
    l.Check(kIdMsgEmbed, "#C1～999. でコモン変数、 #S1～999. でステージ変数を表示", 240, 7, 194, 18);
    l.Label("オプション：　最大桁数 z p\n(例1) #C1.　…　コモン変数1番を表示\n(例2) #C1_3z.　…　最大桁数3。最大桁数に"
            "満たない場合0で埋まる\n(例3) #C1_3zp.　…　正の値なら「+」符号を表示",
            246, 27, 188, 54);
    l.Check(kIdMsgAutoUpdate, "自動で更新（変数の変化に対応）", 240, 84, 194);
    l.Label("更新間隔（1/60s）", 246, 98, 70);
    l.Number(kIdMsgInterval, kIdMsgIntervalSpin, 318, 96);
    l.Group("変数（参考、リネームに）", 240, 114, 194, 50);
    l.Label("コモン変数", 246, 128, 44);
    l.Combo(kIdMsgCommonVar, 292, 126, 118);
    l.Button(kIdMsgCommonRename, "_", 414, 126, 14, 12);
    l.Label("ステージ変数", 246, 146, 44);
    l.Combo(kIdMsgStageVar, 292, 144, 118);
    l.Button(kIdMsgStageRename, "_", 414, 144, 14, 12);
    l.Check(kIdMsgWindow, "ウインドウの表示", 240, 172, 100);
    l.Check(kIdMsgErase, "メッセージの消去(メッセージIDが非設定なら消去は失敗)", 240, 186, 194, 18);
    l.Check(kIdMsgIdOn, "メッセージID", 240, 208, 64);
    l.Number(kIdMsgId, kIdMsgIdSpin, 306, 206);
    l.Label("☆同一IDのメッセージと今回のメッセージを入れ替える", 240, 222, 194, 18);
    l.Label("表示位置", 7, 266, 40);
    l.Combo(kIdMsgPos, 49, 264, 150);
    l.Combo(kIdMsgUnit, 203, 264, 70);
    l.Label("座標X", 7, 284, 40);
    l.Number(kIdMsgX, kIdMsgXSpin, 49, 282);
    l.Label("表示位置のズレX(dot)", 109, 284, 80);
    l.Number(kIdMsgOffsetX, kIdMsgOffsetXSpin, 191, 282);
    l.Label("座標Y", 7, 300, 40);
    l.Number(kIdMsgY, kIdMsgYSpin, 49, 298);
    l.Label("表示位置のズレY(dot)", 109, 300, 80);
    l.Number(kIdMsgOffsetY, kIdMsgOffsetYSpin, 191, 298);
    l.Check(kIdMsgKeepInside, "画面からはみ出ないように自動調整", 7, 316, 160);
    l.Check(kIdMsgFollow, "画面に追従する（スクロールしても位置が変わらない）", 7, 330, 240);
    l.Label("表示時間", 7, 348, 40);
    l.Combo(kIdMsgDuration, 49, 346, 130);
    l.Label("時間(1/10s)", 185, 348, 44);
    l.Number(kIdMsgTime, kIdMsgTimeSpin, 231, 346);
    l.Check(kIdMsgInstant, "瞬間表示(1/60s)", 283, 348, 70);
    l.Check(kIdMsgPause, "一時停止", 359, 348, 60);
    l.OkCancel(380, true);
    l.Register();
}

}  // namespace

// Whichever of the three dialogs is built first registers all three templates; later constructors
// do nothing here.
void RegisterGameFlowTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterStageClear();
        RegisterGameWait();
        RegisterMessage();
    });
}

// "ステージクリア".

cCmdStageClearDialog::cCmdStageClearDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                                           cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdFieldsDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    RegisterGameFlowTemplates();
    DialogClass<cCmdStageClearDialog>::Attach(this);
    cEdCmd& cmd = Command();
    // A new command starts with number 1, the lowest value its edit allows, and facing item 1.
    if (context.isNew) {
        cmd.m_nTime = 0;
        cmd.m_cParallel = 0;
        *ParamAt(1) = 1;
        *ParamAt(8) = 1;
    }
    // Parameter slots: 0 mode, 1 number, 2 move map, 3 and 4 map X/Y, 5 force start, 6 and 7 start
    // X/Y, 8 facing, 9 auto-save. The path goes to m_sText.
    Bind(combos32, kIdClearMode, ParamAt(0), &Cp932Table(StageChangeNames), 0);
    Bind(edits32, kIdClearNumber, ParamAt(1), 1, 99, kIdClearNumberSpin, 1);
    Bind(texts, kIdClearPath, &cmd.m_sText, 260, 1);
    Bind(buttons, kIdClearBrowse);
    Bind(intChecks, kIdClearForceStart, ParamAt(5));
    Bind(edits32, kIdClearStartX, ParamAt(6), 0, 999, kIdClearStartXSpin, 1);
    Bind(edits32, kIdClearStartY, ParamAt(7), 0, 999, kIdClearStartYSpin, 1);
    Bind(combos32, kIdClearFacing, ParamAt(8), &Cp932Table(ClearFacingNames), 0);
    Bind(intChecks, kIdClearMoveMap, ParamAt(2));
    Bind(edits32, kIdClearMapX, ParamAt(3), 0, 999, kIdClearMapXSpin, 1);
    Bind(edits32, kIdClearMapY, ParamAt(4), 0, 999, kIdClearMapYSpin, 1);
    Bind(intChecks, kIdClearAutoSave, ParamAt(9));
}

cCmdStageClearDialog::~cCmdStageClearDialog() { DialogClass<cCmdStageClearDialog>::Detach(this); }

// Mode 1 enables only the number, mode 2 only the path and browse button, and mode 0 neither.
void cCmdStageClearDialog::OnValueChanged() {
    int mode = Choice(kIdClearMode);
    Enable(kIdClearNumber, mode == 1);
    Enable({kIdClearPath, kIdClearBrowse}, mode == 2);
    Enable({kIdClearStartX, kIdClearStartY, kIdClearFacing}, Checked(kIdClearForceStart));
    Enable({kIdClearMapX, kIdClearMapY}, Checked(kIdClearMoveMap));
}

// Returning false leaves other IDs to the caller. A browse notification other than a click is
// consumed with nothing done.
bool cCmdStageClearDialog::OnItemCommand(WORD id, WORD code) {
    if (id != kIdClearBrowse) return false;
    if (code != BN_CLICKED) return true;
    std::string path;
    // Only the path edit's text changes here; cancelling the file choice leaves it as it was.
    if (ChooseFileInProject(hWnd, kStageChoice, &path) == kFileChosen)
        for (auto& e : texts)
            if (e.ctrl.id == kIdClearPath) e.ctrl.SetString(path);
    return true;
}

// "ゲームウエイト".

cCmdGameWaitDialog::cCmdGameWaitDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                                       cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdFieldsDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    RegisterGameFlowTemplates();
    DialogClass<cCmdGameWaitDialog>::Attach(this);
    // A new wait starts at 20, which is 2 seconds in the label's 1/10 s unit.
    if (context.isNew) {
        Command().m_nTime = 0;
        Command().m_cParallel = 0;
        *ParamAt(0) = 20;
    }
    Bind(edits32, kIdWaitTime, ParamAt(0), 0, 999, kIdWaitTimeSpin, 1);
}

cCmdGameWaitDialog::~cCmdGameWaitDialog() { DialogClass<cCmdGameWaitDialog>::Detach(this); }

// "メッセージ".

cCmdMessageDialog::cCmdMessageDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                                     cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdFieldsDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    RegisterGameFlowTemplates();
    DialogClass<cCmdMessageDialog>::Attach(this);
    cEdCmd& cmd = Command();
    // New-message defaults: the listed slots are 0, keep inside (5) on, time (7) 30, pause (8) on,
    // interval (16) 1 and window (14) on.
    if (context.isNew) {
        cmd.m_nTime = 0;
        cmd.m_cParallel = 0;
        cmd.m_sText.clear();
        for (int k : {0, 18, 6, 17, 10, 11, 12, 13, 15}) *ParamAt(static_cast<std::size_t>(k)) = 0;
        *ParamAt(5) = 1;
        *ParamAt(7) = 30;
        *ParamAt(8) = 1;
        *ParamAt(16) = 1;
        *ParamAt(14) = 1;
    }
    // The text is set up by hand rather than through Bind so that maxLines and maxLength can be
    // set. The length allows 29 lines of 41 plus one: 29 * 41 + 1 = 1190.
    CtrlTextParam text;
    cCtrlText::SetParam(text, kIdMsgText, &cmd.m_sText, 39, 1);
    text.maxLines = 29;
    text.maxLength = 29 * 41 + 1;
    texts.emplace_back();
    texts.back().param = text;
    Bind(intChecks, kIdMsgEmbed, ParamAt(9));
    Bind(intChecks, kIdMsgAutoUpdate, ParamAt(11));
    Bind(edits32, kIdMsgInterval, ParamAt(16), 1, 9999, kIdMsgIntervalSpin, 1);
    // The two variable combos bind to the members commonVar_ and stageVar_, not to command
    // parameters, so their choice is not stored in the command.
    MakeNumberedNames(commonNames_, GValInfo);
    MakeNumberedNames(stageNames_, CurrentStage.m_vValInfo);
    Bind(combos16, kIdMsgCommonVar, &commonVar_, &commonNames_, 1);
    Bind(buttons, kIdMsgCommonRename);
    Bind(combos16, kIdMsgStageVar, &stageVar_, &stageNames_, 1);
    Bind(buttons, kIdMsgStageRename);
    Bind(intChecks, kIdMsgWindow, ParamAt(14));
    Bind(intChecks, kIdMsgErase, ParamAt(15));
    Bind(intChecks, kIdMsgIdOn, ParamAt(12));
    Bind(edits32, kIdMsgId, ParamAt(13), 0, 999, kIdMsgIdSpin, 1);
    Bind(combos32, kIdMsgPos, ParamAt(0), &Cp932Table(MessagePosNames), 0);
    Bind(combos32, kIdMsgUnit, ParamAt(18), &Cp932Table(BlockDotNames), 0);
    Bind(edits32, kIdMsgX, ParamAt(1), 0, 16383, kIdMsgXSpin, 1);
    Bind(edits32, kIdMsgOffsetX, ParamAt(3), -999, 999, kIdMsgOffsetXSpin, 1);
    Bind(edits32, kIdMsgY, ParamAt(2), 0, 16383, kIdMsgYSpin, 1);
    Bind(edits32, kIdMsgOffsetY, ParamAt(4), -999, 999, kIdMsgOffsetYSpin, 1);
    Bind(intChecks, kIdMsgKeepInside, ParamAt(5));
    Bind(intChecks, kIdMsgFollow, ParamAt(10));
    Bind(combos32, kIdMsgDuration, ParamAt(6), &Cp932Table(MessageDurationNames), 0);
    Bind(edits32, kIdMsgTime, ParamAt(7), 1, 9999, kIdMsgTimeSpin, 1);
    Bind(intChecks, kIdMsgInstant, ParamAt(17));
    Bind(intChecks, kIdMsgPause, ParamAt(8));
}

cCmdMessageDialog::~cCmdMessageDialog() { DialogClass<cCmdMessageDialog>::Detach(this); }

void cCmdMessageDialog::OnValueChanged() {
    // The guard stops re-entry while SetChecked and SetValue below change controls.
    if (refreshing_) return;
    refreshing_ = true;
    // With erase checked, the text, layout and timing controls are all disabled.
    if (Checked(kIdMsgErase)) {
        Enable({kIdMsgText, kIdMsgEmbed, kIdMsgAutoUpdate, kIdMsgInterval, kIdMsgWindow, kIdMsgPos, kIdMsgX, kIdMsgY,
                kIdMsgOffsetX, kIdMsgOffsetY, kIdMsgKeepInside, kIdMsgFollow, kIdMsgDuration, kIdMsgTime,
                kIdMsgInstant, kIdMsgPause},
               0);
    } else {
        Enable({kIdMsgText, kIdMsgEmbed, kIdMsgWindow, kIdMsgPos, kIdMsgOffsetX, kIdMsgOffsetY, kIdMsgKeepInside,
                kIdMsgDuration},
               1);
        int embed = Checked(kIdMsgEmbed);
        Enable(kIdMsgAutoUpdate, embed);
        Enable(kIdMsgInterval, embed && Checked(kIdMsgAutoUpdate));
        int pos = Choice(kIdMsgPos);
        // Positions 0 to 6 disable the unit and coordinates and 7 to 10 enable them, e.g. 8
        // enables and 3 disables. Other values leave them as they are.
        if (pos >= 0 && pos <= 10) Enable({kIdMsgUnit, kIdMsgX, kIdMsgY}, pos >= 7);
        switch (Choice(kIdMsgDuration)) {
            case 0:
            case 1: {
                // Duration 0 disables follow and forces pause on; duration 1 enables follow and
                // forces pause off. Both lock time, instant and pause.
                const int untilKey = Choice(kIdMsgDuration) == 0;
                Enable(kIdMsgFollow, !untilKey);
                Enable({kIdMsgTime, kIdMsgInstant, kIdMsgPause}, 0);
                SetChecked(kIdMsgPause, untilKey);
                break;
            }
            case 2:
                Enable({kIdMsgFollow, kIdMsgInstant, kIdMsgPause}, 1);
                if (Checked(kIdMsgInstant)) {
                    // Instant display pins the time to 1 and locks the edit; clearing instant
                    // unlocks it but keeps the 1.
                    if (cCtrlEditVal<int>* time = EditAt(edits32, kIdMsgTime)) time->SetValue(1);
                    Enable(kIdMsgTime, 0);
                } else {
                    Enable(kIdMsgTime, 1);
                }
                break;
            default:
                break;
        }
    }
    // The ID edit follows its check box in both branches.
    Enable(kIdMsgId, Checked(kIdMsgIdOn));
    refreshing_ = false;
}

// Pause on (slot 8 non-zero) gives parallel 0; pause off gives parallel 1.
void cCmdMessageDialog::AfterOk() { Command().m_cParallel = *ParamAt(8) == 0 ? 1 : 0; }

bool cCmdMessageDialog::OnItemCommand(WORD id, WORD code) {
    if (id != kIdMsgCommonRename && id != kIdMsgStageRename) return false;
    if (code != BN_CLICKED) return true;
    const bool common = id == kIdMsgCommonRename;
    const WORD comboId = common ? kIdMsgCommonVar : kIdMsgStageVar;
    std::vector<std::string>& names = common ? commonNames_ : stageNames_;
    for (auto& e : combos16) {
        if (e.ctrl.id != comboId) continue;
        // Kind 0 renames a common variable and 1 a stage variable, at the combo's selected index.
        // The combo is refilled from the renamed list only when RenameVariableName reports
        // success.
        if (RenameVariableName(this, common ? 0 : 1, e.ctrl.GetValue(), Ctrl(id), names, CommonNamesSave::Now,
                               context.stageModified))
            e.ctrl.SetItems(&names);
    }
    return true;
}
