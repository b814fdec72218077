/*
 * Registers three command dialog templates once and implements the dialogs on a shared base that
 * binds controls straight to the command record's fields and parameters. Each constructor
 * registers the templates, attaches itself, writes defaults into a new command, then sizes and
 * binds the typed control vectors. OnInitDialog later adds those vectors to the dialog, finishes
 * the load and sets ready. The animation and sound lists come from the database. A change of the
 * sound selection plays a preview, but only after initialisation.
 */
#include "editor/flow/wait_turn_jump_dialogs.h"

#include <mutex>

#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/numbered_names.h"
#include "editor/flow/command_template_items.h"
#include "editor/model/cond_text.h"
#include "game/records/action_tables.h"
#include "platform/sys/text.h"
#include "platform/win/common_controls.h"
#include "platform/win/dialog.h"

using namespace cmd_template;

namespace {

// Decoration, parallel flag, time and clone factor from the top.
void TimeBlock(Items& items) {
    // The time block fills y 8 to 40, so a template that uses it places its own items from y 62
    // down.
    Decoration(items);
    Check(items, "並列実行", kIdCmdParallel, 34, 8, 70);
    Label(items, "実行時間(1/10s)", 34, 25, 64);
    Number(items, kIdCmdTime, kIdCmdTimeSpin, 100, 23);
    Label(items, "＋分身値×", 34, 42, 64);
    Number(items, kIdCmdTimeClone, kIdCmdTimeCloneSpin, 100, 40);
}

}  // namespace

void RegisterWaitTurnJumpTemplates() {
    static std::once_flag once;
    // call_once keeps the three templates from being registered twice when several of these
    // dialogs open.
    std::call_once(once, [] {
        platform::DialogTemplate wait = Frame(kIdCmdWaitDialog, "ウエイト", 171, 91);
        TimeBlock(wait.items);
        OkCancel(wait.items, wait.cx, 68);
        platform::RegisterDialogTemplate(wait);

        platform::DialogTemplate turn = Frame(kIdCmdChangeDirectionDialog, "向き変更", 177, 175);
        TimeBlock(turn.items);
        Combo(turn.items, "向き", kIdCmdFacing, 7, 62, 30, 133);
        Combo(turn.items, "アニメ", kIdCmdAnime, 7, 82, 30, 133);
        Combo(turn.items, "効果音", kIdCmdSound, 7, 102, 30, 133);
        Label(turn.items, "※このコマンドは向き固定時のみ有効", 7, 126, 163);
        OkCancel(turn.items, turn.cx, 152);
        platform::RegisterDialogTemplate(turn);

        // The jump template has no time block; its own items start at y 8, right after the
        // decoration.
        platform::DialogTemplate jump = Frame(kIdCmdJumpDialog, "ジャンプ", 290, 195);
        Items& j = jump.items;
        Decoration(j);
        Combo(j, "ジャンプタイプ", kIdJumpType, 34, 8, 60, 190);
        Label(j, "最大ジャンプ　→　慣性移動速度が", 7, 32, 148);
        Number(j, kIdJumpMaxSpeed, kIdJumpMaxSpeedSpin, 158, 30);
        Label(j, "以上なら、高さ", 208, 32, 76);
        Number(j, kIdJumpMaxHeight, kIdJumpMaxHeightSpin, 158, 46);
        Label(j, "(hbl)のジャンプ", 208, 48, 76);
        Label(j, "最小ジャンプ　→　慣性移動速度が", 7, 66, 148);
        Number(j, kIdJumpMinSpeed, kIdJumpMinSpeedSpin, 158, 64);
        Label(j, "以下なら、高さ", 208, 66, 76);
        Number(j, kIdJumpMinHeight, kIdJumpMinHeightSpin, 158, 80);
        Label(j, "(hbl)のジャンプ", 208, 82, 76);
        Combo(j, "アニメ", kIdCmdAnime, 7, 100, 30, 120);
        Combo(j, "効果音", kIdCmdSound, 7, 116, 30, 120);
        Check(j, "使用者が画面外なら再生しない", kIdCmdSoundOnScreen, 164, 118, 120);
        // This is a raw item because Label takes no id; the long notice needs its own id and a 276
        // by 40 box.
        j.push_back({"STATIC",
                     "※「高さがキーで調節できる」または「慣性移動速度に応じて高さを決定」タイプのジャンプは、"
                     "ジャンプ実行から高さが「最大ジャンプ」に達するまでジャンプキーの入力を受け付けます。"
                     "もし、高さが「最大ジャンプ」に達する前にフローが終わってしまうと（コマンドリストにおける"
                     "最後のコマンドが終わってしまうと）それ以降はジャンプキーで高さが調節できません。",
                     kStaticId, 0, 7, 134, 276, 40});
        OkCancel(j, jump.cx, 177);
        platform::RegisterDialogTemplate(jump);
    });
}

