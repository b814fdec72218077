/*
 * Builds and runs the command picker, a dialog with one button per command kind. It comes in a
 * character version and an item version that share cCommandPickerBase. The templates are generated
 * in code and registered once. Each button is bound to its kind's dialog id, labelled from the
 * kind name table, and hidden when its kind is out of range. Pressing a button stamps the edited
 * command with the item flag and kind, opens that kind's dialog through the opener table and ends
 * the picker with the dialog's result; an existing command skips the choice and opens its dialog
 * at once.
 */
#include "editor/flow/command_picker.h"

#include <mutex>

#include "editor/dialogs/editor_project.h"
#include "editor/flow/command_openers.h"
#include "editor/listctrl/list_instances.h"
#include "editor/model/command_text.h"
#include "engine/core/log.h"
#include "platform/sys/text.h"
#include "platform/win/dialog.h"

namespace {

// Dialog ids of the character command kinds 0..39.
constexpr WORD kCharaDialogIds[kCommandKindCount] = {
    0,   207, 208, 259, 260, 261, 214, 262, 273, 263, 243, 209, 224, 258, 256, 257, 225, 245, 244, 239,
    264, 265, 215, 266, 281, 268, 232, 230, 227, 234, 213, 231, 233, 238, 240, 228, 229, 252, 279, 280,
};
// Item kind 1 uses this dialog instead of a shifted entry of the character table.
constexpr WORD kChangeFlowDialog = 217;

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// Buttons top to bottom in columns of rows buttons, the decoration in the
// corner.
platform::DialogTemplate PickerTemplate(WORD id, short cx, short cy, int rows, short top, short step,
                                        const short (&columnX)[3], const short (&columnWidth)[3]) {
    // Position p goes to column (p-1)/rows and row (p-1)%rows. For example, with 23 rows position
    // 24 is the first button of column 1, at y = top. Each button is step-1 high, which leaves a
    // one-unit gap between rows.
    platform::DialogTemplate t;
    t.id = id;
    t.caption = "コマンド";
    t.style = kDialogStyle;
    t.cx = cx;
    t.cy = cy;
    // An 8 by 8 icon placed 12 units in from the bottom-right corner.
    t.items.push_back({"STATIC", "", kIdPickerPicture, SS_ICON, static_cast<short>(cx - 12),
                       static_cast<short>(cy - 12), 8, 8});
    for (int position = 1; position < kPickerEntries; ++position) {
        int column = (position - 1) / rows, row = (position - 1) % rows;
        t.items.push_back({"BUTTON", "", PickerButtonId(position), WS_TABSTOP | BS_PUSHBUTTON, columnX[column],
                           static_cast<short>(top + row * step), columnWidth[column], static_cast<short>(step - 1)});
    }
    return t;
}

template <class Picker>
cDialog* MakePicker(const ListDialogRequest& r) {
    // The picker works on its own copy of the request's context. A missing context gives defaults,
    // and a missing owner list falls back to the anchor control.
    CmdEditContext ctx = r.context ? *static_cast<const CmdEditContext*>(r.context) : CmdEditContext{};
    if (!ctx.ownerList) ctx.ownerList = r.anchor;
    return new (std::nothrow) Picker(r.dialogId, r.parent, 1, &ctx, r.group, r.anchor, r.center);
}

}  // namespace

// Positions 1..32 give 1267..1298. Positions above 32 skip one id, so 33 gives 1300. Position 0,
// and kPickerEntries or more, give 0.
WORD PickerButtonId(int position) {
    if (position <= 0 || position >= kPickerEntries) return 0;
    return static_cast<WORD>(position <= 32 ? 1266 + position : 1267 + position);
}

// Character kinds index kCharaDialogIds directly. Item kind 1 gives 217, and other item kinds give
// the character entry at kind + kItemKindOffset. Any other flag, and any kind out of range, gives
// 0.
WORD CommandDialogId(int itemFlag, int kind) {
    if (itemFlag == 0) return kind > 0 && kind < kCommandKindCount ? kCharaDialogIds[kind] : 0;
    if (itemFlag != 1 || kind <= 0 || kind >= kItemCommandKindCount) return 0;
    return kind == 1 ? kChangeFlowDialog : kCharaDialogIds[kind + kItemKindOffset];
}

void RegisterCommandPickerTemplates() {
    // call_once lets both the constructor and InstallCommandEditor call this without registering
    // the templates twice.
    static std::once_flag once;
    std::call_once(once, [] {
        // The character picker has 23 rows per column, 12 units apart; the item picker has 15
        // rows, 18 apart.
        platform::RegisterDialogTemplate(
            PickerTemplate(kIdCommandPicker, 250, 289, 23, 7, 12, {7, 127, 247}, {116, 116, 1}));
        platform::RegisterDialogTemplate(
            PickerTemplate(kIdItemCommandPicker, 175, 291, 15, 7, 18, {7, 88, 169}, {80, 80, 4}));
    });
}

