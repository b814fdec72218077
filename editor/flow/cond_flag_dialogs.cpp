/*
 * Registers and runs the two flag-style condition dialogs. Both templates come from one builder,
 * where the "ステータス条件2" variant adds a value row and moves the truth combo down. cCondStatus2Dialog
 * keeps three coupled lists: the subject decides whether the flag list holds the character flags
 * (starting at index 1) or the system's spare flags (starting at 0), and the chosen flag decides
 * the texts and offset of the value list, so a change above rebuilds the lists below it.
 * cCondStatus3Dialog only binds three fixed lists.
 */
#include "editor/flow/cond_flag_dialogs.h"

#include "platform/win/dialog.h"

namespace {

// Subject index 5 is the system; 0 to 4 are characters.
constexpr int kSystem = 5;
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

bool IsCharacter(int subject) { return subject >= 0 && subject <= 4; }

platform::DialogTemplate FlagTemplate(WORD id, const char* caption, short cx, short cy, const char* itemLabel,
                                      bool values) {
    platform::DialogTemplate t;
    t.id = id;
    t.caption = caption;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.cx = cx;
    t.cy = cy;
    t.items = {
        {"STATIC", "", kIdCondPicture, SS_ICON, 7, 7, 20, 20},
        {"COMBOBOX", "", kIdCondSubjectCombo, kList, 34, 10, 70, 14},
        {"STATIC", itemLabel, kIdStaticLabel, 0, 108, 12, 10, 10},
        {"COMBOBOX", "", kIdCondFlagCombo, kList, 120, 10, static_cast<short>(values ? 88 : 148), 14},
    };
    // The truth combo sits at y 28, or at 46 when the value row takes 28.
    short y = 28;
    if (values) {
        t.items.push_back({"STATIC", "が", kIdStaticLabel, 0, 34, 30, 10, 10});
        t.items.push_back({"COMBOBOX", "", kIdCondFlagValueCombo, kList, 46, 28, 162, 14});
        y = 46;
    }
    t.items.push_back({"COMBOBOX", "", kIdCondTruthCombo, kList, 46, y, 100, 14});
    // OK and cancel are anchored to the bottom right: for cx 215 and cy 91, OK goes to 97,70 and
    // cancel to 153,70.
    t.items.push_back({"BUTTON", "OK", kIdEdOk, WS_TABSTOP | BS_DEFPUSHBUTTON, static_cast<short>(cx - 118),
                       static_cast<short>(cy - 21), 50, 14});
    t.items.push_back({"BUTTON", "ｷｬﾝｾﾙ", kIdEdCancel, WS_TABSTOP | BS_PUSHBUTTON, static_cast<short>(cx - 62),
                       static_cast<short>(cy - 21), 50, 14});
    return t;
}

}  // namespace

void RegisterCondFlagTemplates() {
    platform::RegisterDialogTemplate(FlagTemplate(kIdCondStatus2Dialog, "ステータス条件2", 215, 91, "の", true));
    platform::RegisterDialogTemplate(FlagTemplate(kIdCondStatus3Dialog, "ステータス条件3", 275, 75, "が", false));
}

// Flags.

cCondStatus2Dialog::cCondStatus2Dialog(WORD identifier, cWindow* parent, int dialogKind, const CondEditContext* ctx,
                                       cWindowGroup* group, cCtrl* ownerCtrl, int center)
    : cCondDialog(identifier, parent, dialogKind, ctx, group, ownerCtrl, center) {
    DialogClass<cCondStatus2Dialog>::Attach(this);
    cCond& c = Cond();
    // A new condition starts on flag 1, the first character flag.
    if (context.isNew) c.m_cLeftItem = 1;
    BuildSubjectList(subjects, context.Subjects(), 1);
    // Entry 0 of the character table is skipped, so list item 0 is flag 1; the flag combo's offset
    // of 1 below relies on this.
    for (std::size_t i = 1; i < CharaFlagTable.size(); ++i) charaFlags.push_back(Cp932Text(CharaFlagTable[i].name));
    for (const FlagEntry& f : SpareFlagTable) systemFlags.push_back(Cp932Text(f.name));
    int subject = c.m_cLeftWho;
    // Flag gives null for a stored index outside its table; the value list is then empty with
    // offset 0.
    const FlagEntry* flag = Flag(subject, c.m_cLeftItem);
    SetValueTexts(flag);
    SizeCtrls(combos, 3);
    combos[0].SetParam(kIdCondSubjectCombo, Byte(c.m_cLeftWho), &subjects, 0);
    // Combo item i stands for flag i + offset: offset 0 for the system's flags, 1 for a
    // character's.
    combos[1].SetParam(kIdCondFlagCombo, Byte(c.m_cLeftItem), subject == kSystem ? &systemFlags : &charaFlags,
                       subject == kSystem ? 0 : 1);
    combos[2].SetParam(kIdCondTruthCombo, Byte(c.m_cCompare), &Cp932Table(CompareNames), 0);
    SizeCtrls(valueCombos, 1);
    // The value combo's offset is the flag's min, so a stored value v is item v - min; e.g. min -1
    // and value 0 select item 1.
    valueCombos[0].SetParam(kIdCondFlagValueCombo, &c.m_nLeftVarNo, &valueTexts, flag ? flag->min : 0);
    // Remembered so OnSubjectChanged can tell whether a change crosses between a character and the
    // system.
    previousSubject = subject;
}

