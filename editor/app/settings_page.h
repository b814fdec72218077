// The base of the pages of the stage editor's settings sheets: after every
// command of a built page that changed a bound control the page's enable
// rules run, and the sheet hears of the change (PSM_CHANGED), which enables
// its apply button; the rules run again whenever the page is shown.
#pragma once

#include "editor/listctrl/list_owner.h"
#include "platform/win/dialog.h"

class cSettingsPage : public cListDialog {
public:
    cSettingsPage(WORD dialogId, cWindow* parent, cWindowGroup* group) : cListDialog(dialogId, parent, 2, group) {}

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    // Enabled and shown states of the page's controls, from what they show.
    virtual void UpdateEnables() {}

protected:
    // The page's own reaction to a command once it is built (before the
    // enable rules run).
    virtual void OnBuiltCommand(WPARAM, LPARAM) {}
    // PSN_APPLY: true when the page answers it, with the answer
    // (PSNRET_NOERROR, or PSNRET_INVALID_NOCHANGEPAGE to keep the sheet open).
    virtual bool OnApplyNotice(LONG_PTR&) { return false; }
    // The page's window goes.
    virtual void OnPageDestroyed() {}
};

// The template of a sheet page of the given size, its items to come.
platform::DialogTemplate SheetPageTemplate(WORD id, const char* caption, short cx, short cy);
