/*
 * Builds and registers the dialog templates of three command editors, then implements their
 * classes on top of cCmdParamDialog. Each constructor registers the templates, attaches itself,
 * gives a new command its defaults and binds controls to the command's parameters or text. The
 * arrange dialog keeps its setting list and variable list in step with the chosen kinds through
 * FillParamList and UpdateEnabling, which OnValueChanged runs in that order. The run-code dialog
 * lets OK through only when the expression checker accepts the text; it and the arrange dialog
 * both offer renaming of common and stage variables.
 */
#include "editor/flow/code_arrange_loop_dialogs.h"

#include <mutex>

#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/numbered_names.h"
#include "editor/flow/command_template_items.h"
#include "editor/flow/cond_dialog.h"
#include "editor/flow/variable_rename.h"
#include "editor/model/cond_text.h"
#include "editor/model/expr_checker.h"
#include "game/records/action_tables.h"
#include "platform/win/message_box.h"
#include "game/records/param_binding.h"

using namespace cmd_template;

namespace {

// An out-of-range kind counts as having no arrangeable settings instead of indexing past the
// table, so callers can pass any combo value.
std::size_t ParamCountOf(int kind) {
    if (kind < 0 || kind >= static_cast<int>(ParamBindingTable.size())) return 0;
    return ParamBindingTable[static_cast<std::size_t>(kind)].size();
}

}  // namespace

void RegisterCodeArrangeLoopTemplates() {
    // call_once registers the templates only once, however many dialogs are built and from
    // whichever thread.
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace code_ids;
        platform::DialogTemplate code = Frame(kIdCmdRunCodeDialog, "コードの実行", 311, 261);
        Items& c = code.items;
        Decoration(c);
        Label(c, "コード", 34, 12, 30);
        c.push_back({"EDIT", "", kCode, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 66, 10, 238, 14});
        Label(c,
              "オブジェクト：             my tg1～4 tg pl sys    ※myは省略可、tgはtg1と同じ\n\r"
              "ステータス(キャラ)：     v1～8 hp sp mhp msp cid x_rel x_abs x_scr y_rel y_abs y_scr z"
              "                                 mark sight power imp def impd stop getsc\n\r"
              "ステータス(システム)：  time scrlx scrly score life",
              7, 30, 297, 52);
        Label(c,
              "変数：       C1～999 S1～999 v1～8\n\r演算子：     = + - * / %\n\r関数：       rand(最小値,最大値)\n\r"
              "その他：    ()\n\r\n\r※計算過程で値が-2147483648～2147483647の範囲を超えると正常な結果が得られません！",
              7, 86, 297, 56);
        Label(c,
              "(例1) hp = hp + 10      …　自分のHPを10回復\n\r"
              "(例2) sys.time = tg1.v3 …　制限時間にターゲット1のキャラ変数3番を代入\n\r"
              "(例3) C5 = rand(0,5)    …　コモン変数5番に0～5の乱数を代入",
              7, 146, 297, 28);
        c.push_back({"BUTTON", "変数（参考、リネームに）", kStaticId, BS_GROUPBOX, 7, 176, 297, 58});
        Combo(c, "コモン変数", kCommonVar, 14, 190, 50, 200);
        Button(c, "_", kCommonRename, 266, 190, 14);
        Combo(c, "ステージ変数", kStageVar, 14, 212, 50, 200);
        Button(c, "_", kStageRename, 266, 212, 14);
        OkCancel(c, code.cx, 240);
        platform::RegisterDialogTemplate(code);

        using namespace arrange_ids;
        platform::DialogTemplate arrange = Frame(kIdCmdArrangeDialog, "アレンジ", 430, 161);
        Items& a = arrange.items;
        Decoration(a);
        Combo(a, "対象コマンド", kKind, 34, 10, 50, 120);
        Combo(a, kParam, 34, 30, 120);
        Combo(a, kOperator, 160, 30, 50);
        Combo(a, kVarKind, 216, 30, 70);
        Label(a, "の", 290, 32, 10);
        Combo(a, kVar, 302, 30, 100);
        Button(a, "_", kRename, 406, 30, 14);
        Label(a, "☆このコマンドの次に実行する「アレンジ」以外のコマンドの設定項目を、変数を使って編集します。", 7, 56,
              416, 10);
        Label(a,
              "※アレンジが実行されるのは対象のコマンド開始時に限ります。一度コマンドが開始すればそのコマンドが"
              "終了するまで値は変わりません。例えば、実行時間2（2連射）のショットに対して「威力」＝「変数A」とした場合、"
              "1発目が撃ち終わった後で「変数A」の値が変わっても2発目には反映されません。",
              7, 72, 416, 50);
        OkCancel(a, arrange.cx, 140);
        platform::RegisterDialogTemplate(arrange);

        using namespace loop_ids;
        platform::DialogTemplate loop = Frame(kIdCmdLoopDialog, "ループ", 245, 101);
        Items& l = loop.items;
        Decoration(l);
        Label(l, "後続", 34, 14, 20);
        Number(l, kFollowing, kFollowingSpin, 56, 12, 30);
        Label(l, "個のコマンドを", 100, 14, 56);
        Number(l, kRepeats, kRepeatsSpin, 158, 12, 24);
        Label(l, "回繰り返す", 196, 14, 44);
        Label(l,
              "※ループ範囲が広すぎたりループ回数が多すぎるとステージ開始前に行われるループ処理が重くなり、"
              "ステージの開始に時間がかかります。",
              7, 36, 231, 34);
        OkCancel(l, loop.cx, 80);
        platform::RegisterDialogTemplate(loop);
    });
}