// Shared parts.

int* cCmdTimedDialog::ParamAt(std::size_t k) {
    // An index past the command's parameters lands on spareParam_, so controls can still be bound
    // and defaults written without going out of range; values written there never reach the
    // command.
    std::vector<std::int32_t>& params = Command().m_vnParam;
    return k < params.size() ? &params[k] : &spareParam_;
}

void cCmdTimedDialog::BindTime() {
    cEdCmd& cmd = Command();
    SizeCtrls(checks, 1);
    // cCtrlCheck<char> takes a char pointer, hence the cast of the flag field's address.
    checks[0].SetParam(kIdCmdParallel, reinterpret_cast<char*>(&cmd.m_cParallel));
    SizeCtrls(edits16, 2);
    // The time is limited to 1..9999 and its clone factor to -500..500; both are 16-bit edits with
    // a spin step of 1.
    edits16[0].SetParam(kIdCmdTime, &cmd.m_nTime, short{1}, short{9999}, kIdCmdTimeSpin, short{1});
    edits16[1].SetParam(kIdCmdTimeClone, &cmd.m_nTimeClone, short{-500}, short{500}, kIdCmdTimeCloneSpin, short{1});
}

void cCmdTimedDialog::BindAnimeAndSound() {
    cEdCmd& cmd = Command();
    // These are function statics, so each UTF-8 text is converted to CP932 once and then reused by
    // every dialog that builds the lists.
    static const std::string noChange = platform::Utf8ToCp932("なし（変更しない）");
    static const std::string none = platform::Utf8ToCp932("なし");
    MakeNumberedNameList(animeNames, Database.m_vAnime, noChange.c_str(), 0, 2, 0);
    MakeNumberedNameList(soundNames, Database.m_vSound, none.c_str(), 0, 2, 0);
    SizeCtrls(combos16, 2);
    combos16[0].SetParam(kIdCmdAnime, &cmd.m_nAnime, &animeNames, 0);
    combos16[1].SetParam(kIdCmdSound, &cmd.m_nSound, &soundNames, 0);
}

void cCmdTimedDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    // The base runs first, then the vectors are added in this order and FinishInit runs once all
    // are registered. ready is set last, so OnCommand ignores any notifications raised during
    // setup.
    cCommandDialog::OnInitDialog(wParam, lParam);
    AddCtrls(checks);
    AddCtrls(edits16);
    AddCtrls(edits32);
    AddCtrls(combos32);
    AddCtrls(combos16);
    FinishInit();
    ready = 1;
}

void cCmdTimedDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    cCommandDialog::OnCommand(wParam, lParam);
    // Only a selection change in the sound combo, after ready is set, calls PreviewSound.
    if (ready && LOWORD(wParam) == kIdCmdSound && HIWORD(wParam) == CBN_SELCHANGE) PreviewSound(hWnd, combos16, kIdCmdSound);
}

// "ウエイト".

