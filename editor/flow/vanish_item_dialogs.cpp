/*
 * Builds two command dialog templates on first use and binds their controls to the command's
 * numbered parameters. The first dialog edits parameters 0 to 2 (object, force, range). The second
 * edits parameter 0 (palette) and parameter 1 (item). Both constructors call
 * RegisterVanishItemTemplates before attaching, so the templates exist whichever dialog opens
 * first. In the item dialog, the item combo's list is built from the stored palette at
 * construction and rebuilt whenever the palette changes. AfterLoad shows or hides the hint text
 * according to the edit context.
 */
#include "editor/flow/vanish_item_dialogs.h"

#include <mutex>

#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/numbered_names.h"
#include "editor/flow/command_template_items.h"
#include "game/records/action_tables.h"

using namespace cmd_template;

void RegisterVanishItemTemplates() {
    // std::call_once registers both templates a single time, even when both dialogs or several
    // threads get here first; later calls return at once.
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace vanish_ids;
        platform::DialogTemplate vanish = Frame(kIdCmdVanishDialog, "消滅", 155, 115);
        Items& v = vanish.items;
        Decoration(v);
        Combo(v, "対象", kObject, 34, 10, 40, 110);
        Combo(v, "対象範囲", kRange, 34, 30, 40, 80);
        Label(v, "対象勢力", 34, 52, 40);
        Number(v, kForce, kForceSpin, 74, 50, 30);
        OkCancel(v, vanish.cx, 94);
        platform::RegisterDialogTemplate(vanish);

        using namespace get_item_ids;
        platform::DialogTemplate get = Frame(kIdCmdGetItemDialog, "アイテムの取得", 255, 101);
        Items& g = get.items;
        Decoration(g);
        Combo(g, "取得アイテム", kPalette, 34, 10, 50, 70);
        Label(g, "の", 158, 12, 10);
        Combo(g, kItem, 170, 10, 78);
        // This is pushed as a raw item instead of through Label, because Label takes no id and
        // AfterLoad needs kFlowHint to show or hide this text.
        g.push_back({"STATIC",
                     "※このコマンドで「フローの変更」コマンドを含んだアイテムを取得させた直後は\n"
                     "そのアイテムによって追加されたフローに対して「フローの操作」コマンドが実行できません！"
                     "（1/10s後なら問題なく操作できます）",
                     kFlowHint, 0, 7, 32, 241, 40});
        OkCancel(g, get.cx, 80);
        platform::RegisterDialogTemplate(get);
    });
}

// "消滅".

cCmdVanishDialog::cCmdVanishDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                                   cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdParamDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    using namespace vanish_ids;
    RegisterVanishItemTemplates();
    DialogClass<cCmdVanishDialog>::Attach(this);
    // Only a new command gets the default timing; an existing command keeps its stored values.
    if (context.isNew) NewCommandTiming();
    SizeCtrls(edits, 1);
    // Parameter 1 holds the force, limited to 0..7, with a spin step of 1.
    edits[0].SetParam(kForce, ParamAt(1), 0, 7, kForceSpin, 1);
    SizeCtrls(combos, 2);
    // Parameter 0 holds the object choice and parameter 2 the range choice; parameter 1 is the
    // force bound above.
    combos[0].SetParam(kObject, ParamAt(0), Names(VanishWhatNames), 0);
    combos[1].SetParam(kRange, ParamAt(2), Names(VanishRangeNames), 0);
}

cCmdVanishDialog::~cCmdVanishDialog() { DialogClass<cCmdVanishDialog>::Detach(this); }

void cCmdVanishDialog::OnValueChanged() {
    int object = ComboValue(vanish_ids::kObject);
    // Range and force stay enabled only for object choices 0 and 1; any other object, for example
    // 2, disables both.
    EnableItems({vanish_ids::kRange, vanish_ids::kForce}, object == 0 || object == 1);
}

// "アイテムの取得".

cCmdGetItemDialog::cCmdGetItemDialog(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext& ctx,
                                     cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCmdParamDialog(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag) {
    using namespace get_item_ids;
    RegisterVanishItemTemplates();
    DialogClass<cCmdGetItemDialog>::Attach(this);
    // A new command starts on item 1 instead of item 0.
    if (context.isNew) {
        NewCommandTiming();
        *ParamAt(1) = 1;
    }
    // The item names must exist before combo 1 is bound to &itemNames, so they are built from the
    // stored palette first.
    BuildItemNames(*ParamAt(0));
    SizeCtrls(combos, 2);
    // In edit mode 2 the palette combo lists CommonPaletteNames instead of PaletteNames.
    combos[0].SetParam(kPalette, ParamAt(0), Names(context.editMode == 2 ? CommonPaletteNames : PaletteNames), 0);
    combos[1].SetParam(kItem, ParamAt(1), &itemNames, 1);
    SizeCtrls(statics, 1);
    statics[0].SetParam(kFlowHint);
}

cCmdGetItemDialog::~cCmdGetItemDialog() { DialogClass<cCmdGetItemDialog>::Detach(this); }

// Palette 0 numbers the common palette's items and palette 1 the current stage's palette items;
// any other value leaves the list empty.
void cCmdGetItemDialog::BuildItemNames(int palette) {
    if (palette == 0)
        MakeNumberedNames(itemNames, CommonPalette.m_vItem);
    else if (palette == 1)
        MakeNumberedNames(itemNames, CurrentStage.m_vPaletteItem);
    else
        itemNames.clear();
}

void cCmdGetItemDialog::AfterLoad() {
    // The hint is shown on the character sheet, and on the item sheet only while itemFlowEdit is
    // set; on every other sheet it is hidden.
    bool show = context.sheet == kCondSheetChara || (context.sheet == kCondSheetItem && context.itemFlowEdit);
    ShowCtrl(statics, get_item_ids::kFlowHint, show ? SW_SHOW : SW_HIDE);
}

void cCmdGetItemDialog::OnValueChanged() {
    int palette = ComboValue(get_item_ids::kPalette);
    // For palette values other than 0 and 1 it returns early, so the item combo keeps its previous
    // list instead of being emptied.
    if (palette != 0 && palette != 1) return;
    BuildItemNames(palette);
    SetItemsKeepOrFirst(combos[1].ctrl, &itemNames);
}