// "コードの実行".

cCmdRunCodeDialog::cCmdRunCodeDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                                     cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdParamDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    using namespace code_ids;
    // Every constructor calls this, so whichever of the three dialogs opens first registers all
    // three templates.
    RegisterCodeArrangeLoopTemplates();
    DialogClass<cCmdRunCodeDialog>::Attach(this);
    if (context.isNew) NewCommandTiming();
    MakeNumberedNames(commonNames, VariableNames(0));
    MakeNumberedNames(stageNames, VariableNames(1));
    SizeCtrls(shortCombos, 2);
    // Both variable lists are for reference and renaming only: they bind to the dialog's own
    // selection fields, not to the command.
    shortCombos[0].SetParam(kCommonVar, &commonSelection, &commonNames, 1);
    shortCombos[1].SetParam(kStageVar, &stageSelection, &stageNames, 1);
    // At most 100 bytes are read, cut before a double-byte character that
    // would not fit whole.
    SizeCtrls(texts, 1);
    texts[0].SetParam(kCode, &Command().m_sText, kCodeBytes, 0);
    SizeCtrls(buttons, 2);
    buttons[0].SetParam(kCommonRename);
    buttons[1].SetParam(kStageRename);
}

cCmdRunCodeDialog::~cCmdRunCodeDialog() { DialogClass<cCmdRunCodeDialog>::Detach(this); }

// This copy lets OK tell whether the user changed the text, since the edit may hold a cut form of
// a stored text longer than kCodeBytes.
void cCmdRunCodeDialog::AfterLoad() { texts[0].ctrl.GetString(loadedText_); }

void cCmdRunCodeDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    using namespace code_ids;
    WORD item = LOWORD(wParam);
    if (item == kIdEdOk) {
        std::string typed;
        texts[0].ctrl.GetString(typed);
        // The checker sees exactly the text OK would store.
        const std::string& stored = typed == loadedText_ ? Command().m_sText : typed;
        // A rejected expression returns before the base handler, so the dialog stays open and
        // nothing is saved.
        if (!ExprChecker(stored, SystemData.m_bCompat751)) return;
        cCmdParamDialog::OnCommand(wParam, lParam);
        return;
    }
    if ((item == kCommonRename || item == kStageRename) && HIWORD(wParam) == BN_CLICKED) {
        cDialog::OnCommand(wParam, lParam);
        bool common = item == kCommonRename;
        // The third argument is true for both buttons, and the names are saved with
        // CommonNamesSave::Now, while the arrange dialog passes AtExit.
        RenameChosenVariable(shortCombos[common ? 0 : 1].ctrl, common ? 0 : 1, true, item,
                             common ? commonNames : stageNames, CommonNamesSave::Now);
        return;
    }
    cCmdParamDialog::OnCommand(wParam, lParam);
}

// "アレンジ".

cCmdArrangeDialog::cCmdArrangeDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                                     cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdParamDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    using namespace arrange_ids;
    RegisterCodeArrangeLoopTemplates();
    DialogClass<cCmdArrangeDialog>::Attach(this);
    if (context.isNew) {
        // A new arrange command starts with target kind 2 in parameter 0 and variable 1 in
        // parameter 4.
        NewCommandTiming();
        *ParamAt(0) = 2;
        *ParamAt(4) = 1;
    }
    MakeNumberedNames(commonNames, VariableNames(0));
    MakeNumberedNames(stageNames, VariableNames(1));
    // Kind 0 is skipped, so kindNames[0] names kind 1.
    for (int k = 1; k < kCommandKindCount; ++k) kindNames.push_back(Cp932Text(std::string(CommandKindTable[k].name)));
    int varKind = *ParamAt(3);
    // Static, so its address stays valid after the constructor returns; a variable kind above 2
    // gets this empty list.
    static const std::vector<std::string> none;
    const std::vector<std::string>* vars = varKind == 0   ? &commonNames
                                           : varKind == 1 ? &stageNames
                                           : varKind == 2 ? Names(CharaVarNames)
                                                          : &none;
    SizeCtrls(combos, 5);
    combos[0].SetParam(kKind, ParamAt(0), &kindNames, 1);
    combos[1].SetParam(kParam, ParamAt(1), &paramNames, 0);
    combos[2].SetParam(kOperator, ParamAt(2), Names(ArithmeticNames), 0);
    combos[3].SetParam(kVarKind, ParamAt(3), Names(VarKindCharaNames), 0);
    combos[4].SetParam(kVar, ParamAt(4), vars, 1);
    // This call runs before ready is set, so the list is built from the stored kind in parameter
    // 0.
    FillParamList();
    SizeCtrls(buttons, 1);
    buttons[0].SetParam(kRename);
}

