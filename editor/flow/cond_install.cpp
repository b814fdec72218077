/*
 * Registers the condition dialog templates and gives the list control its condition editors.
 * RegisterCondTemplates builds the chooser's template here and calls the other dialogs' template
 * registrars, all under a once flag. InstallCondEditors runs it first. It then registers factories
 * that build the chooser and the key-condition dialog from a list request. Last, it sets a
 * describer that writes a condition row's text through CondText, using the subjects that
 * SubjectsOfCondList picks for the row's list.
 */
#include "editor/flow/cond_install.h"

#include <mutex>
#include <new>

#include "editor/dialogs/editor_project.h"
#include "editor/flow/cond_chooser.h"
#include "editor/flow/cond_distance_dialog.h"
#include "editor/flow/cond_flag_dialogs.h"
#include "editor/flow/cond_status_dialog.h"
#include "editor/flow/cond_var_dialogs.h"
#include "editor/flow/key_cond_dialog.h"
#include "editor/listctrl/list_instances.h"
#include "platform/win/dialog.h"

namespace {

// Lays out an icon at the top left and one push button per condition kind, 21 units apart from y
// 8, with ids from CondChooserButton counted from 1; the third button (i 2) sits at y 50 with id
// CondChooserButton(3).
void RegisterChooserTemplate() {
    platform::DialogTemplate t;
    t.id = kIdCondChooser;
    t.caption = "条件";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.cx = 121;
    t.cy = 161;
    t.items = {{"STATIC", "", 1006, SS_ICON, 7, 7, 20, 20}};
    for (int i = 0; i < kCondKindMax; ++i)
        t.items.push_back({"BUTTON", "", CondChooserButton(i + 1), WS_TABSTOP | BS_PUSHBUTTON, 30,
                           static_cast<short>(8 + i * 21), 84, 16});
    platform::RegisterDialogTemplate(t);
}

}  // namespace

void RegisterCondTemplates() {
    static std::once_flag once;
    // call_once keeps repeated or concurrent calls from registering any template twice.
    std::call_once(once, [] {
        RegisterChooserTemplate();
        RegisterCondVarTemplates();
        RegisterCondStatusTemplate();
        RegisterCondFlagTemplates();
        RegisterCondDistanceTemplate();
        RegisterKeyCondTemplate();
    });
}

CondSubjects SubjectsOfCondList(int listNumber) {
    switch (listNumber) {
        case 16:  // block page
        case 23:  // item page
            return CondSubjects::kPlayer;
        case 17:  // "フローの操作"
        case 18:  // character page
        case 20:  // flow page
            return CondSubjects::kSelf;
        // Any other list number names no subject.
        default:
            return CondSubjects::kNone;
    }
}

void InstallCondEditors() {
    RegisterCondTemplates();
    RegisterListDialog(kIdCondChooser, [](const ListDialogRequest& r) -> cDialog* {
        // nothrow new turns an allocation failure into a null dialog rather than an exception; the
        // request's context is cast without a check, so for this id it must point to a
        // CondEditContext.
        return new (std::nothrow) cCondChooser(r.dialogId, r.parent, 1, static_cast<CondEditContext*>(r.context),
                                               r.group, r.anchor, r.center);
    });
    // Same pattern for the key-condition dialog, whose context must be a KeyCondEditContext.
    RegisterListDialog(kIdKeyCondDialog, [](const ListDialogRequest& r) -> cDialog* {
        return new (std::nothrow) cKeyCondDialog(r.dialogId, r.parent, 1, static_cast<KeyCondEditContext*>(r.context),
                                                 r.group, r.anchor, r.center);
    });
    // Rows are described with the global variable info, the current stage's variable info and the
    // subjects of the row's list.
    SetCondDescriber([](std::string& text, const cCond& cond, int listNumber) {
        CondText(text, 0, cond, CondTextSource{&GValInfo, &CurrentStage.m_vValInfo, SubjectsOfCondList(listNumber)});
    });
}