cCmdWaitDialog::cCmdWaitDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                               cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdTimedDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    RegisterWaitTurnJumpTemplates();
    DialogClass<cCmdWaitDialog>::Attach(this);
    // A new wait gets time 1, the lowest value the time edit accepts.
    if (context.isNew) Command().m_nTime = 1;
    BindTime();
}

cCmdWaitDialog::~cCmdWaitDialog() { DialogClass<cCmdWaitDialog>::Detach(this); }


// "向き変更".

cCmdChangeDirectionDialog::cCmdChangeDirectionDialog(WORD dialogId, cDialog* parent, int dialogKind,
                                                     const CmdEditContext& ctx, cWindowGroup* group, cCtrl* ownerCtrl,
                                                     int centerFlag)
    : cCmdTimedDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    RegisterWaitTurnJumpTemplates();
    DialogClass<cCmdChangeDirectionDialog>::Attach(this);
    if (context.isNew) {
        // A new turn command gets time 1 and a facing parameter 0 of 11.
        Command().m_nTime = 1;
        *ParamAt(0) = 11;
    }
    BindTime();
    SizeCtrls(combos32, 1);
    // The facing combo binds parameter 0 to the CP932 table of facing choices.
    combos32[0].SetParam(kIdCmdFacing, ParamAt(0), &Cp932Table(FacingChoiceNames), 0);
    BindAnimeAndSound();
}

cCmdChangeDirectionDialog::~cCmdChangeDirectionDialog() { DialogClass<cCmdChangeDirectionDialog>::Detach(this); }



// "ジャンプ".

cCmdJumpDialog::cCmdJumpDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                               cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdTimedDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    RegisterWaitTurnJumpTemplates();
    DialogClass<cCmdJumpDialog>::Attach(this);
    cEdCmd& cmd = Command();
    // A new jump runs in parallel with time 1. Parameters 1 to 4 default to 100, 7, 0 and 4, each
    // inside the ranges of the edits bound below.
    if (context.isNew) {
        cmd.m_nTime = 1;
        cmd.m_cParallel = 1;
        *ParamAt(1) = 100;
        *ParamAt(2) = 7;
        *ParamAt(3) = 0;
        *ParamAt(4) = 4;
    }
    SizeCtrls(combos32, 1);
    combos32[0].SetParam(kIdJumpType, ParamAt(0), &Cp932Table(JumpHeightNames), 0);
    SizeCtrls(edits32, 4);
    edits32[0].SetParam(kIdJumpMaxSpeed, ParamAt(1), 0, 200, kIdJumpMaxSpeedSpin, 1);
    edits32[1].SetParam(kIdJumpMaxHeight, ParamAt(2), 1, 20, kIdJumpMaxHeightSpin, 1);
    edits32[2].SetParam(kIdJumpMinSpeed, ParamAt(3), 0, 200, kIdJumpMinSpeedSpin, 1);
    edits32[3].SetParam(kIdJumpMinHeight, ParamAt(4), 1, 20, kIdJumpMinHeightSpin, 1);
    BindAnimeAndSound();
    SizeCtrls(checks, 1);
    // checks holds only this box, because this dialog does not bind the time controls.
    checks[0].SetParam(kIdCmdSoundOnScreen, reinterpret_cast<char*>(&cmd.m_cSoundOnScreen));
}

cCmdJumpDialog::~cCmdJumpDialog() { DialogClass<cCmdJumpDialog>::Detach(this); }



void cCmdJumpDialog::OnValueChanged() {
    cCtrlCombo<int>* type = FindCtrl(combos32, kIdJumpType);
    // If the type combo is not bound, it returns without touching the edits.
    if (!type) return;
    // Only jump type 2 enables the two speed thresholds and the minimum height. The maximum height
    // edit is never disabled here, so type 0 leaves it the only one of the four enabled.
    int keyed = type->GetValue() == 2 ? 1 : 0;
    EnableCtrl(edits32, kIdJumpMaxSpeed, keyed);
    EnableCtrl(edits32, kIdJumpMinSpeed, keyed);
    EnableCtrl(edits32, kIdJumpMinHeight, keyed);
}