cCmdArrangeDialog::~cCmdArrangeDialog() { DialogClass<cCmdArrangeDialog>::Detach(this); }

void cCmdArrangeDialog::FillParamList() {
    // Before ready, the stored kind is used. Afterwards the kind shown in the combo is used, which
    // may not be saved yet.
    int kind = ready ? ComboValue(arrange_ids::kKind) : *ParamAt(0);
    paramNames.clear();
    // A kind without entries still gets one placeholder line, so the settings combo is never left
    // without items.
    if (ParamCountOf(kind) > 0)
        for (const ParamDescriptor& d : ParamBindingTable[static_cast<std::size_t>(kind)])
            paramNames.push_back(Cp932Text(d.name));
    else
        paramNames.push_back(Cp932Text(std::string("×　非対応")));
    if (ready) SetItemsKeepOrFirst(combos[1].ctrl, &paramNames);
}

void cCmdArrangeDialog::UpdateEnabling() {
    using namespace arrange_ids;
    // A kind with no arrangeable settings disables the operator, variable kind, variable and
    // rename controls and leaves their values as they are.
    if (ParamCountOf(ComboValue(kKind)) == 0) {
        EnableItems({kVarKind, kVar, kOperator, kRename}, 0);
        return;
    }
    EnableItems({kVarKind, kVar, kOperator}, 1);
    cCtrlCombo<int>& vars = combos[4].ctrl;
    // Each variable kind swaps the variable list. Common and stage names allow renaming, but
    // character-variable names do not. Any other value leaves both the list and the rename button
    // as they were.
    switch (ComboValue(kVarKind)) {
        case 0:
            EnableItem(kRename, 1);
            vars.SetItems(&commonNames);
            break;
        case 1:
            EnableItem(kRename, 1);
            vars.SetItems(&stageNames);
            break;
        case 2:
            EnableItem(kRename, 0);
            vars.SetItems(Names(CharaVarNames));
            break;
        default:
            break;
    }
}

void cCmdArrangeDialog::OnValueChanged() {
    // The setting list is rebuilt for the current kind before the enabling is decided; both use
    // the values now in the controls.
    FillParamList();
    UpdateEnabling();
}

void cCmdArrangeDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    using namespace arrange_ids;
    if (LOWORD(wParam) == kRename && HIWORD(wParam) == BN_CLICKED) {
        cDialog::OnCommand(wParam, lParam);
        // Renaming is allowed only for common (0) and stage (1) variables; any other kind passes
        // the common names.
        int kind = ComboValue(kVarKind);
        // The common names reach their file when the editor shuts down.
        RenameChosenVariable(combos[4].ctrl, kind, kind == 0 || kind == 1, kRename, kind == 1 ? stageNames : commonNames,
                             CommonNamesSave::AtExit);
        return;
    }
    cCmdParamDialog::OnCommand(wParam, lParam);
}

// "ループ".

cCmdLoopDialog::cCmdLoopDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                               cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdParamDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    using namespace loop_ids;
    RegisterCodeArrangeLoopTemplates();
    DialogClass<cCmdLoopDialog>::Attach(this);
    if (context.isNew) {
        // A new loop command repeats 2 times over 1 following command.
        NewCommandTiming();
        *ParamAt(0) = 2;
        *ParamAt(1) = 1;
    }
    SizeCtrls(edits, 2);
    // Repeats are limited to 1..99 and the following count to 1..999, each with its own spin
    // control.
    edits[0].SetParam(kRepeats, ParamAt(0), 1, 99, kRepeatsSpin, 1);
    edits[1].SetParam(kFollowing, ParamAt(1), 1, 999, kFollowingSpin, 1);
}

cCmdLoopDialog::~cCmdLoopDialog() { DialogClass<cCmdLoopDialog>::Detach(this); }
