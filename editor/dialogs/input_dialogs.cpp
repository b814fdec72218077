/*
 * Builds and runs the editor's small input dialogs and the wait window. RegisterInputDialogs
 * registers the three templates once. Each opener first deletes any leftover instance held in its
 * global and creates a new one; the value and text dialogs then run modally and are deleted again,
 * so at most one instance of each class lives at a time. The constructors bind the edit control to
 * the caller's variable, OnInitDialog loads it into the window, and InputCommand saves it back
 * only on OK. The wait window is modeless and stays in g_progressHolder until CloseProgressWindow
 * or the next ProgressWindow deletes it.
 */
#include "editor/dialogs/input_dialogs.h"

#include <mutex>

#include "platform/sys/text.h"
#include "platform/win/common_controls.h"
#include "platform/win/dialog.h"

namespace {

// Each holder is the live instance of its class between the new and the SafeDelete in its opener;
// ShownProgressWindow reads the third.
cValueInputDialog* g_valueHolder = nullptr;
cTextInputDialog* g_textHolder = nullptr;
cProgressWindow* g_progressHolder = nullptr;

// SetWindowTextA takes ANSI text, so the UTF-8 caption is converted to CP932 first.
void SetCaption(HWND hwnd, const std::string& utf8) { SetWindowTextA(hwnd, platform::Utf8ToCp932(utf8).c_str()); }


template <class D>
void InputCommand(D* dialog, WPARAM wParam, LPARAM lParam) {
    dialog->cDialog::OnCommand(wParam, lParam);
    if (LOWORD(wParam) == kIdEdOk) {
        // SaveControls runs only on OK, so Cancel or any other way out leaves the caller's
        // variable as it was.
        dialog->SaveControls();
        dialog->End(1);
    } else if (LOWORD(wParam) == kIdEdCancel) {
        dialog->End(0);
    }
}

}  // namespace

void RegisterInputDialogs() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Shared by the value and text dialogs; the wait window uses the same style without
        // WS_SYSMENU, so it has no system menu or close box.
        DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        platform::DialogTemplate value;
        value.id = kIdValueInputDialog;
        value.caption = "値の入力";
        value.style = style;
        value.cx = 125;
        value.cy = 75;
        // The up-down control writes its number into the edit beside it (UDS_SETBUDDYINT), and
        // ES_NUMBER lets that edit accept digits only.
        value.items = {
            {"STATIC", "", kIdInputPicture, SS_ICON, 7, 7, 20, 20},
            {"EDIT", "", kIdInputEdit, WS_TABSTOP | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL, 45, 14, 32, 14},
            {UPDOWN_CLASSA, "Spin1", kIdInputSpin, UDS_SETBUDDYINT, 77, 14, 10, 14},
            {"BUTTON", "OK", kIdEdOk, WS_TABSTOP | BS_DEFPUSHBUTTON, 7, 54, 50, 14},
            {"BUTTON", "ｷｬﾝｾﾙ", kIdEdCancel, WS_TABSTOP | BS_PUSHBUTTON, 68, 54, 50, 14},
        };
        platform::RegisterDialogTemplate(value);
        platform::DialogTemplate text;
        text.id = kIdTextInputDialog;
        text.caption = "文字列の入力";
        text.style = style;
        text.cx = 150;
        text.cy = 75;
        text.items = {
            {"STATIC", "", kIdInputPicture, SS_ICON, 7, 7, 20, 20},
            {"EDIT", "", kIdInputEdit, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 27, 14, 116, 14},
            {"BUTTON", "OK", kIdEdOk, WS_TABSTOP | BS_DEFPUSHBUTTON, 20, 54, 50, 14},
            {"BUTTON", "ｷｬﾝｾﾙ", kIdEdCancel, WS_TABSTOP | BS_PUSHBUTTON, 80, 54, 50, 14},
        };
        platform::RegisterDialogTemplate(text);
        platform::DialogTemplate wait;
        wait.id = kIdProgressWindow;
        wait.caption = "";
        wait.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
        wait.cx = 150;
        wait.cy = 55;
        wait.items = {{"STATIC", "Static", kIdProgressText, SS_CENTER, 15, 12, 120, 30}};
        platform::RegisterDialogTemplate(wait);
    });
}

