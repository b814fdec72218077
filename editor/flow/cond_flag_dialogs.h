// "ステータス条件2" (274): a character's or the system's flag has a value;
// "ステータス条件3" (275): a character is in a state.
#pragma once

#include <string>
#include <vector>

#include "editor/dialogs/ctrl_combo.h"
#include "editor/flow/cond_dialog.h"
#include "game/records/action_tables.h"

constexpr WORD kIdCondSubjectCombo = 11174;
constexpr WORD kIdCondFlagCombo = 1173;
constexpr WORD kIdCondFlagValueCombo = 1397;
constexpr WORD kIdCondTruthCombo = 1048;

class cCondStatus2Dialog : public cCondDialog {
public:
    cCondStatus2Dialog(WORD identifier, cWindow* parent, int dialogKind, const CondEditContext* ctx,
                       cWindowGroup* group, cCtrl* ownerCtrl, int center);
    ~cCondStatus2Dialog() override;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // The value list follows the chosen flag; the stored value stays and is
    // brought into the list.
    void UpdateValueList();
    // A move between a character and "システム" resets the flag and its value.
    void OnSubjectChanged();

    CtrlVector<cCtrlCombo<short>> valueCombos;
    CtrlVector<cCtrlCombo<char>> combos;
    std::vector<std::string> subjects;
    std::vector<std::string> charaFlags, systemFlags;
    std::vector<std::string> valueTexts;
    int previousSubject = 0;

private:
    // The flag of the subject (character flags 1 to 6, system flags 0 and 1).
    static const FlagEntry* Flag(int subject, int flag);
    void SetValueTexts(const FlagEntry* flag);
    void ShowValues(const FlagEntry* flag, short value);
};

class cCondStatus3Dialog : public cCondDialog {
public:
    cCondStatus3Dialog(WORD identifier, cWindow* parent, int dialogKind, const CondEditContext* ctx,
                       cWindowGroup* group, cCtrl* ownerCtrl, int center);
    ~cCondStatus3Dialog() override;

    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    CtrlVector<cCtrlCombo<char>> combos;
    std::vector<std::string> subjects;
};

void RegisterCondFlagTemplates();
