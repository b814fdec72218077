// The small dialogs every editor window uses: one integer ("値の入力"), one
// short text ("文字列の入力"), and the modeless wait window. Each opener owns
// the single live instance of its class. Captions and messages are UTF-8.
#pragma once

#include <string>

#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/dialogs/ed_dialog.h"

constexpr WORD kIdValueInputDialog = 101;
constexpr WORD kIdTextInputDialog = 102;
constexpr WORD kIdProgressWindow = 132;
constexpr WORD kIdInputEdit = 1003;
constexpr WORD kIdInputSpin = 1011;
constexpr WORD kIdInputPicture = 1075;
constexpr WORD kIdProgressText = 1017;

// Registers the three templates (once; the openers call it).
void RegisterInputDialogs();

class cValueInputDialog : public cEdDialog {
public:
    cValueInputDialog(cWindow* parent, cWindowGroup* group, int* target, int minimum, int maximum,
                      const char* caption, cCtrl* ownerCtrl, int centerFlag);
    cValueInputDialog(cWindow* parent, cWindowGroup* group, int* target, int minimum, int maximum,
                      const char* caption, int x, int y);
    ~cValueInputDialog() override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    int* value = nullptr;
    std::string caption;
    CtrlVector<cCtrlEditVal<int>> edits;

private:
    void Bind(int* target, int minimum, int maximum, const char* text);
};

class cTextInputDialog : public cEdDialog {
public:
    cTextInputDialog(cWindow* parent, cWindowGroup* group, std::string* target, int maximumLength, int flag,
                     const char* caption, cCtrl* ownerCtrl, int centerFlag);
    ~cTextInputDialog() override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    std::string* text = nullptr;
    std::string caption;
    CtrlVector<cCtrlText> edits;
};

class cProgressWindow : public cEdDialog {
public:
    cProgressWindow(cWindow* parent, cWindowGroup* group, cWindow* ownerWindow, int centerFlag);
    // Ends the modeless window; the window manager's windows come back.
    ~cProgressWindow() override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    std::string message;
    std::string caption;
    CtrlVector<cCtrlStatic> statics;
};

// 1 when the user pressed "OK" (the value written back, kept to
// minimum..maximum), 0 when cancelled or closed (the value untouched).
int ValueInputDialog(cWindow* parent, cWindowGroup* windowManager, int* value, int minimum, int maximum,
                     const char* caption, cCtrl* ownerCtrl, int center);
int ValueInputDialogAt(cWindow* parent, cWindowGroup* windowManager, int* value, int minimum, int maximum,
                       const char* caption, int x, int y);
// 1 on "OK" with the text written back, 0 otherwise.
int TextInputDialog(cWindow* parent, cWindowGroup* windowManager, std::string* text, int maximumLength, int flag,
                    const char* caption, cCtrl* ownerCtrl, int center);
// Shows the wait window (replacing one already shown); the window manager's
// windows are disabled while it is shown.
void ProgressWindow(cWindow* parent, cWindowGroup* windowManager, const char* message, const char* caption,
                    cWindow* owner, int center, int waitCursor);
// Closes the wait window, if any, and shows the arrow cursor.
void CloseProgressWindow();
// The wait window shown, or null.
cProgressWindow* ShownProgressWindow();
