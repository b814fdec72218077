// The command pickers: one button per command kind; pressing one sets the
// command's kind and opens that kind's dialog, and the picker ends with the
// dialog's result. Opened on an existing command, a picker presses the
// button of the command's kind itself while it initialises and ends before
// it is ever shown. "コマンド" (205) serves character flows, its twin (216)
// the commands of items.
#pragma once

#include <array>
#include <vector>

#include "editor/dialogs/ctrl_element.h"
#include "editor/dialogs/ed_dialog.h"
#include "editor/flow/command_dialog.h"
#include "editor/flow/command_edit_context.h"

constexpr WORD kIdCommandPicker = 205;
constexpr WORD kIdItemCommandPicker = 216;
constexpr WORD kIdPickerPicture = 1006;
constexpr int kPickerEntries = 46;

struct CmdButtonBinding {
    WORD buttonId = 0;
    WORD dialogId = 0;  // 0: no dialog
    int reserved = 0;
    int enabled = 0;
};

// The button of table position 0..45: 0, then 1267..1298 and 1300..1312.
WORD PickerButtonId(int position);
// The dialog id of a command kind in the numbering of the list (item flag
// 0 character flows, 1 items); 0 for a kind without one.
WORD CommandDialogId(int itemFlag, int kind);

class cCommandPickerBase : public cEdDialog {
public:
    cCommandPickerBase(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext* context,
                       cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag, int itemFlag);
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    // Redraws the lists of the page that opened the picker.
    void OnPaint() override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    CmdEditContext context;
    int itemFlag = 0;
    std::array<CmdButtonBinding, kPickerEntries> table{};
    CtrlVector<cCtrlButton> buttons;
    // The command dialog while it runs.
    cCommandDialog* running = nullptr;
};

class cCommandPicker : public cCommandPickerBase {
public:
    cCommandPicker(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext* context, cWindowGroup* group,
                   cCtrl* ownerCtrl, int centerFlag);
    ~cCommandPicker() override;
};

class cItemCommandPicker : public cCommandPickerBase {
public:
    cItemCommandPicker(WORD dialogId, cDialog* parent, int dialogKind, const CmdEditContext* context,
                       cWindowGroup* group, cCtrl* ownerCtrl, int centerFlag);
    ~cItemCommandPicker() override;
};

// Registers the templates of both pickers (once).
void RegisterCommandPickerTemplates();

// What the command lists need from this layer: both pickers as the editing
// dialogs of the command lists, the command lines as their row texts, and
// the common variable names for those lines.
void InstallCommandEditor();
