/*
 * Builds the effect-running command dialogs: one runs an effect at a placement, and two run a
 * character or a screen effect from a table. RegisterEffectTemplates registers all three templates
 * once, with the placement rows coming from PlacementItems, and each constructor calls it before
 * attaching. cCmdPlacedDialog binds the placement controls to command parameters by index, enables
 * the coordinates by position, and on OK sets the command's parallel flag from the pause
 * parameter. cCmdRunTableEffectDialog::Bind binds the effect, run type and loop controls of the
 * two table dialogs to parameters 0 to 2.
 */
#include "editor/flow/effect_dialogs.h"

#include <mutex>

#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/numbered_names.h"
#include "game/records/action_tables.h"
#include "platform/sys/text.h"

using namespace cmd_template;

void PlacementItems(Items& items, short y) {
    using namespace placement_ids;
    // Rows are 18 units apart and labels sit 2 below their row; from y 32 the position combo is at
    // 32, the unit at 50, X at 68, Y at 86 and the scale at 104, leaving the pause check at 126
    // above OK at 144.
    auto row = [y](int n) { return static_cast<short>(y + 18 * n); };
    Combo(items, "表示位置", kPosition, 7, row(0), 40, 150);
    Combo(items, kUnit, 7, row(1), 70);
    Label(items, "座標X", 7, static_cast<short>(row(2) + 2), 30);
    Number(items, kX, kXSpin, 38, row(2), 40);
    Label(items, "表示位置のズレX(dot)", 94, static_cast<short>(row(2) + 2), 80);
    Number(items, kOffsetX, kOffsetXSpin, 176, row(2), 30);
    Label(items, "座標Y", 7, static_cast<short>(row(3) + 2), 30);
    Number(items, kY, kYSpin, 38, row(3), 40);
    Label(items, "表示位置のズレY(dot)", 94, static_cast<short>(row(3) + 2), 80);
    Number(items, kOffsetY, kOffsetYSpin, 176, row(3), 30);
    Label(items, "表示倍率(%)", 7, static_cast<short>(row(4) + 2), 50);
    Number(items, kScale, kScaleSpin, 60, row(4), 36);
}

void RegisterEffectTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace effect_ids;
        platform::DialogTemplate effect = Frame(kIdCmdRunEffectDialog, "エフェクトの実行", 225, 165);
        Items& e = effect.items;
        Decoration(e);
        Combo(e, "エフェクト", kEffect, 34, 10, 44, 140);
        PlacementItems(e, 32);
        Check(e, "一時停止", placement_ids::kPause, 7, 126, 60);
        OkCancel(e, effect.cx, 144);
        platform::RegisterDialogTemplate(effect);

        // The two table dialogs differ only in id, effect combo id, caption and width; the combo's
        // label is picked by id.
        struct Table {
            WORD dialog, combo;
            const char* caption;
            short cx;
        } tables[] = {{kIdCmdRunCharaEffectDialog, kCharaEffect, "キャラエフェクトの実行", 175},
                      {kIdCmdRunScrEffectDialog, kScrEffect, "画面エフェクトの実行", 171}};
        for (const Table& t : tables) {
            platform::DialogTemplate d = Frame(t.dialog, t.caption, t.cx, 105);
            Decoration(d.items);
            Combo(d.items, t.dialog == kIdCmdRunCharaEffectDialog ? "キャラエフェクト" : "画面エフェクト", t.combo, 34,
                  10, 60, 70);
            Combo(d.items, "実行タイプ", kRunType, 34, 30, 60, 70);
            Check(d.items, "ループ実行", kLoop, 34, 52, 80);
            OkCancel(d.items, d.cx, 84);
            platform::RegisterDialogTemplate(d);
        }
    });
}

// The placement part.

void cCmdPlacedDialog::BindPlacement(std::size_t position, std::size_t x, std::size_t y, std::size_t offsetX,
                                     std::size_t offsetY, std::size_t scale, std::size_t pause, std::size_t unit) {
    using namespace placement_ids;
    // Kept so OnCommand can read the pause parameter on OK.
    pauseParam = pause;
    // Controls are appended, so the effect combo the run-effect constructor pushed first keeps its
    // place.
    edits.push_back({});
    // X and Y take 0 to 16383, the offsets -999 to 999 and the scale 1 to 1000.
    edits.back().SetParam(kX, ParamAt(x), 0, 16383, kXSpin, 1);
    edits.push_back({});
    edits.back().SetParam(kY, ParamAt(y), 0, 16383, kYSpin, 1);
    edits.push_back({});
    edits.back().SetParam(kOffsetX, ParamAt(offsetX), -999, 999, kOffsetXSpin, 1);
    edits.push_back({});
    edits.back().SetParam(kOffsetY, ParamAt(offsetY), -999, 999, kOffsetYSpin, 1);
    edits.push_back({});
    edits.back().SetParam(kScale, ParamAt(scale), 1, 1000, kScaleSpin, 1);
    checks.push_back({});
    checks.back().SetParam(kPause, ParamAt(pause));
    combos.push_back({});
    combos.back().SetParam(kPosition, ParamAt(position), Names(EffectPosNames), 0);
    combos.push_back({});
    combos.back().SetParam(kUnit, ParamAt(unit), Names(BlockDotNames), 0);
}

