/*
 * Builds and runs page 1 of the character sheet. It covers the inheritance palette and entry,
 * name, control kind, force, character ID, appearance conditions, facing, clone count and start
 * offsets, with a small preview. The constructor binds each control to the sheet's working record
 * and registers reactions. The inheritance palette combo decides which "継承→" boxes and groups are
 * enabled, and the control combo enables the computer-only groups. Conditions are edited through
 * the registered chooser. Their copy buffer is loaded from the shared buffer at WM_INITDIALOG and
 * stored back when the page is destroyed.
 */
#include "editor/database/chara_page1.h"

#include <mutex>

#include "editor/database/chara_inherit_groups.h"
#include "editor/database/chara_preview.h"
#include "editor/database/record_data_sheets.h"
#include "editor/database/record_page_items.h"
#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/numbered_names.h"
#include "editor/listctrl/list_instances.h"
#include "game/records/palette_data.h"

namespace {

constexpr int kCondList = 18;
// The nine "継承→" box ids of this page. When the palette kind becomes non-zero, every one of them
// is enabled again.
constexpr WORD kChecks[] = {1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032};
// This groups index gets extra handling: EnableInheritGroup keeps its controls disabled in modes 0
// and 3, and the palette reaction checks it again.
constexpr int kControlGroup = 1;

const char* const kInheritKindsAll[] = {"継承しない", "コモンパレット", "ステージパレット", ""};
const char* const kInheritKindsCommon[] = {"継承しない", "コモンパレット", ""};
const char* const kInheritKindsNone[] = {"継承しない", ""};
const char* const kControls[] = {"プレイヤー", "コンピューター", ""};
const char* const kPlayerNumbers[] = {"1", ""};
const char* const kCondTypes[] = {"全ての条件が真なら成立", "1つ以上の条件が真なら成立", ""};

// Mode 0 offers all three palette kinds and mode 1 drops the stage palette. Any other mode offers
// only "継承しない". The kinds keep the same order, so the stored index means the same kind in every
// mode.
const char* const* InheritKinds(int mode) {
    if (mode == 0) return kInheritKindsAll;
    if (mode == 1) return kInheritKindsCommon;
    return kInheritKindsNone;
}

}  // namespace

void RegisterCharaPage1Template() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace page_items;
        using P = cCharaPage1;
        platform::DialogTemplate t = RecordPageTemplate(P::kDialog, "1", 401, 381, 7, 361);
        auto& it = t.items;
        it.push_back(Group("継承", 7, 7, 387, 44));
        it.push_back(Label("継承パレット", 14, 20, 56));
        it.push_back(Combo(P::kInheritKind, 72, 18, 90));
        it.push_back(Label("継承データ", 170, 20, 50));
        it.push_back(Combo(P::kInheritEntry, 222, 18, 150));
        it.push_back(Group("基本", 7, 55, 387, 78));
        it.push_back(Check("継承→", 1024, 14, 68, 34));
        it.push_back(Label("キャラ名", 50, 68, 40));
        it.push_back(Edit(P::kName, 92, 66, 120));
        it.push_back(Check("継承→", 1025, 14, 84, 34));
        it.push_back(Label("操作", 50, 84, 40));
        it.push_back(Combo(P::kControl, 92, 82, 80));
        it.push_back(Label("プレイヤー番号", 180, 84, 56));
        it.push_back(Combo(P::kPlayerNo, 238, 82, 40));
        it.push_back(Check("継承→", 1026, 14, 100, 34));
        AddNumber(t, "勢力", P::kForce, P::kForceSpin, 50, 98, 42, 30);
        it.push_back(Check("継承→", 1027, 14, 116, 34));
        AddNumber(t, "キャラID", P::kCharaId, P::kCharaIdSpin, 50, 114, 42, 30);
        it.push_back(Picture(P::kPreview, 340, 66, 22, 22));
        it.push_back(Group("出現", 7, 137, 387, 218));
        it.push_back(Check("継承→", 1028, 14, 150, 34));
        it.push_back(Label("出現条件", 50, 150, 40));
        it.push_back(List(P::kConds, 50, 162, 290, 76, true));
        it.push_back(Button("挿入", P::kCondInsert, 344, 162, 40));
        it.push_back(Button("編集", P::kCondEdit, 344, 180, 40));
        it.push_back(Button("削除", P::kCondDelete, 344, 198, 40));
        it.push_back(Label("判定タイプ", 50, 244, 44));
        it.push_back(Combo(P::kCondType, 96, 242, 140));
        it.push_back(Check("一度条件が成立すると、以後無条件で成立", P::kOnce, 50, 258, 200));
        it.push_back(Check("継承→", 1029, 14, 274, 34));
        it.push_back(Check("右向き", P::kFacing, 50, 274, 60));
        it.push_back(Check("継承→", 1030, 14, 290, 34));
        AddNumber(t, "分身数", P::kClones, P::kClonesSpin, 50, 288, 42, 30);
        it.push_back(Check("継承→", 1031, 14, 308, 34));
        AddNumber(t, "初期位置のズレX(dot)", P::kOffsetX, P::kOffsetXSpin, 50, 306, 84, 34);
        AddNumber(t, "＋分身値×", P::kCloneX, P::kCloneXSpin, 182, 306, 44, 34);
        it.push_back(Check("右向き配置なら反転", P::kFlipX, 276, 308, 100));
        it.push_back(Check("継承→", 1032, 14, 326, 34));
        AddNumber(t, "初期位置のズレY(dot)", P::kOffsetY, P::kOffsetYSpin, 50, 324, 84, 34);
        AddNumber(t, "＋分身値×", P::kCloneY, P::kCloneYSpin, 182, 324, 44, 34);
        it.push_back(Check("右向き配置なら反転", P::kFlipY, 276, 326, 100));
        platform::RegisterDialogTemplate(t);
    });
}

