// Page "1" of the character data sheet: the inheritance source, name,
// operation, force, character ID, appearance conditions, facing, clones and
// start offsets, with a 32 x 32 preview. As the first page it commits the
// record and runs the after-edit work (record_page.h).
#pragma once

#include <string>
#include <vector>

#include "editor/database/record_page.h"
#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_edit_val.h"
#include "editor/flow/cond_dialog.h"
#include "editor/listctrl/ctrl_list.h"
#include "engine/window/ctrl_picture.h"

class cCharaPage1 : public cRecordPage<cEdChara> {
public:
    static constexpr WORD kDialog = 140;
    static constexpr int kIndex = 0;
    enum : WORD {
        kName = 1002, kOffsetX = 1040, kCondInsert = 1041, kCondEdit = 1042, kCondDelete = 1043, kConds = 1044,
        kOffsetXSpin = 1045, kCloneX = 1046, kCloneXSpin = 1047, kOffsetY = 1048, kOffsetYSpin = 1049,
        kCloneY = 1050, kOnce = 1051, kFacing = 1052, kFlipX = 1053, kCloneYSpin = 1054, kFlipY = 1055,
        kCondType = 1255, kControl = 1256, kPlayerNo = 1257, kClones = 1259, kClonesSpin = 1260, kForce = 1261,
        kForceSpin = 1262, kCharaId = 1263, kCharaIdSpin = 1264, kInheritKind = 1268, kInheritEntry = 1269,
        kPreview = 1060,
    };
    // The list's own insert commands (accelerator Ctrl+I, menu "新規挿入").
    static constexpr WORD kAccelInsert = 40033, kMenuInsert = 40042;

    cCharaPage1(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdChara>* sheet);
    ~cCharaPage1() override;

    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void EnableInheritGroup(int i) override;
    void RefreshInheritChecks() override;
    void UpdateOperationGroups() override;
    void OnPaint() override;
    void DrawPreview();

    // Edits the selected condition (isNew 0) or a just-inserted one in the
    // condition chooser; its result.
    int EditCondition(int isNew);

    CtrlVector<cCtrlCombo<char>> bytes;      // 1268, 1256, 1257, 1255
    CtrlVector<cCtrlCombo<short>> entries;   // 1269
    CtrlVector<cCtrlEditVal<char>> smallNumbers;  // 1261, 1263, 1259
    CtrlVector<cCtrlEditVal<short>> offsets;      // 1040, 1046, 1048, 1050
    CtrlVector<cCtrlCheck<char>> checks;          // 1051, 1052, 1053, 1055
    CtrlVector<cCtrlText> texts;                  // 1002
    cCtrlList<cCond> conds;
    cCtrlPicture preview;
    CondEditContext condContext;

protected:
    void AttachControls() override;
    void OnRecordCommand(WPARAM wParam, LPARAM lParam) override;
    void AfterStep() override;
    int Operation() const override;
    void OnPageDestroy() override;
    void OnRecordLoaded() override;

private:
    void OnInheritPaletteChanged();
    void OnInheritEntryChanged();
    void OnOperationChanged();
    // The numbered names of the palette the working record inherits from.
    void FillPaletteNameList();
    bool ComboEnabled(WORD id) const;
    void InsertCondition();

    std::vector<std::string> paletteNames_;
};

void RegisterCharaPage1Template();
