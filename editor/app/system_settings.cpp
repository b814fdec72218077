/*
 * Builds, shows and tears down the system settings property sheet and the base behaviour shared by
 * its pages. Each page's OnInitDialog binds its controls to SystemData, attaches them and loads
 * their values, with ready held at zero until setup ends. Only the first page carries the apply
 * and destroy callbacks, so ApplyAll and the after-close hook each run from one place.
 * OpenSystemSettings disables the stage editor's window group, creates the sheet into the global
 * g_sheet and restores the group when anything fails.
 */
#include "editor/app/system_settings.h"

#include <mutex>
#include <new>

#include "editor/app/stage_editor_window.h"
#include "editor/app/system_page.h"
#include "editor/database/database_window.h"
#include "editor/dialogs/editor_project.h"
#include "engine/core/log.h"
#include "game/records/project_paths.h"
#include "platform/sys/text.h"
#include "platform/win/property_sheet.h"

namespace {

// The one sheet reachable through SystemSettingsSheet; OpenSystemSettings sets it and
// CloseSystemSettings deletes it and resets it to null.
cSystemSettingsSheet* g_sheet = nullptr;

template <class Page>
cSystemPage* MakePage(WORD dialogId, cDialog* parent, cWindowGroup* group) {
    // Returns null when allocation fails, which CreatePages checks for each page.
    return new (std::nothrow) Page(dialogId, parent, group);
}

}  // namespace

// All ten page templates.
void RegisterSystemPageTemplates() {
    // Page constructors call this every time, so the flag keeps the four template groups from
    // being registered more than once, even across threads.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterGeneralPageTemplates();
        RegisterSoundPageTemplate();
        RegisterStatusPageTemplates();
        RegisterCompatPageTemplates();
    });
}

// Pages.

cSystemPage::cSystemPage(WORD dialogId, cWindow* parent, cWindowGroup* group) : cEdDialog(dialogId, parent, 2, group) {
    // Any page construction first makes sure every page template exists, so the dialog can be
    // created from its ID.
    RegisterSystemPageTemplates();
}

cSystemPage::~cSystemPage() = default;

void cSystemPage::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    // While ready is zero, OnCommand, the page-activation notice and the change check skip their
    // handlers, so the setup steps below cannot trigger UpdateEnabled or page buttons early.
    ready = 0;
    cDialog::OnInitDialog(wParam, lParam);
    // Bind fills the control lists before they are attached; a control added after Attach would
    // miss this attach pass.
    Bind();
    checks.Attach(*this);
    byteChecks.Attach(*this);
    numbers.Attach(*this);
    byteNumbers.Attach(*this);
    texts.Attach(*this);
    combos.Attach(*this);
    // UpdateEnabled runs before LoadControls and again after it, so the enabled states end up
    // matching the loaded values.
    UpdateEnabled();
    LoadControls();
    UpdateEnabled();
    ready = 1;
}

void cSystemPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The page's own button handling runs before the base class reacts to the command.
    if (ready) OnPageButton(LOWORD(wParam), HIWORD(wParam));
    // Sends PSM_CHANGED to the sheet after every command.
    cEdDialog::OnCommand(wParam, lParam);
    if (ready && GetChangedCtrlId(wParam)) UpdateEnabled();
}

LRESULT cSystemPage::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The default handling always runs first; only the PSN_APPLY branch replaces its result, with
    // the answer from onApply.
    LRESULT result = DefProc(hwnd, msg, wParam, lParam);
    if (msg == WM_NOTIFY && lParam) {
        auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->code == PSN_SETACTIVE && ready) {
            UpdateEnabled();
        } else if (hdr->code == PSN_APPLY && onApply) {
            // Only a page given onApply (the first one, in CreatePages) answers the apply notice,
            // so ApplyAll runs once per apply.
            return AnswerSheetApply(hwnd, onApply());
        }
    } else if (msg == WM_DESTROY && onDestroy) {
        onDestroy();
    }
    return result;
}

void cSystemPage::EnableItem(WORD id, bool on) {
    // A bound control is enabled through its own wrapper; an ID with no bound control falls back
    // to the raw dialog item, and an ID with neither is ignored.
    for (cCtrl* c : controls)
        if (c->id == id) {
            c->Enable(on ? 1 : 0);
            return;
        }
    if (HWND item = GetDlgItem(hWnd, id)) EnableWindow(item, on ? TRUE : FALSE);
}

bool cSystemPage::Checked(WORD id) const { return IsDlgButtonChecked(hWnd, id) == BST_CHECKED; }