cCharaPage1::cCharaPage1(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdChara>* sheet)
    : cRecordPage(dialogId, parent, group, sheet, kIndex) {
    RegisterCharaPage1Template();
    DialogClass<cCharaPage1>::Attach(this);
    // Only page-1 groups are added, in table order, so the groups indices here follow the order of
    // the page-1 entries in the table.
    for (const CharaInheritGroup& g : CHARA_INHERIT_GROUPS)
        if (g.page == 1) AddGroup(g.check, g.flag, g.Controls(), g.op);
    BindInheritChecks(work.m_bbInherit);
    React(cCtrl::kCombo, kInheritKind, [this] { OnInheritPaletteChanged(); });
    React(cCtrl::kCombo, kInheritEntry, [this] { OnInheritEntryChanged(); });
    React(cCtrl::kCombo, kControl, [this] { OnOperationChanged(); });
    React(cCtrl::kCheck, kFacing, [this] { DrawPreview(); });
    React(cCtrl::kNumEdit, kClones, [] {});
    // The default flow goes into the working record, never into the record
    // shown: a cancelled sheet leaves the palette as it was.
    EnsureFlow(work);

    const int mode = Mode();
    SizeCtrls(bytes, 4);
    // The byte fields are bound through char pointers with a combo offset of 0. The stored value
    // is the item index, so 1 is the common palette and 2 is the stage palette.
    bytes[0].SetParam(kInheritKind, reinterpret_cast<char*>(&work.m_cInheritPalette), Cp932Items(InheritKinds(mode)), 0);
    bytes[1].SetParam(kControl, reinterpret_cast<char*>(&work.m_cControl), Cp932Items(kControls), 0);
    bytes[2].SetParam(kPlayerNo, reinterpret_cast<char*>(&work.m_cPlayerNo), Cp932Items(kPlayerNumbers), 0);
    bytes[3].SetParam(kCondType, reinterpret_cast<char*>(&work.m_cCondType), Cp932Items(kCondTypes), 0);
    SizeCtrls(entries, 1);
    entries[0].SetParam(kInheritEntry, &work.m_nInheritNo, &paletteNames_, 1);
    SizeCtrls(smallNumbers, 3);
    smallNumbers[0].SetParam(kForce, reinterpret_cast<char*>(&work.m_cForce), char{0}, char{7}, kForceSpin, char{1});
    smallNumbers[1].SetParam(kCharaId, reinterpret_cast<char*>(&work.m_cCharaId), char{0}, char{99}, kCharaIdSpin,
                             char{1});
    smallNumbers[2].SetParam(kClones, reinterpret_cast<char*>(&work.m_cClones), char{0}, char{32}, kClonesSpin,
                             char{1});
    SizeCtrls(offsets, 4);
    offsets[0].SetParam(kOffsetX, &work.m_nOffsetX, short{-640}, short{640}, kOffsetXSpin, short{1});
    offsets[1].SetParam(kCloneX, &work.m_nOffsetXPerClone, short{-640}, short{640}, kCloneXSpin, short{1});
    offsets[2].SetParam(kOffsetY, &work.m_nOffsetY, short{-640}, short{640}, kOffsetYSpin, short{1});
    offsets[3].SetParam(kCloneY, &work.m_nOffsetYPerClone, short{-640}, short{640}, kCloneYSpin, short{1});
    SizeCtrls(checks, 4);
    checks[0].SetParam(kOnce, reinterpret_cast<char*>(&work.m_cCondOnce));
    checks[1].SetParam(kFacing, reinterpret_cast<char*>(&work.m_cFacingRight));
    checks[2].SetParam(kFlipX, reinterpret_cast<char*>(&work.m_cFlipX));
    checks[3].SetParam(kFlipY, reinterpret_cast<char*>(&work.m_cFlipY));
    SizeCtrls(texts, 1);
    texts[0].SetParam(kName, &work.m_strName, 20, 1);
    SetInstanceDesc(conds, kCondList, nullptr, &work.m_vCond, nullptr);
    condContext.sheet = kCondSheetChara;
    condContext.allowDistance = 0;
    // Without a sheet, the chooser context keeps its defaults for the object kind and the
    // stage-modified flag.
    if (sheet) {
        condContext.objectKind = sheet->Target().layer;
        condContext.stageModified = sheet->Target().stageModifiedFlag;
    }
    FillPaletteNameList();
}

