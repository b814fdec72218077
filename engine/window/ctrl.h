// Bound controls: a control of a dialog tied to the data it shows.
#pragma once

#include <string>

#include "platform/win/window_core.h"

class cDialog;

class cCtrl {
public:
    // Kinds of bound controls.
    enum Kind {
        kStatic = 0, kButton = 1, kNumEdit = 2, kTextEdit = 3, kPicture = 4, kCheck = 5, kRadio = 6,
        kCombo = 7, kList = 8, kSpin = 9, kSlider = 10, kScroll = 11
    };

    cCtrl() = default;
    cCtrl(const cCtrl&) = delete;
    cCtrl& operator=(const cCtrl&) = delete;
    virtual ~cCtrl() = default;

    virtual void Enable(int flag) { EnableWindow(hWnd, flag ? TRUE : FALSE); }
    virtual void DataToCtrl() {}
    virtual void CtrlToData() {}
    virtual void OnChange() {}
    virtual int OnNotify(WPARAM, LPARAM) { return 0; }
    virtual int OnScroll(WPARAM, LPARAM) { return 0; }
    virtual void Redraw() {}
    virtual void OnCommit() {}
    virtual void OnRedrawOff() {}
    virtual void OnKeyDown(int, LPARAM, int) {}

    void Init(cDialog* owner, WORD item);
    void UpdatePos();
    void SetSize(int width, int height);
    void SetWindowText(const char* text);
    // Moves the control window to x, y in the dialog, keeping its size.
    void Move(int x, int y);
    void RemoveStyle(DWORD bits);
    // 1 when the screen point lies in the control's window, edges included.
    int ContainsPoint(const POINT& screen) const;
    void Show(int show);
    int HasStyle(DWORD bits) const;
    int IsEnabled() const;
    // The window text, at most 1023 bytes.
    void GetText(std::string* text) const;
    void SetText(const std::string& text);
    void AppendText(const char* text);
    void AppendTextF(const char* format, ...) __attribute__((format(printf, 2, 3)));

    HWND hWnd = nullptr;
    cDialog* dialog = nullptr;
    HWND hDlg = nullptr;
    int kind = kStatic;
    WORD id = 0;
    POINT screenPos;
    POINT dialogPos;
    std::string tooltip;
};

struct CtrlTextParam {
    WORD id = 0;
    std::string* text = nullptr;
    int maxLength = 0;
    int maxLineLength = 0;
    int maxLines = 0;
    int countChars = 0;
    int extra[4] = {};
};

// A push button: found, enabled and shown by its id; its click is a change.
class cCtrlButton : public cCtrl {
public:
    struct Param {
        WORD id = 0;
    };
    cCtrlButton() { kind = kButton; }
    static void SetParam(Param& p, WORD item) { p.id = item; }
    void Attach(cDialog* owner, const Param& p) { Init(owner, p.id); }
};

class cCtrlText : public cCtrl {
public:
    using Param = CtrlTextParam;
    cCtrlText() { kind = kTextEdit; }
    void Init(cDialog* owner, const CtrlTextParam& param);
    void Attach(cDialog* owner, const CtrlTextParam& param) { Init(owner, param); }
    // At most n characters (n double-byte ones with the flag) on one line.
    static void SetParam(CtrlTextParam& p, WORD item, std::string* text, int n, int doubleByte);
    // Shows the text as the control's own change and runs the edit rules.
    void SetString(const std::string& value);
    // The item's text, at most the size limit (with the flag: n double-byte
    // characters) and never past the 5120-byte buffer.
    void GetString(std::string& value) const;
    void DataToCtrl() override;
    void CtrlToData() override;
    // The edit rules, on EN_UPDATE.
    void OnChange() override;
    // Bytes read from the control, the terminating NUL included.
    int ReadCount() const { return countChars ? 2 * maxLength - 1 : maxLength; }

    std::string* text = nullptr;
    int maxLength = 4096;
    int countChars = 0;
    int maxLineLength = 1024;
    int maxLines = 32;
    int setByProgram = 0;
    std::string previous;
    DWORD selStart = 0, selEnd = 0;
    int extra[4] = {};
    int busy = 0;

private:
    // Puts the bound string in the control as a change by the program.
    void Show();
    int Length(const std::string& s) const;

    // What the control showed after the bound string was put in, and that
    // string: a value cut for the control is kept when the user left it.
    std::string shown_;
    std::string shownFrom_;
};

struct CtrlScrollParam {
    WORD id = 0;
    HWND target = nullptr;
    int bar = 0;
    int extra = 0;
    int min = 0;
    int max = 0;
    int page = 0;
    int redraw = 0;
};

class cCtrlScroll : public cCtrl {
public:
    cCtrlScroll() { kind = kScroll; }
    void Init(cDialog* owner, const CtrlScrollParam& param);
    // Moves the bar by delta (the bar keeps to its range); the position it
    // then reports.
    int Scroll(int delta);

    HWND target = nullptr;
    int bar = 0;
    int extra = 0;
    int min = 0, max = 0, page = 0, redraw = 0;
    WNDPROC savedProc = nullptr;

private:
    static LRESULT SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};
