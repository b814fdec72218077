// A command dialog for tests: one numeric edit bound to the speed of the
// command's movement part, a count of refreshes, and an opener table whose
// makers record the dialog ids asked for and make this dialog.
#pragma once

#include <mutex>
#include <vector>

#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/flow/command_openers.h"
#include "platform/win/common_controls.h"
#include "platform/win/dialog.h"

namespace flow_test {

constexpr WORD kProbeTemplate = 3000;
constexpr WORD kProbeEdit = 3001;
constexpr WORD kProbeSpin = 3002;

class cProbeDialog : public cCommandDialog {
public:
    cProbeDialog(WORD, cDialog* parent, int dialogKind, const CmdEditContext& ctx, cWindowGroup* group, cCtrl* owner,
                 int center)
        : cCommandDialog(kProbeTemplate, parent, dialogKind, ctx, group, owner, center) {
        Register();
        DialogClass<cProbeDialog>::Attach(this);
        SizeCtrls(edits, 1);
        edits[0].SetParam(kProbeEdit, &MovePart().m_nSpeed, short{0}, short{999}, kProbeSpin, short{1});
    }
    ~cProbeDialog() override { DialogClass<cProbeDialog>::Detach(this); }
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override {
        cCommandDialog::OnInitDialog(wParam, lParam);
        AddCtrls(edits);
        if (onInit) onInit(*this);
        FinishInit();
        ready = 1;
    }
    void OnValueChanged() override { ++valueChanges; }

    static void Register() {
        static std::once_flag once;
        std::call_once(once, [] {
            platform::DialogTemplate t;
            t.id = kProbeTemplate;
            t.caption = "probe";
            t.cx = 120;
            t.cy = 60;
            t.items = {{"EDIT", "", kProbeEdit, WS_TABSTOP | WS_BORDER, 7, 7, 40, 13},
                       {UPDOWN_CLASSA, "", kProbeSpin, UDS_SETBUDDYINT, 47, 7, 10, 13},
                       {"BUTTON", "OK", 1000, BS_DEFPUSHBUTTON, 7, 40, 50, 14},
                       {"BUTTON", "Cancel", 1001, BS_PUSHBUTTON, 63, 40, 50, 14}};
            platform::RegisterDialogTemplate(t);
        });
    }

    CtrlVector<cCtrlEditVal<short>> edits;
    static inline int valueChanges = 0;
    static inline std::function<void(cProbeDialog&)> onInit;
};

// The dialog ids the openers were asked for, in order.
inline std::vector<WORD>& OpenedIds() {
    static std::vector<WORD> ids;
    return ids;
}
inline cCommandDialog* ProbeMaker(WORD dialogId, cDialog* parent, const CmdEditContext& ctx, cWindowGroup* group) {
    OpenedIds().push_back(dialogId);
    return MakeCommandDialog<cProbeDialog>(dialogId, parent, ctx, group);
}

// While it lives every opener makes the probe.
class ProbeOpeners {
public:
    ProbeOpeners() : saved_(CommandOpeners()) {
        OpenedIds().clear();
        for (CommandOpener& o : CommandOpeners()) o.make = &ProbeMaker;
    }
    ~ProbeOpeners() {
        CommandOpeners() = saved_;
        cProbeDialog::onInit = nullptr;
    }

private:
    std::vector<CommandOpener> saved_;
};

}  // namespace flow_test