cCharaPage1::~cCharaPage1() { DialogClass<cCharaPage1>::Detach(this); }

void cCharaPage1::OnRecordLoaded() { FillPaletteNameList(); }

void cCharaPage1::FillPaletteNameList() {
    const cStageData* stage = Sheet() ? Sheet()->Target().stage : nullptr;
    // Kind 1 lists the common palette's characters. Kind 2 lists the stage's characters when the
    // sheet has a stage. Any other case returns and leaves the previous names and the combo
    // untouched.
    if (work.m_cInheritPalette == 1)
        MakeNumberedNames(paletteNames_, CommonPalette.m_vChara);
    else if (work.m_cInheritPalette == 2 && stage)
        MakeNumberedNames(paletteNames_, stage->m_vPaletteChara);
    else
        return;
    // Before the window and the entry combo exist, only the name list is rebuilt.
    if (hWnd && entries[0].ctrl.hWnd) entries[0].ctrl.SetItems(&paletteNames_);
}

void cCharaPage1::AttachControls() {
    AddList(conds);
    SetupInstanceCommands(conds, kCondList);
    AddCtrls(bytes);
    AddCtrls(entries);
    AddCtrls(smallNumbers);
    AddCtrls(offsets);
    AddCtrls(checks);
    AddCtrls(texts);
    cCtrlPicture::Param p;
    cCtrlPicture::SetParam(p, kPreview, 32, 32, -1, -1);
    AddCtrl(preview, p);
    // Selects and loads condition row 0 once the list is attached.
    conds.SetSel(0, 1);
    // Player number: one player only.
    if (HWND item = GetDlgItem(hWnd, kPlayerNo)) ShowWindow(item, SW_HIDE);
    EnableItem(kPlayerNo, false);
    // In modes 2 and 3 the inheritance source cannot be changed from this page.
    if (Mode() == 2 || Mode() == 3) {
        EnableItem(kInheritKind, false);
        EnableItem(kInheritEntry, false);
    }
}

bool cCharaPage1::ComboEnabled(WORD id) const {
    // Returns false while the page has no window, so reactions that run before the page exists do
    // nothing.
    HWND item = hWnd ? GetDlgItem(hWnd, id) : nullptr;
    return item && IsWindowEnabled(item);
}

int cCharaPage1::Operation() const {
    // Reads the combo while it exists, so an unsaved change already counts. Without the combo, the
    // stored byte is used.
    if (bytes[1].ctrl.hWnd) return static_cast<int>(bytes[1].ctrl.GetValue());
    return work.m_cControl;
}

void cCharaPage1::EnableInheritGroup(int i) {
    cRecordPageBase::EnableInheritGroup(i);
    // After the base has set the group's state, modes 0 and 3 force the control group's controls
    // off, whatever its box says. The player-number combo stays disabled in every mode.
    if ((Mode() == 0 || Mode() == 3) && i == kControlGroup)
        for (WORD id : groups[static_cast<std::size_t>(i)].controls) EnableItem(id, false);
    if (i == kControlGroup) EnableItem(kPlayerNo, false);
}

// Page 1 switches its own boxes from its palette reaction.
void cCharaPage1::RefreshInheritChecks() { RunReactions(); }

void cCharaPage1::UpdateOperationGroups() {
    // Any operation other than 0 ("プレイヤー") counts as a computer character.
    const bool computer = Operation() != 0;
    for (int i = 0; i < static_cast<int>(groups.size()); ++i) {
        const InheritGroup& g = groups[static_cast<std::size_t>(i)];
        // Only computer-only groups whose box is clear follow the operation; a checked box leaves
        // the group to the inheritance state. For example, for such a group, operation 1 enables
        // its controls and operation 0 disables them.
        if (!g.op || GroupChecked(i)) continue;
        for (WORD id : g.controls) EnableItem(id, computer);
    }
}