void cCmdPlacedDialog::EnableCoordinates() {
    using namespace placement_ids;
    int position = ComboValue(kPosition);
    // Positions 0 to 2 turn unit, X and Y off and 3 to 6 turn them on; any other value leaves them
    // as they are.
    if (position >= 0 && position <= 2) EnableItems({kUnit, kX, kY}, 0);
    if (position >= 3 && position <= 6) EnableItems({kUnit, kX, kY}, 1);
}

void cCmdPlacedDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    cCmdParamDialog::OnCommand(wParam, lParam);
    // On OK the command is parallel (1) unless pause is set, when it becomes 0.
    if (LOWORD(wParam) == kIdEdOk) Command().m_cParallel = *ParamAt(pauseParam) != 0 ? 0 : 1;
}

// "エフェクトの実行".

cCmdRunEffectDialog::cCmdRunEffectDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                                         cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdPlacedDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    RegisterEffectTemplates();
    DialogClass<cCmdRunEffectDialog>::Attach(this);
    // A new command starts with effect 1 and scale 100; parameter 6 is the one bound to the scale
    // edit below.
    if (context.isNew) {
        NewCommandTiming();
        *ParamAt(0) = 1;
        *ParamAt(6) = 100;
    }
    // Converted to CP932 once and reused by every later dialog.
    static const std::string erase = platform::Utf8ToCp932("エフェクトの消去");
    MakeNumberedNameList(effectNames, Database.m_vEffect, erase.c_str(), 0, 3, 0);
    // Room for the five edits, one check and three combos: the effect combo plus the position and
    // unit combos that BindPlacement appends.
    edits.reserve(5);
    checks.reserve(1);
    combos.reserve(3);
    combos.push_back({});
    combos.back().SetParam(effect_ids::kEffect, ParamAt(0), &effectNames, 0);
    // Parameters: 1 position, 2 X, 3 Y, 4 offset X, 5 offset Y, 6 scale, 7 pause, 8 unit.
    BindPlacement(1, 2, 3, 4, 5, 6, 7, 8);
}

cCmdRunEffectDialog::~cCmdRunEffectDialog() { DialogClass<cCmdRunEffectDialog>::Detach(this); }

void cCmdRunEffectDialog::OnValueChanged() {
    using namespace placement_ids;
    // Effect 0 turns every placement control off; otherwise the controls that do not depend on
    // position come on and EnableCoordinates decides unit, X and Y.
    if (ComboValue(effect_ids::kEffect) == 0) {
        EnableItems({kPosition, kUnit, kX, kY, kOffsetX, kOffsetY, kScale, kPause}, 0);
        return;
    }
    EnableItems({kPosition, kOffsetX, kOffsetY, kScale, kPause}, 1);
    EnableCoordinates();
}

// "キャラエフェクトの実行" and "画面エフェクトの実行".

template <class R>
void cCmdRunTableEffectDialog::Bind(WORD combo, const std::vector<R>& table) {
    // A new command starts with parameter 0, the effect, at 1.
    if (context.isNew) {
        NewCommandTiming();
        *ParamAt(0) = 1;
    }
    // Each instantiation of Bind keeps its own converted "なし" string.
    static const std::string none = platform::Utf8ToCp932("なし");
    MakeNumberedNameList(effectNames, table, none.c_str(), 0, 3, 0);
    // Parameter 0 is the effect, 1 the run type and 2 the loop flag.
    SizeCtrls(checks, 1);
    checks[0].SetParam(effect_ids::kLoop, ParamAt(2));
    SizeCtrls(combos, 2);
    combos[0].SetParam(combo, ParamAt(0), &effectNames, 0);
    combos[1].SetParam(effect_ids::kRunType, ParamAt(1), Names(RunDirectionNames), 0);
}

cCmdRunCharaEffectDialog::cCmdRunCharaEffectDialog(WORD dialogId, cDialog* parent, int dialogKind,
                                                   const CmdEditContext& ctx, cWindowGroup* group, cCtrl* ownerCtrl,
                                                   int centerFlag)
    : cCmdRunTableEffectDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    // RegisterEffectTemplates does nothing after its first call, so each constructor can call it.
    RegisterEffectTemplates();
    DialogClass<cCmdRunCharaEffectDialog>::Attach(this);
    Bind(effect_ids::kCharaEffect, Database.m_vCharaEffect);
}

cCmdRunCharaEffectDialog::~cCmdRunCharaEffectDialog() { DialogClass<cCmdRunCharaEffectDialog>::Detach(this); }

cCmdRunScrEffectDialog::cCmdRunScrEffectDialog(WORD dialogId, cDialog* parent, int dialogKind,
                                               const CmdEditContext& ctx, cWindowGroup* group, cCtrl* ownerCtrl,
                                               int centerFlag)
    : cCmdRunTableEffectDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    RegisterEffectTemplates();
    DialogClass<cCmdRunScrEffectDialog>::Attach(this);
    Bind(effect_ids::kScrEffect, Database.m_vScrEffect);
}

cCmdRunScrEffectDialog::~cCmdRunScrEffectDialog() { DialogClass<cCmdRunScrEffectDialog>::Detach(this); }
