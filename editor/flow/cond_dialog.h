// The condition dialogs' shared parts: the context a condition list hands to
// the chooser and on to the kind dialog, the dialog ids, and the base of the
// seven kind dialogs.
#pragma once

#include <string>
#include <vector>

#include "editor/dialogs/ctrl_combo.h"
#include "editor/dialogs/ctrl_element.h"
#include "editor/dialogs/ed_dialog.h"
#include "editor/model/cond_text.h"
#include "game/records/action_tables.h"
#include "game/records/cond.h"
#include "game/records/stage_data.h"

constexpr WORD kIdCondChooser = 170;
constexpr WORD kIdCondCommonVarDialog = 196;
constexpr WORD kIdCondStageVarDialog = 197;
constexpr WORD kIdCondCharaVarDialog = 218;
constexpr WORD kIdCondStatusDialog = 269;
constexpr WORD kIdCondStatus2Dialog = 274;
constexpr WORD kIdCondStatus3Dialog = 275;
constexpr WORD kIdCondDistanceDialog = 219;
constexpr WORD kIdCondPicture = 1075;

// What a condition list hands to the chooser; copied into every dialog.
struct CondEditContext {
    cCond* condition = nullptr;  // the list's element, edited in place
    int isNew = 0;               // 1 right after the list inserted it
    int allowDistance = 0;       // non-zero offers "距離条件" whatever the object kind
    int sheet = kCondSheetNone;  // CondSheet of the data sheet the list is on
    int itemFlowEdit = 0;        // item sheet: a command of the item's flow is being edited
    int objectKind = 0;          // the stage editor's object kind: 0 blocks, 1 characters, 2 items
    cCtrl* ownerList = nullptr;  // the condition list the kind dialogs are placed over
    int* stageModified = nullptr;  // set to 1 when a stage variable is renamed

    CondSubjects Subjects() const { return SubjectsOfSheet(sheet, itemFlowEdit); }
};

// An int8 field as the char the byte controls bind.
inline char* Byte(std::int8_t& field) { return reinterpret_cast<char*>(&field); }

// The label id of template statics.
constexpr WORD kIdStaticLabel = 0xFFFF;

// The messages of the condition dialogs: the base handling first; the close
// box ends the dialog with 0; after each handled message the dialog paints.
template <class D>
LRESULT CondDialogMessage(D& dialog, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT handled = dialog.DefProc(hwnd, msg, wParam, lParam);
    if (msg == WM_CLOSE) {
        dialog.End(0);
        return 1;
    }
    if (!handled) return 0;
    dialog.OnPaint();
    return 1;
}

// Registers the templates of the chooser, the seven kind dialogs and the
// key-condition dialog (once).
void RegisterCondTemplates();

// The common part of the seven kind dialogs: OK (1000) stores every bound
// control and ends with 1, cancel (1001) and the close box end with 0; once
// initialised, a value change of a bound control runs OnValueChanged.
class cCondDialog : public cEdDialog {
public:
    cCondDialog(WORD identifier, cWindow* parent, int dialogKind, const CondEditContext* ctx, cWindowGroup* group,
                cCtrl* ownerCtrl, int center);

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    virtual void OnValueChanged() {}

    cCond& Cond() { return *context.condition; }

    CondEditContext context;

protected:
    // OK and cancel; true when the command ended the dialog.
    bool EndOnOkCancel(WPARAM wParam);
    // The value-change rule of the base.
    void RunChangeRule(WPARAM wParam);
    // Renames a common (scope 0) or stage (scope 1) variable through
    // "変数名の入力" placed on the button; number 0 only beeps. On OK the
    // numbered list is rebuilt and given to the combo, a stage rename marks
    // the stage modified, and a common rename with saveCommon writes the
    // common variable names at once (a failed write is reported). True on OK.
    bool RenameVariable(int scope, int number, cCtrl* button, cCtrlCombo<short>* combo,
                        std::vector<std::string>& numbered, bool saveCommon);

private:
    cCond scratch_;
};

// The status descriptor of a character (subjects 0..4) or of the system
// (subject 5); an item outside its table gives the table's first entry.
const StatusEntry& StatusEntryOf(int subject, int item);
// The names of the character's 17 statuses (system 0) or of the system's 5.
std::vector<std::string> StatusNames(bool system);

// The names behind a variable scope: 0 the project's common variables, 1 the
// open stage's.
std::vector<cEdValInfo>& VariableNames(int scope);