void cCharaPage1::OnInheritPaletteChanged() {
    if (!hWnd) return;
    const int kind = static_cast<int>(bytes[0].ctrl.GetValue());
    // Kind 0 turns inheritance off completely. Every box is cleared and disabled, every group's
    // controls are enabled and all flags are zeroed. The other non-button reactions then run
    // again; this handler is left out, so it does not call itself.
    if (kind == 0) {
        EnableItem(kInheritEntry, false);
        for (std::size_t i = 0; i < groups.size(); ++i) {
            auto& box = inheritChecks[i].ctrl;
            box.SetCheck(0);
            EnableItem(groups[i].check, false);
            for (WORD id : groups[i].controls) EnableItem(id, true);
        }
        std::fill(work.m_bbInherit.begin(), work.m_bbInherit.end(), 0);
        for (const PageReaction& r : reactions)
            if (r.kind != cCtrl::kButton && r.id != kInheritKind && r.handler) r.handler();
    } else {
        if (Mode() != 2 && Mode() != 3) EnableItem(kInheritEntry, true);
        for (WORD id : kChecks) EnableItem(id, true);
        // The controls are saved into the working record before the name list is rebuilt, because
        // FillPaletteNameList reads the new kind from m_cInheritPalette.
        SaveControls();
        FillPaletteNameList();
        // Shows the stored entry number in the refilled combo.
        entries[0].ctrl.DataToCtrl();
    }
    // In modes 0 and 3 the control box 1025 stays disabled, and the control group is checked again
    // through the EnableInheritGroup override.
    if (Mode() == 0 || Mode() == 3) {
        EnableItem(1025, false);
        EnableInheritGroup(kControlGroup);
    }
    // Inheritance is applied again before the operation pass, so UpdateOperationGroups works on
    // the final box states.
    ReapplyInherit();
    UpdateOperationGroups();
}

void cCharaPage1::OnInheritEntryChanged() {
    // A disabled entry combo ignores changes. It is disabled, for example, in modes 2 and 3 or
    // when the kind is 0.
    if (!ComboEnabled(kInheritEntry)) return;
    ReapplyInherit();
    UpdateOperationGroups();
}

void cCharaPage1::OnOperationChanged() {
    if (ComboEnabled(kControl)) UpdateOperationGroups();
}

// After stepping to another record, the reactions run, condition row 0 is selected and the
// reactions run again. The operation groups are updated last, so they see the final box states.
void cCharaPage1::AfterStep() {
    RunReactions();
    conds.SetSel(0, 1);
    RunReactions();
    UpdateOperationGroups();
}

int cCharaPage1::EditCondition(int isNew) {
    const int d = conds.GetSelDataIndex();
    // With no selection, or a selection out of range, nothing is edited and 0 is returned.
    if (d < 0 || d >= static_cast<int>(work.m_vCond.size())) return 0;
    condContext.condition = &work.m_vCond[static_cast<std::size_t>(d)];
    condContext.isNew = isNew;
    condContext.ownerList = &conds;
    const int result = conds.EditByRegisteredDialog(kIdCondChooser, &condContext, Group(), 0, 1, nullptr);
    // The context is cleared after the dialog, so it keeps no pointer into m_vCond, which a later
    // insert or delete can reallocate.
    condContext.condition = nullptr;
    return result;
}

void cCharaPage1::InsertCondition() {
    conds.InsertThenEdit([this] { return EditCondition(1); });
}

void cCharaPage1::OnRecordCommand(WPARAM wParam, LPARAM) {
    const WORD item = LOWORD(wParam), code = HIWORD(wParam);
    if ((item == kConds && code == LBN_DBLCLK) || (item == kCondEdit && code == BN_CLICKED)) {
        EditCondition(0);
    } else if ((item == kCondInsert && code == BN_CLICKED) || ((item == kAccelInsert || item == kMenuInsert) && code <= 1)) {
        InsertCondition();
    } else if (item == kCondDelete && code == BN_CLICKED) {
        conds.Delete(-1, 0);
    }
}

void cCharaPage1::OnPageDestroy() {
    // Writes this page's copy buffer back to the shared buffer before the base destroy handling,
    // so the next page that opens loads it at WM_INITDIALOG.
    SharedCondCopyBuffer() = conds.copyBuffer;
    cRecordPageBase::OnPageDestroy();
}

LRESULT cCharaPage1::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The shared buffer is loaded before the base handles the same message.
    if (msg == WM_INITDIALOG) conds.copyBuffer = SharedCondCopyBuffer();
    return cRecordPageBase::MsgProc(hwnd, msg, wParam, lParam);
}

void cCharaPage1::OnPaint() { DrawPreview(); }

void cCharaPage1::DrawPreview() {
    // Nothing is drawn until the page is ready.
    if (!ready) return;
    // The working record drawn with the facing the box shows.
    cEdChara shown = CharaPreviewRecord(work);
    // The check state becomes 1 or 0, so the preview follows the box even before it is saved.
    if (checks[1].ctrl.hWnd) shown.m_cFacingRight = static_cast<std::int8_t>(checks[1].ctrl.GetCheck() == BST_CHECKED);
    DrawCharaPreview(preview, shown);
}