// Value input.

cValueInputDialog::cValueInputDialog(cWindow* parent, cWindowGroup* group, int* target, int minimum, int maximum,
                                     const char* text, cCtrl* ownerCtrl, int centerFlag)
    : cEdDialog(kIdValueInputDialog, parent, 1, group, ownerCtrl, centerFlag) {
    // Both constructors share Bind; they differ only in placing the window by owner control and
    // center flag or at x, y.
    Bind(target, minimum, maximum, text);
}

cValueInputDialog::cValueInputDialog(cWindow* parent, cWindowGroup* group, int* target, int minimum, int maximum,
                                     const char* text, int x, int y)
    : cEdDialog(kIdValueInputDialog, parent, 1, group, x, y) {
    Bind(target, minimum, maximum, text);
}

void cValueInputDialog::Bind(int* target, int minimum, int maximum, const char* text) {
    DialogClass<cValueInputDialog>::Attach(this);
    value = target;
    caption = text ? text : "";
    SizeCtrls(edits, 1);
    // Ties the single edit to target, its range and the spin control; LoadControls in OnInitDialog
    // shows the value, and SaveControls on OK writes it back.
    edits[0].SetParam(kIdInputEdit, value, minimum, maximum, kIdInputSpin, 1);
}

cValueInputDialog::~cValueInputDialog() { DialogClass<cValueInputDialog>::Detach(this); }

void cValueInputDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    SetCaption(hWnd, caption);
    AddCtrls(edits);
    LoadControls();
    // Selecting characters 0 to 99 covers the shown number, so typing replaces it instead of
    // adding to it.
    SendDlgItemMessageA(hWnd, kIdInputEdit, EM_SETSEL, 0, 99);
    ready = 1;
}

void cValueInputDialog::OnCommand(WPARAM wParam, LPARAM lParam) { InputCommand(this, wParam, lParam); }

LRESULT cValueInputDialog::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CloseEndsDialog(this, hwnd, msg, wParam, lParam);
}

// Text input.

cTextInputDialog::cTextInputDialog(cWindow* parent, cWindowGroup* group, std::string* target, int maximumLength,
                                   int flag, const char* text, cCtrl* ownerCtrl, int centerFlag)
    : cEdDialog(kIdTextInputDialog, parent, 1, group, ownerCtrl, centerFlag) {
    DialogClass<cTextInputDialog>::Attach(this);
    this->text = target;
    caption = text ? text : "";
    SizeCtrls(edits, 1);
    // The text edit is bound to target with the length limit and flag; as in the value dialog,
    // only OK writes it back.
    edits[0].SetParam(kIdInputEdit, target, maximumLength, flag);
}

cTextInputDialog::~cTextInputDialog() { DialogClass<cTextInputDialog>::Detach(this); }

void cTextInputDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    SetCaption(hWnd, caption);
    AddCtrls(edits);
    LoadControls();
    SendDlgItemMessageA(hWnd, kIdInputEdit, EM_SETSEL, 0, 99);
    ready = 1;
}

void cTextInputDialog::OnCommand(WPARAM wParam, LPARAM lParam) { InputCommand(this, wParam, lParam); }

LRESULT cTextInputDialog::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CloseEndsDialog(this, hwnd, msg, wParam, lParam);
}

// Wait window.

cProgressWindow::cProgressWindow(cWindow* parent, cWindowGroup* group, cWindow* ownerWindow, int centerFlag)
    : cEdDialog(kIdProgressWindow, parent, 1, group, ownerWindow, centerFlag) {
    DialogClass<cProgressWindow>::Attach(this);
}