cCommandPickerBase::cCommandPickerBase(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext* ctx,
                                       cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag, int item)
    : cEdDialog(dialogId, parent, dialogKind, group, ownerCtrl, centerFlag), itemFlag(item) {
    RegisterCommandPickerTemplates();
    // Entry 0 and entries at or beyond the kind count are not enabled, so their buttons are hidden
    // at init.
    int kinds = itemFlag ? kItemCommandKindCount : kCommandKindCount;
    for (int k = 0; k < kPickerEntries; ++k) {
        CmdButtonBinding& b = table[static_cast<std::size_t>(k)];
        b.buttonId = PickerButtonId(k);
        if (k >= 1 && k < kinds) {
            b.dialogId = CommandDialogId(itemFlag, k);
            b.enabled = 1;
        }
    }
    if (ctx) context = *ctx;
    clientRequest = SIZE{0, 0};
    // Button i carries the id of table entry i+1, since entry 0 has no button.
    SizeCtrls(buttons, kPickerEntries - 1);
    for (int i = 0; i + 1 < kPickerEntries; ++i)
        buttons[static_cast<std::size_t>(i)].SetParam(table[static_cast<std::size_t>(i + 1)].buttonId);
}

void cCommandPickerBase::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    if (picture && picture->hWnd) ShowWindow(picture->hWnd, SW_HIDE);
    AddCtrls(buttons);
    // The names are indexed by kind, so button i shows the name of kind i+1.
    const KindEntry* names = itemFlag ? ItemCommandKindTable.data() : CommandKindTable.data();
    for (int i = 0; i + 1 < kPickerEntries; ++i) {
        const CmdButtonBinding& b = table[static_cast<std::size_t>(i + 1)];
        HWND button = buttons[static_cast<std::size_t>(i)].ctrl.hWnd;
        if (b.enabled)
            SetWindowTextA(button, platform::Utf8ToCp932(names[i + 1].name).c_str());
        else
            ShowWindow(button, SW_HIDE);
    }
    LoadControls();
    // An existing command goes straight to its kind's dialog; a kind byte
    // outside the table presses nothing and the picker stays.
    if (!context.isNew && context.command) {
        int kind = context.command->m_cCmdKind;
        // The sent WM_COMMAND runs OnCommand during init. That opens the kind's dialog and ends
        // the picker with its result, before ready is set.
        if (kind > 0 && kind < kPickerEntries && table[static_cast<std::size_t>(kind)].buttonId)
            SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(table[static_cast<std::size_t>(kind)].buttonId, 0), 0);
    }
    ready = 1;
}

void cCommandPickerBase::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Every command reaches the base handler first; only a press of an enabled kind's button goes
    // further.
    cDialog::OnCommand(wParam, lParam);
    auto pressed = static_cast<short>(LOWORD(wParam));
    for (int i = 0; i < kPickerEntries; ++i) {
        const CmdButtonBinding& b = table[static_cast<std::size_t>(i)];
        if (!b.buttonId || !b.dialogId || pressed != static_cast<short>(b.buttonId)) continue;
        // Without a command to edit, the picker just closes with 0.
        if (!context.command) {
            End(0);
            return;
        }
        // The item flag and kind are written before the dialog opens, so the dialog sees the
        // chosen kind.
        context.command->m_cItemCmd = static_cast<std::int8_t>(itemFlag);
        context.command->m_cCmdKind = static_cast<std::int8_t>(i);
        // running holds the dialog while it is open. The picker then ends with 1 after OK and 0
        // otherwise.
        int result = OpenCommandDialog(&running, b.dialogId, this, context, Group());
        End(result);
        return;
    }
}

LRESULT cCommandPickerBase::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // WM_CLOSE ends the picker with 0. Other messages that the default procedure did not handle
    // return 0 without a repaint. Handled messages repaint the owner list and return 1.
    LRESULT handled = DefProc(hwnd, msg, wParam, lParam);
    if (msg == WM_CLOSE)
        End(0);
    else if (!handled)
        return 0;
    OnPaint();
    return 1;
}

void cCommandPickerBase::OnPaint() {
    // Repaints the owning command list so that changes to the edited command show.
    if (parentObject)
        parentObject->RedrawList();
    else
        DebugErrBoxF("m_lpParentClass->RedrawList()できない！ m_lpParentClass->RedrawList() = %u", 0u);
}

cCommandPicker::cCommandPicker(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext* ctx,
                               cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCommandPickerBase(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag, 0) {
    // Pairs with Detach in the destructor.
    DialogClass<cCommandPicker>::Attach(this);
}

cCommandPicker::~cCommandPicker() { DialogClass<cCommandPicker>::Detach(this); }

cItemCommandPicker::cItemCommandPicker(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext* ctx,
                                       cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag)
    : cCommandPickerBase(dialogId, parent, dialogKind, ctx, group, ownerCtrl, centerFlag, 1) {
    DialogClass<cItemCommandPicker>::Attach(this);
}

cItemCommandPicker::~cItemCommandPicker() { DialogClass<cItemCommandPicker>::Detach(this); }

// Registers the templates first, so the list dialog makers can create pickers from them.
void InstallCommandEditor() {
    RegisterCommandPickerTemplates();
    RegisterListDialog(kIdCommandPicker, MakePicker<cCommandPicker>);
    RegisterListDialog(kIdItemCommandPicker, MakePicker<cItemCommandPicker>);
    // Sizes each builder table to its describer table and copies every non-null describer, leaving
    // null where a kind has none.
    auto fill = [](CmdBuilderTable& builders, const auto& describers) {
        builders.assign(describers.size(), nullptr);
        for (std::size_t k = 0; k < describers.size(); ++k)
            if (CommandDescriber d = describers[k]) builders[k] = d;
    };
    fill(CharaCmdBuilders(), CharaCommandDescribers());
    fill(ItemCmdBuilders(), ItemCommandDescribers());
    // Points the command text sources at the common variable names.
    CommandTextSourcesInUse().commonVarNames = &GValInfo;
}
