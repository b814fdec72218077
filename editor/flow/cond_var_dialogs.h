// The variable condition dialogs: a common variable (196), a stage variable
// (197) or one of the character's eight variables (218) compared with a
// number. The first two rename their variable through "_".
#pragma once

#include <string>
#include <vector>

#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/flow/cond_dialog.h"

// Ids shared by VarTemplate and cCondVarDialog; only the variable combo's id differs by scope,
// while the value, spin, compare and rename ids are the same in all three dialogs.
constexpr WORD kIdCondCommonVarCombo = 1045;
constexpr WORD kIdCondStageVarCombo = 1049;
constexpr WORD kIdCondCharaVarCombo = 1429;
constexpr WORD kIdCondRenameButton = 1050;
constexpr WORD kIdCondValueEdit = 1046;
constexpr WORD kIdCondValueSpin = 1047;
constexpr WORD kIdCondCompareCombo = 1048;

// Base of the three variable dialogs; the scope each subclass passes decides the combo's id and
// names and whether the rename button exists.
class cCondVarDialog : public cCondDialog {
public:
    // scope: 0 common, 1 stage, -1 character variables.
    cCondVarDialog(WORD identifier, cWindow* parent, int dialogKind, const CondEditContext* ctx, cWindowGroup* group,
                   cCtrl* ownerCtrl, int center, int scope);

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // Read again in OnCommand, so that only common and stage dialogs handle the rename button.
    int scope = 0;
    CtrlVector<cCtrlEditVal<int>> edits;
    CtrlVector<cCtrlCombo<short>> varCombos;
    CtrlVector<cCtrlCombo<char>> compareCombos;
    // Empty for character scope; otherwise holds the one rename button.
    CtrlVector<cCtrlButton> buttons;
    // Names shown by the common or stage combo and handed to RenameVariable; left empty for
    // character scope.
    std::vector<std::string> numberedNames;
};

// The subclasses add nothing but a fixed scope and their dialog class registration.
class cCondCommonVarDialog : public cCondVarDialog {
public:
    cCondCommonVarDialog(WORD identifier, cWindow* parent, int dialogKind, const CondEditContext* ctx,
                         cWindowGroup* group, cCtrl* ownerCtrl, int center);
    ~cCondCommonVarDialog() override;
};

class cCondStageVarDialog : public cCondVarDialog {
public:
    cCondStageVarDialog(WORD identifier, cWindow* parent, int dialogKind, const CondEditContext* ctx,
                        cWindowGroup* group, cCtrl* ownerCtrl, int center);
    ~cCondStageVarDialog() override;
};

class cCondCharaVarDialog : public cCondVarDialog {
public:
    cCondCharaVarDialog(WORD identifier, cWindow* parent, int dialogKind, const CondEditContext* ctx,
                        cWindowGroup* group, cCtrl* ownerCtrl, int center);
    ~cCondCharaVarDialog() override;
};

void RegisterCondVarTemplates();
