// The base of the editor's dialogs and pages: OK (1000) stores every bound
// control and ends the dialog, cancel (1001, which Escape presses) ends it
// without storing; a change of a bound control's value stores the controls at
// once; after every command the parent window gets WM_USER+104.
#pragma once

#include <cstdio>
#include <vector>

#include "editor/dialogs/change_binding.h"
#include "editor/dialogs/ctrl_element.h"
#include "editor/dialogs/text_utils.h"
#include "engine/window/dialog.h"

constexpr WORD kIdEdOk = 1000;
constexpr WORD kIdEdCancel = 1001;
// Sent to the parent window after every command of a page: wParam is the
// page's window.
constexpr UINT WM_ED_PAGE_CHANGED = WM_USER + 104;

class cEdDialog : public cDialog {
public:
    cEdDialog(WORD identifier, cWindow* parent, int dialogKind, cWindowGroup* group) {
        cancelButton = kIdEdCancel;
        Setup(identifier, parent, dialogKind, group);
    }
    // At a screen position.
    cEdDialog(WORD identifier, cWindow* parent, int dialogKind, cWindowGroup* group, int x, int y) {
        savedX = x;
        savedY = y;
        cancelButton = kIdEdCancel;
        Setup(identifier, parent, dialogKind, group);
    }
    // Over an owner window, centred on it when center is set.
    cEdDialog(WORD identifier, cWindow* parent, int dialogKind, cWindowGroup* group, cWindow* ownerWindow,
              int centerFlag) {
        owner = ownerWindow;
        center = centerFlag;
        cancelButton = kIdEdCancel;
        Setup(identifier, parent, dialogKind, group);
    }
    // Over an owner control, centred on it when center is set.
    cEdDialog(WORD identifier, cWindow* parent, int dialogKind, cWindowGroup* group, cCtrl* ownerCtrl,
              int centerFlag) {
        anchor = ownerCtrl;
        center = centerFlag;
        cancelButton = kIdEdCancel;
        Setup(identifier, parent, dialogKind, group);
    }

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The item id of a registered control whose value the command changes
    // (button BN_CLICKED, numeric or text edit EN_UPDATE, any command of a
    // check box, radio button or slider, combo box CBN_SELCHANGE); 0 if none.
    WORD GetChangedCtrlId(WPARAM wParam) const;

    // Stores the registered controls but the lists after a value change;
    // pages with a list also store their edit buffer into it.
    virtual void StoreChangedValues();
    // The page's own commands, between the routing and the store.
    virtual void OnPageCommand(WPARAM, LPARAM) {}
    // 1 to store the controls whenever one of them changes.
    int storeOnChange = 0;
};

// A sheet page's answer to PSN_APPLY once the sheet applied: the sheet
// stays open when that failed. TRUE (the notice is handled).
LRESULT AnswerSheetApply(HWND page, bool applied);

// A dialog's messages: the base handling first; closing the window ends
// the dialog with 0.
template <class D>
LRESULT CloseEndsDialog(D* dialog, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT handled = dialog->DefProc(hwnd, msg, wParam, lParam);
    if (msg == WM_CLOSE) {
        dialog->End(0);
        return 1;
    }
    return handled;
}

// Previous/next stepping over the records of a page, entry 0 never shown:
// the controls are stored into the edit buffer, the buffer into the current
// record, the index moves with wrap-around over 1 .. count - 1, the page is
// bound to the new record and reloaded, and the label shows "No.%d".
// Page needs BindRecord() and RunChangeHandlers().
template <class Page, class Record>
void StepRecord(Record*& current, int& index, int step, Page& page, std::vector<Record>& records, Record& editBuffer,
                HWND label) {
    if (records.size() < 2) return;
    page.SaveControls();
    VectorAt(records, index) = editBuffer;
    index = AddWrap(index, step, 1, static_cast<int>(records.size()) - 1);
    current = &VectorAt(records, index);
    page.BindRecord();
    page.LoadControls();
    page.RunChangeHandlers();
    if (label) {
        char text[32];
        std::snprintf(text, sizeof text, "No.%d", index);
        SetWindowTextA(label, text);
    }
    page.OnPaint();
}
