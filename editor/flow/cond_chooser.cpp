/*
 * Implements the condition chooser: seven buttons, one per condition kind, each tied through
 * kKinds to its kind's dialog id and a factory. Pressing a button writes the kind into the
 * context's condition and runs that kind's dialog modally; the chooser ends with the dialog's
 * result. When the list opens it on an existing condition, OnInitDialog sends itself the click of
 * the stored kind's button, so the chooser ends before it is ever shown.
 */
#include "editor/flow/cond_chooser.h"

#include <new>

#include "editor/flow/cond_distance_dialog.h"
#include "editor/flow/cond_flag_dialogs.h"
#include "editor/flow/cond_status_dialog.h"
#include "editor/flow/cond_var_dialogs.h"
#include "engine/core/log.h"

namespace {

// Button i gets the id kFirstButton + i, which must match the button column of kKinds (1267 to
// 1273) for OnCommand to find the kind.
constexpr WORD kFirstButton = 1267;
// The seventh button, for "距離条件", which OnInitDialog may disable.
constexpr WORD kDistanceButton = 1273;

using KindMaker = cCondDialog* (*)(cCondChooser& chooser, WORD dialogId, cCtrl* owner);

// One instance per kind dialog; it hands over the chooser's own context copy, so the kind dialog
// edits the same condition the chooser points at. std::nothrow yields nullptr on failure, which
// OpenCondDialog handles.
template <class D>
cCondDialog* Make(cCondChooser& chooser, WORD dialogId, cCtrl* owner) {
    return new (std::nothrow) D(dialogId, &chooser, 1, &chooser.context, chooser.Group(), owner, 1);
}

// Entry 0 is empty; entries 1 to 7 are the kinds.
struct KindBinding {
    WORD button;
    WORD dialog;
    KindMaker make;
};
// Indexed directly by kind, so a stored kind needs no offset; entry 0 keeps kind 0 without a
// button, dialog or factory.
const KindBinding kKinds[kCondKindMax + 1] = {
    {0, 0, nullptr},
    {1267, kIdCondCommonVarDialog, &Make<cCondCommonVarDialog>},
    {1268, kIdCondStageVarDialog, &Make<cCondStageVarDialog>},
    {1269, kIdCondCharaVarDialog, &Make<cCondCharaVarDialog>},
    {1270, kIdCondStatusDialog, &Make<cCondStatusDialog>},
    {1271, kIdCondStatus2Dialog, &Make<cCondStatus2Dialog>},
    {1272, kIdCondStatus3Dialog, &Make<cCondStatus3Dialog>},
    {1273, kIdCondDistanceDialog, &Make<cCondDistanceDialog>},
};

}  // namespace

// Kind 0 and any kind outside 1 to 7 give 0, which callers read as no dialog.
WORD CondChooserButton(int kind) { return kind >= 1 && kind <= kCondKindMax ? kKinds[kind].button : 0; }
WORD CondKindDialogId(int kind) { return kind >= 1 && kind <= kCondKindMax ? kKinds[kind].dialog : 0; }

cCondChooser::cCondChooser(WORD identifier, cWindow* parent, int dialogKind, CondEditContext* ctx,
                           cWindowGroup* group, cCtrl* ownerCtrl, int center)
    : cEdDialog(identifier, parent, dialogKind, group, ownerCtrl, center) {
    RegisterCondTemplates();
    DialogClass<cCondChooser>::Attach(this);
    if (ctx) context = *ctx;
    // Without a condition from the list, the chooser and its kind dialogs work on scratch_, and
    // nothing of the list changes.
    if (!context.condition) context.condition = &scratch_;
    SizeCtrls(buttons, kCondKindMax);
    for (int i = 0; i < kCondKindMax; ++i) buttons[static_cast<std::size_t>(i)].SetParam(kFirstButton + i);
}

cCondChooser::~cCondChooser() {
    SafeDelete(kindDialog);
    DialogClass<cCondChooser>::Detach(this);
}

void cCondChooser::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    if (picture) picture->Show(SW_HIDE);
    AddCtrls(buttons);
    for (int i = 0; i < kCondKindMax; ++i)
        buttons[static_cast<std::size_t>(i)].ctrl.SetText(Cp932Text(CondKindNames[i + 1]));
    // Distance stays offered when allowDistance is set or the object kind is 1 (characters);
    // otherwise its button is greyed.
    if (context.allowDistance == 0 && context.objectKind != 1) EnableCtrl(buttons, kDistanceButton, 0);
    LoadControls();
    // SendMessage runs OnCommand synchronously, so the kind dialog opens and closes and End is
    // called while still inside initialisation, before ready is set and before the chooser
    // appears.
    if (context.isNew == 0) {
        WORD button = CondChooserButton(context.condition->m_cKind);
        // A stored kind without a dialog opens nothing.
        if (button)
            SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hWnd, button)));
        else
            End(0);
    }
    ready = 1;
}

void cCondChooser::OnCommand(WPARAM wParam, LPARAM lParam) {
    cDialog::OnCommand(wParam, lParam);
    WORD item = LOWORD(wParam);
    // Linear search of the kind table by button id; a command from any other control matches
    // nothing and is ignored.
    for (int kind = 1; kind <= kCondKindMax; ++kind) {
        if (kKinds[kind].button != item) continue;
        // The kind is written before the kind dialog runs, so it stays changed even if that dialog
        // is cancelled.
        context.condition->m_cKind = static_cast<std::int8_t>(kind);
        End(OpenCondDialog(kind));
        return;
    }
}

int cCondChooser::OpenCondDialog(int kind) {
    if (kind < 1 || kind > kCondKindMax || !kKinds[kind].make) return 0;
    if (context.sheet == kCondSheetNone) return 0;
    // Drops a kind dialog left over from an earlier run before making the new one.
    SafeDelete(kindDialog);
    kindDialog = kKinds[kind].make(*this, kKinds[kind].dialog, context.ownerList);
    if (!kindDialog) {
        MemoryErrorQuit();
        return 0;
    }
    INT_PTR result = kindDialog->DoModal(0);
    SafeDelete(kindDialog);
    // Any end code other than 1, including the close box, counts as cancel.
    return result == 1 ? 1 : 0;
}

LRESULT cCondChooser::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CondDialogMessage(*this, hwnd, msg, wParam, lParam);
}

// Repaints go to the list page that owns the chooser; without a parent object only a debug box
// appears.
void cCondChooser::OnPaint() {
    if (parentObject)
        parentObject->RedrawList();
    else
        DebugErrBoxF("m_lpParentClass->RedrawList()できない！ m_lpParentClass->RedrawList() = %u", 0u);
}
