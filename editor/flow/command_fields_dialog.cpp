/*
 * Sets up and runs the command dialogs that bind fields of several widths. Init registers each
 * control vector, finishes loading, calls the subclass hook and only then marks the dialog ready.
 * Each command first goes through OK handling, where AcceptOk can refuse and keep the dialog open.
 * Next come the subclass's own items, the sound preview and the value-changed refresh. Small
 * helpers find controls by item id and read or set their state, and the Bind helpers attach the
 * parallel flag, time, animation and sound fields of the edited command.
 */
#include "editor/flow/command_fields_dialog.h"

#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/numbered_names.h"
#include "platform/sys/text.h"

// The order of the AddCtrls calls fixes the registration order. ready is set last, so OnCommand
// ignores the notifications sent while the controls are being filled.
void cCmdFieldsDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cCommandDialog::OnInitDialog(wParam, lParam);
    AddCtrls(checks);
    AddCtrls(intChecks);
    AddCtrls(edits8);
    AddCtrls(edits16);
    AddCtrls(edits32);
    AddCtrls(editsF);
    AddCtrls(combos8);
    AddCtrls(combos16);
    AddCtrls(combos32);
    AddCtrls(texts);
    AddCtrls(buttons);
    FinishInit();
    AfterLoad();
    ready = 1;
}

void cCmdFieldsDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    WORD item = LOWORD(wParam), code = HIWORD(wParam);
    // A refused OK goes only to the plain dialog handler, so nothing is written and the dialog
    // stays open.
    if (item == kIdEdOk && !AcceptOk()) {
        cDialog::OnCommand(wParam, lParam);
        return;
    }
    // OK and cancel both end through cCommandDialog. AfterOk runs only after OK, once the controls
    // have been written.
    if (item == kIdEdOk || item == kIdEdCancel) {
        cCommandDialog::OnCommand(wParam, lParam);
        if (item == kIdEdOk) AfterOk();
        return;
    }
    cDialog::OnCommand(wParam, lParam);
    if (!ready) return;
    // A subclass item that returns true skips both the sound preview and the refresh.
    if (OnItemCommand(item, code)) return;
    // A new sound choice is previewed only when the dialog bound kIdCmdSound among its 16-bit
    // combos.
    if (item == kIdCmdSound && code == CBN_SELCHANGE) {
        for (auto& e : combos16)
            if (e.ctrl.id == kIdCmdSound) PreviewSound(hWnd, combos16, kIdCmdSound);
    }
    if (GetChangedCtrlId(wParam)) OnValueChanged();
}

// A linear scan of the registered controls that skips null entries; a missing id gives null rather
// than a report.
cCtrl* cCmdFieldsDialog::Ctrl(WORD id) const {
    for (cCtrl* c : controls)
        if (c && c->id == id) return c;
    return nullptr;
}

void cCmdFieldsDialog::Enable(WORD id, int flag) {
    if (cCtrl* c = Ctrl(id)) c->Enable(flag);
}

void cCmdFieldsDialog::Enable(std::initializer_list<WORD> ids, int flag) {
    for (WORD id : ids) Enable(id, flag);
}

// Works on the window directly, so it can also hide items that no control vector binds.
void cCmdFieldsDialog::Show(WORD id, int show) {
    if (HWND item = GetDlgItem(hWnd, id)) ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

int cCmdFieldsDialog::Checked(WORD id) const { return IsDlgButtonChecked(hWnd, id) == BST_CHECKED ? 1 : 0; }

void cCmdFieldsDialog::SetChecked(WORD id, int checked) {
    CheckDlgButton(hWnd, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

// CB_GETCURSEL gives -1 when nothing is selected, the same value as for a missing item.
int cCmdFieldsDialog::Choice(WORD id) const {
    HWND item = GetDlgItem(hWnd, id);
    return item ? static_cast<int>(SendMessage(item, CB_GETCURSEL, 0, 0)) : -1;
}

// Time is kept in 1..9999 and the clone factor in -500..500, both stepping by 1 through their spin
// buttons.
void cCmdFieldsDialog::BindParallelAndTime() {
    cEdCmd& cmd = Command();
    Bind(checks, kIdCmdParallel, ByteField(cmd.m_cParallel));
    Bind(edits16, kIdCmdTime, &cmd.m_nTime, short{1}, short{9999}, kIdCmdTimeSpin, short{1});
    Bind(edits16, kIdCmdTimeClone, &cmd.m_nTimeClone, short{-500}, short{500}, kIdCmdTimeCloneSpin, short{1});
}

// The no-change string is converted once, on the first call, but the numbered list is rebuilt from
// the project's animations on every bind.
void cCmdFieldsDialog::BindAnimeList() {
    static const std::string noChange = platform::Utf8ToCp932("なし（変更しない）");
    MakeNumberedNameList(animeNames, Database.m_vAnime, noChange.c_str(), 0, 2, 0);
    Bind(combos16, kIdCmdAnime, &Command().m_nAnime, &animeNames, 0);
}

// Binds the sound combo over the project's sounds and, next to it, the off-screen check box over
// the command's byte field.
void cCmdFieldsDialog::BindSoundList() {
    static const std::string none = platform::Utf8ToCp932("なし");
    MakeNumberedNameList(soundNames, Database.m_vSound, none.c_str(), 0, 2, 0);
    Bind(combos16, kIdCmdSound, &Command().m_nSound, &soundNames, 0);
    Bind(checks, kIdCmdSoundOnScreen, ByteField(Command().m_cSoundOnScreen));
}