void cSystemPage::SetChecked(WORD id, bool on) {
    if (HWND item = GetDlgItem(hWnd, id)) SendMessage(item, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The sheet.

cSystemSettingsSheet::cSystemSettingsSheet(cDialog* owner, cWindowGroup* group, cSystemSettingsSheet** slot)
    : cSheet(1, owner, group) {
    // The sheet registers with the window group together with the owner's slot when a group is
    // given.
    identity = this;
    if (group) group->AddSheet(this, slot);
}

cSystemSettingsSheet::~cSystemSettingsSheet() {
    // Going without the user closing it (the editor ends): no hook.
    afterClose = nullptr;
    DestroyWindow();
    // Pages are deleted after the window is gone, and each slot is nulled so Page and ApplyAll see
    // no stale pointer.
    for (cSystemPage*& page : pages_) {
        delete page;
        page = nullptr;
    }
}

bool cSystemSettingsSheet::CreatePages() {
    using Maker = cSystemPage* (*)(WORD, cDialog*, cWindowGroup*);
    static const struct {
        WORD id;
        Maker make;
    } kPages[kPageCount] = {
        {kIdSystemPage1, &MakePage<cSystemPage1>}, {kIdSystemPage2, &MakePage<cSystemPage2>},
        {kIdSystemPage3, &MakePage<cSystemPage3>}, {kIdSystemPage4, &MakePage<cSystemPage4>},
        {kIdSystemPage5, &MakePage<cSystemPage5>}, {kIdSystemPage6, &MakePage<cSystemPage6>},
        {kIdSystemPage7, &MakePage<cSystemPage7>}, {kIdSystemPage8, &MakePage<cSystemPage8>},
        {kIdSystemPage9, &MakePage<cSystemPage9>}, {kIdSystemPage10, &MakePage<cSystemPage10>},
    };
    for (int i = 0; i < kPageCount; ++i) {
        // A failed page allocation ends through MemoryErrorQuit; pages already made stay in pages_
        // for the destructor.
        pages_[i] = kPages[i].make(kPages[i].id, parentDialog, windowManager);
        if (!pages_[i]) {
            MemoryErrorQuit();
            return false;
        }
        AddPage(pages_[i]);
    }
    pages_[0]->onApply = [this] { return ApplyAll(); };
    pages_[0]->onDestroy = [this] {
        BgmManager.Stop();
        if (afterClose) {
            // The hook is moved out and cleared before it runs, so it fires at most once even if
            // destroy is seen again.
            auto hook = std::move(afterClose);
            afterClose = nullptr;
            hook();
        }
    };
    if (!Create()) return false;
    // The title is converted to CP932 because it is sent through the ANSI message.
    SendMessage(hSheet, PSM_SETTITLEA, 0, reinterpret_cast<LPARAM>(platform::Utf8ToCp932("システムの設定").c_str()));
    return true;
}

bool cSystemSettingsSheet::ApplyAll() {
    // Every page stores its values into SystemData before the file is written; a null slot is
    // skipped.
    for (cSystemPage* page : pages_)
        if (page) page->Apply();
    // While StopFlag is set, apply succeeds without writing the file.
    if (StopFlag.load()) return true;  // nothing is written while the editor stops
    if (SystemData.SaveFile(false)) return true;
    // On a failed write the stored values stay in SystemData and the sheet refuses the apply.
    ErrBox(FailedSaveText({ProjectPathTable[kPathSystem]}).c_str());
    return false;
}

// Opening from the stage editor.

bool OpenSystemSettings(cStageEditorWindow& owner, cWindowGroup& group) {
    group.Show(0);
    group.Enable(0);
    // A sheet still held from before is deleted first, without its after-close hook.
    CloseSystemSettings();
    auto* sheet = new (std::nothrow) cSystemSettingsSheet(&owner, &group, &g_sheet);
    if (!sheet) {
        MemoryErrorQuit();
        group.Show(1);
        group.Enable(1);
        return false;
    }
    // g_sheet is set before CreatePages so CloseSystemSettings can delete a sheet whose pages
    // failed.
    g_sheet = sheet;
    cStageEditorWindow* stage = &owner;
    // The hook holds a raw pointer to the stage editor window, so that window must outlive the
    // sheet.
    sheet->afterClose = [stage] { stage->OnSystemSettingsChanged(); };
    if (!sheet->CreatePages()) {
        CloseSystemSettings();
        group.Show(1);
        group.Enable(1);
        return false;
    }
    return true;
}

cSystemSettingsSheet* SystemSettingsSheet() { return g_sheet; }

void CloseSystemSettings() {
    delete g_sheet;
    g_sheet = nullptr;
}
