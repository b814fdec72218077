/*
 * Builds the "キー条件" dialog template and runs the dialog that edits one cEdKeyCond in place. The
 * dialog has a key-state combo for each key, the shortest and longest press times, the front/back
 * swap, the "1～∞" flag and the judgement type. The time edits, the checks and the logic combo bind
 * directly to the record. Key states go through the keys array, because the record's key vector
 * may be shorter than kKeyCount. OnInitDialog loads the controls and applies TimeRangeRule before
 * setting ready; after that, each control change applies the rule again, and OK saves the bound
 * fields and copies keys back into the vector.
 */
#include "editor/flow/key_cond_dialog.h"

#include "editor/flow/cond_dialog.h"
#include "game/records/action_tables.h"
#include "platform/win/common_controls.h"
#include "platform/win/dialog.h"

using namespace key_cond;

// Entry i is the combo for key i, in the order of KeyNames and keys. The IDs are not ascending, so
// it is this order that decides which key a combo edits.
const WORD key_cond::kKeyCombos[kKeyCount] = {1089, 1091, 1092, 1093, 1094, 1095, 1096, 1097, 1098, 1107,
                                              1090, 1099, 1100, 1101, 1102, 1103, 1104, 1105, 1106};

namespace {

// Upper bound of both press-time edits; TimeRangeRule also uses it as the top of the longest
// time's range.
constexpr short kTimeLimit = 999;

}  // namespace

void RegisterKeyCondTemplate() {
    const DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    platform::DialogTemplate t;
    t.id = kIdKeyCondDialog;
    t.caption = "キー条件";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.cx = 271;
    t.cy = 271;
    t.items = {
        {"BUTTON", "OK", kIdEdOk, WS_TABSTOP | BS_DEFPUSHBUTTON, 158, 250, 50, 14},
        {"BUTTON", "ｷｬﾝｾﾙ", kIdEdCancel, WS_TABSTOP | BS_PUSHBUTTON, 214, 250, 50, 14},
        {"STATIC", "", kIdCondPicture, SS_ICON, 7, 7, 20, 20},
        {"BUTTON", "キー", kIdStaticLabel, BS_GROUPBOX, 7, 30, 257, 140},
    };
    // Direction keys on the left, action keys on the right; the long label
    // of the action neutral key takes two lines.
    for (int k = 0; k < kKeyCount; ++k) {
        bool action = k >= 10;
        // The left column takes keys 0..9 at rows 0..9. In the right column key 10 sits at row 0
        // and keys 11..18 at rows 2..9; row 1 is skipped because key 10's label is 20 high.
        // Example: k = 11 gives row 2 and y = 66.
        int row = action ? (k == 10 ? 0 : k - 9) : k;
        short x = action ? 154 : 14;
        short labelWidth = action ? 76 : 96;
        short y = static_cast<short>(42 + row * 12);
        short labelHeight = k == 10 ? 20 : 10;
        t.items.push_back({"STATIC", KeyNames[k], kIdStaticLabel, 0, x, static_cast<short>(y + 2), labelWidth, labelHeight});
        // Each combo sits 2 units right of its label: x 112 in the left column (14 + 96 + 2) and
        // 232 in the right (154 + 76 + 2).
        t.items.push_back({"COMBOBOX", "", kKeyCombos[k], list, static_cast<short>(x + labelWidth + 2), y, 32, 14});
    }
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    t.items.push_back({"BUTTON", "「→」を「前」、「←」を「後ろ」に置き換える", kFrontBack, WS_TABSTOP | BS_AUTOCHECKBOX, 14,
                       176, 220, 10});
    t.items.push_back({"STATIC", "「押」の入力時間(1/60s)", kIdStaticLabel, 0, 14, 194, 104, 10});
    t.items.push_back({"EDIT", "", kTimeMin, edit, 120, 192, 28, 14});
    t.items.push_back({UPDOWN_CLASSA, "", kTimeMinSpin, UDS_SETBUDDYINT, 148, 192, 10, 14});
    t.items.push_back({"STATIC", "～", kIdStaticLabel, 0, 161, 194, 10, 10});
    t.items.push_back({"EDIT", "", kTimeMax, edit, 172, 192, 28, 14});
    t.items.push_back({UPDOWN_CLASSA, "", kTimeMaxSpin, UDS_SETBUDDYINT, 200, 192, 10, 14});
    t.items.push_back({"BUTTON", "1～∞", kAnyTime, WS_TABSTOP | BS_AUTOCHECKBOX, 216, 194, 44, 10});
    t.items.push_back({"STATIC", "判定タイプ", kIdStaticLabel, 0, 14, 214, 50, 10});
    t.items.push_back({"COMBOBOX", "", kLogic, list, 66, 212, 130, 14});
    t.items.push_back({"STATIC", "※「離」は「1～∞」で固定される", kIdStaticLabel, 0, 14, 232, 150, 10});
    platform::RegisterDialogTemplate(t);
}