cProgressWindow::~cProgressWindow() {
    DestroyDialog();
    DialogClass<cProgressWindow>::Detach(this);
}

void cProgressWindow::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    SetCaption(hWnd, caption);
    AddCtrls(statics);
    LoadControls();
    // The static shows message, which ProgressWindow sets before the window is created.
    SetDlgItemTextA(hWnd, kIdProgressText, platform::Utf8ToCp932(message).c_str());
    ready = 1;
}

// The wait template has no OK or Cancel button, so only the base handling in InputCommand takes
// effect.
void cProgressWindow::OnCommand(WPARAM wParam, LPARAM lParam) { InputCommand(this, wParam, lParam); }

LRESULT cProgressWindow::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CloseEndsDialog(this, hwnd, msg, wParam, lParam);
}

// Openers.

int ValueInputDialog(cWindow* parent, cWindowGroup* windowManager, int* value, int minimum, int maximum,
                     const char* caption, cCtrl* ownerCtrl, int center) {
    RegisterInputDialogs();
    // Deletes any instance left from an earlier call; after DoModal the dialog is deleted again.
    SafeDelete(g_valueHolder);
    g_valueHolder = new cValueInputDialog(parent, windowManager, value, minimum, maximum, caption, ownerCtrl, center);
    INT_PTR result = g_valueHolder->DoModal(0);
    SafeDelete(g_valueHolder);
    // Only End(1) from OK in InputCommand gives 1; Cancel and closing give 0.
    return result == 1 ? 1 : 0;
}

int ValueInputDialogAt(cWindow* parent, cWindowGroup* windowManager, int* value, int minimum, int maximum,
                       const char* caption, int x, int y) {
    RegisterInputDialogs();
    SafeDelete(g_valueHolder);
    g_valueHolder = new cValueInputDialog(parent, windowManager, value, minimum, maximum, caption, x, y);
    INT_PTR result = g_valueHolder->DoModal(0);
    SafeDelete(g_valueHolder);
    return result == 1 ? 1 : 0;
}

int TextInputDialog(cWindow* parent, cWindowGroup* windowManager, std::string* text, int maximumLength, int flag,
                    const char* caption, cCtrl* ownerCtrl, int center) {
    RegisterInputDialogs();
    SafeDelete(g_textHolder);
    g_textHolder = new cTextInputDialog(parent, windowManager, text, maximumLength, flag, caption, ownerCtrl, center);
    INT_PTR result = g_textHolder->DoModal(0);
    SafeDelete(g_textHolder);
    return result == 1 ? 1 : 0;
}

void ProgressWindow(cWindow* parent, cWindowGroup* windowManager, const char* message, const char* caption,
                    cWindow* owner, int center, int waitCursor) {
    RegisterInputDialogs();
    SafeDelete(g_progressHolder);
    g_progressHolder = new cProgressWindow(parent, windowManager, owner, center);
    // Message, caption and the static control are set before CreateModeless, since OnInitDialog
    // reads them while the window is being created.
    g_progressHolder->message = message ? message : "";
    g_progressHolder->caption = caption ? caption : "";
    SizeCtrls(g_progressHolder->statics, 1);
    g_progressHolder->statics[0].SetParam(kIdProgressText);
    // The wait cursor is optional here, but CloseProgressWindow ends it in every case.
    if (waitCursor) BeginWaitCursor();
    g_progressHolder->CreateModeless(4, 1);
    // Once the window exists the text is set again; if creation failed, hWnd is null and this step
    // is skipped.
    if (g_progressHolder->hWnd)
        SetDlgItemTextA(g_progressHolder->hWnd, kIdProgressText, platform::Utf8ToCp932(g_progressHolder->message).c_str());
}

void CloseProgressWindow() {
    // Deleting the holder destroys the window through ~cProgressWindow.
    SafeDelete(g_progressHolder);
    EndWaitCursor();
}

cProgressWindow* ShownProgressWindow() { return g_progressHolder; }
