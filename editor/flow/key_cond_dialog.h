// "キー条件" (204): the 19 keys of a flow's key condition, the press times
// and the judgement type.
#pragma once

#include <vector>

#include "editor/dialogs/ctrl_check.h"
#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/dialogs/ed_dialog.h"
#include "game/records/flow.h"

constexpr WORD kIdKeyCondDialog = 204;

namespace key_cond {
enum : WORD {
    kTimeMin = 1038, kTimeMinSpin = 1039, kTimeMax = 1109, kTimeMaxSpin = 1110, kFrontBack = 1108, kAnyTime = 1111,
    kLogic = 1112
};
// The combo of each key, by key index.
extern const WORD kKeyCombos[kKeyCount];
}  // namespace key_cond

// What the key-condition list hands to the dialog.
struct KeyCondEditContext {
    cEdKeyCond* keyCond = nullptr;  // the list's element, edited in place
    int isNew = 0;                  // not read
};

class cKeyCondDialog : public cEdDialog {
public:
    cKeyCondDialog(WORD identifier, cWindow* parent, int dialogKind, KeyCondEditContext* ctx, cWindowGroup* group,
                   cCtrl* ownerCtrl, int center);
    ~cKeyCondDialog() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // The longest press time starts at the shortest; "1～∞" disables both.
    void TimeRangeRule();

    KeyCondEditContext context;
    // The keys as the combos edit them: a key the record lacks reads "--";
    // OK writes all 19 and keeps any further entries.
    char keys[kKeyCount] = {};
    CtrlVector<cCtrlEditVal<short>> edits;
    CtrlVector<cCtrlCheck<char>> checks;
    CtrlVector<cCtrlCombo<char>> combos;

private:
    cEdKeyCond scratch_;
};

void RegisterKeyCondTemplate();