cCondStatus2Dialog::~cCondStatus2Dialog() { DialogClass<cCondStatus2Dialog>::Detach(this); }

// Subject 5 indexes the spare table from 0; any other subject indexes the character table from 1;
// outside those ranges the result is null.
const FlagEntry* cCondStatus2Dialog::Flag(int subject, int flag) {
    if (subject == kSystem)
        return flag >= 0 && flag < static_cast<int>(SpareFlagTable.size()) ? &SpareFlagTable[static_cast<std::size_t>(flag)]
                                                                            : nullptr;
    return flag >= 1 && flag < static_cast<int>(CharaFlagTable.size()) ? &CharaFlagTable[static_cast<std::size_t>(flag)]
                                                                       : nullptr;
}

void cCondStatus2Dialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cCondDialog::OnInitDialog(wParam, lParam);
    AddCtrls(valueCombos);
    AddCtrls(combos);
    LoadControls();
    // After loading, the value list is rebuilt for the loaded flag before ready is set.
    UpdateValueList();
    ready = 1;
}

void cCondStatus2Dialog::SetValueTexts(const FlagEntry* flag) {
    valueTexts.clear();
    if (flag)
        for (const std::string& s : flag->valueNames) valueTexts.push_back(Cp932Text(s));
}

void cCondStatus2Dialog::ShowValues(const FlagEntry* flag, short value) {
    cCtrlCombo<short>& values = valueCombos[0].ctrl;
    SetValueTexts(flag);
    // The offset is set before the items and the selection, so the value maps to item value - min
    // of the new flag.
    values.offset = flag ? flag->min : 0;
    values.SetItems(&valueTexts);
    values.SelectData(value);
    values.Adjust();
}

void cCondStatus2Dialog::UpdateValueList() {
    // The subject and flag are read from the controls, not the condition, because the condition
    // changes only on OK.
    const FlagEntry* flag = Flag(combos[0].ctrl.GetValue(), combos[1].ctrl.GetValue());
    ShowValues(flag, valueCombos[0].ctrl.GetValue());
}

void cCondStatus2Dialog::OnSubjectChanged() {
    if (!ready) return;
    int subject = combos[0].ctrl.GetValue();
    bool wasCharacter = IsCharacter(previousSubject), isCharacter = IsCharacter(subject);
    previousSubject = subject;
    // Moving between two characters keeps the flag list, as they share one table; e.g. 0 to 3
    // returns here, while 2 to 5 rebuilds.
    if (wasCharacter == isCharacter) return;
    cCtrlCombo<char>& flags = combos[1].ctrl;
    char first = isCharacter ? 1 : 0;
    flags.offset = first;
    flags.SetItems(isCharacter ? &charaFlags : &systemFlags);
    flags.SelectData(first);
    const FlagEntry* flag = Flag(isCharacter ? 0 : kSystem, first);
    // After a rebuild the value starts at the new flag's firstValue, or 0 without a flag.
    ShowValues(flag, static_cast<short>(flag ? flag->firstValue : 0));
}

void cCondStatus2Dialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    cDialog::OnCommand(wParam, lParam);
    if (EndOnOkCancel(wParam)) return;
    WORD item = LOWORD(wParam);
    // Commands from the flag and subject combos rebuild the lists here and skip the base change
    // rule.
    if (item == kIdCondFlagCombo) return UpdateValueList();
    if (item == kIdCondSubjectCombo) return OnSubjectChanged();
    RunChangeRule(wParam);
}

// States.

cCondStatus3Dialog::cCondStatus3Dialog(WORD identifier, cWindow* parent, int dialogKind, const CondEditContext* ctx,
                                       cWindowGroup* group, cCtrl* ownerCtrl, int center)
    : cCondDialog(identifier, parent, dialogKind, ctx, group, ownerCtrl, center) {
    DialogClass<cCondStatus3Dialog>::Attach(this);
    cCond& c = Cond();
    // The subject, state and negation lists all use offset 0, and there is no OnCommand override,
    // so the base handles OK, cancel and the change rule.
    BuildSubjectList(subjects, context.Subjects(), 0);
    SizeCtrls(combos, 3);
    combos[0].SetParam(kIdCondSubjectCombo, Byte(c.m_cLeftWho), &subjects, 0);
    combos[1].SetParam(kIdCondFlagCombo, Byte(c.m_cLeftItem), &Cp932Table(CharaStateNames), 0);
    combos[2].SetParam(kIdCondTruthCombo, Byte(c.m_cCompare), &Cp932Table(StateNegationNames), 0);
}

cCondStatus3Dialog::~cCondStatus3Dialog() { DialogClass<cCondStatus3Dialog>::Detach(this); }

void cCondStatus3Dialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cCondDialog::OnInitDialog(wParam, lParam);
    AddCtrls(combos);
    LoadControls();
    ready = 1;
}