cKeyCondDialog::cKeyCondDialog(WORD identifier, cWindow* parent, int dialogKind, KeyCondEditContext* ctx,
                               cWindowGroup* group, cCtrl* ownerCtrl, int center)
    : cEdDialog(identifier, parent, dialogKind, group, ownerCtrl, center) {
    RegisterCondTemplates();
    DialogClass<cKeyCondDialog>::Attach(this);
    if (ctx) context = *ctx;
    // With no record from the caller, the dialog edits scratch_, so every later use of
    // context.keyCond has a record.
    if (!context.keyCond) context.keyCond = &scratch_;
    cEdKeyCond& k = *context.keyCond;
    // Keys past the end of the record's vector read as 0 in keys.
    for (int i = 0; i < kKeyCount; ++i)
        keys[i] = i < static_cast<int>(k.m_vcKey.size()) ? static_cast<char>(k.m_vcKey[static_cast<std::size_t>(i)]) : 0;
    SizeCtrls(edits, 2);
    edits[0].SetParam(kTimeMin, &k.m_nTimeMin, 1, kTimeLimit, kTimeMinSpin, 1);
    edits[1].SetParam(kTimeMax, &k.m_nTimeMax, 1, kTimeLimit, kTimeMaxSpin, 1);
    SizeCtrls(checks, 2);
    checks[0].SetParam(kFrontBack, Byte(k.m_cFrontBack));
    checks[1].SetParam(kAnyTime, Byte(k.m_cTimeOpen));
    // One combo for each key, plus the logic combo at index kKeyCount.
    SizeCtrls(combos, kKeyCount + 1);
    for (int i = 0; i < kKeyCount; ++i)
        combos[static_cast<std::size_t>(i)].SetParam(kKeyCombos[i], &keys[i], &Cp932Table(KeyStateNames), 0);
    combos[kKeyCount].SetParam(kLogic, Byte(k.m_cKeyLogic), &Cp932Table(KeyLogicNames), 0);
}

cKeyCondDialog::~cKeyCondDialog() { DialogClass<cKeyCondDialog>::Detach(this); }

void cKeyCondDialog::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cDialog::OnInitDialog(wParam, lParam);
    if (picture) picture->Show(SW_HIDE);
    AddCtrls(edits);
    AddCtrls(checks);
    AddCtrls(combos);
    // LoadControls runs before TimeRangeRule so the rule parses the record's shortest time. ready
    // is set last, so OnCommand does not apply the rule while the controls are still being filled.
    LoadControls();
    TimeRangeRule();
    ready = 1;
}

void cKeyCondDialog::TimeRangeRule() {
    cCtrlEditVal<short>& shortest = edits[0].ctrl;
    cCtrlEditVal<short>& longest = edits[1].ctrl;
    // The shortest edit's text is parsed, clamped to its own range, and becomes the floor of the
    // longest's range. Example: a shortest of 30 gives a longest range of 30..999; a shortest
    // showing 0 is clamped to 1.
    short from = Clamp<short>(shortest.Parse(), shortest.minimum, shortest.maximum);
    longest.SetRange(from, kTimeLimit);
    longest.OnChange();
    // A checked "1～∞" disables both time edits; unchecked, they are enabled.
    int open = checks[1].ctrl.GetCheck() ? 0 : 1;
    shortest.Enable(open);
    longest.Enable(open);
}

void cKeyCondDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    cDialog::OnCommand(wParam, lParam);
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kIdEdOk) {
        // SaveControls writes the bound times, checks and logic into the record before the keys
        // are copied.
        SaveControls();
        std::vector<std::uint8_t>& stored = context.keyCond->m_vcKey;
        // A vector shorter than kKeyCount is padded with zeros; any entries past kKeyCount are
        // left as they were.
        if (stored.size() < kKeyCount) stored.resize(kKeyCount, 0);
        for (int i = 0; i < kKeyCount; ++i) stored[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(keys[i]);
        End(1);
        return;
    }
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kIdEdCancel) {
        // Cancel ends with 0 and runs neither SaveControls nor the key copy.
        End(0);
        return;
    }
    // Every other control change after initialisation applies the rule again, so the longest
    // time's floor follows the shortest.
    if (ready && GetChangedCtrlId(wParam)) TimeRangeRule();
}

LRESULT cKeyCondDialog::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // All messages are handed to CondDialogMessage.
    return CondDialogMessage(*this, hwnd, msg, wParam, lParam);
}
