/*
 * Runs the item sheet's second page: scale and take-type combos, a sound combo, the above-head
 * check, the item's command list and a preview. The constructor binds these to the working record
 * work, ties each inherit check to the controls it governs and fills the context handed to the
 * command picker. Commands are edited through EditCommand. OnPageCommand records the list command
 * so that OnListChanged can check every command a paste added. The copy buffer outlives each page
 * through ItemCommandCopyBuffer: it is loaded on attach and saved on WM_DESTROY.
 */
#include "editor/database/item_page2.h"

#include <mutex>

#include "editor/database/definition_page_items.h"
#include "editor/database/record_page_items.h"
#include "editor/dialogs/graphic_cell.h"
#include "editor/dialogs/numbered_names.h"
#include "editor/flow/command_picker.h"
#include "editor/listctrl/list_instances.h"
#include "editor/model/cond_text.h"
#include "game/records/database.h"
#include "game/records/option_vocabularies.h"

namespace {

// This one number feeds both SetInstanceDesc and SetupInstanceCommands.
constexpr int kCommandListInstance = 24;
// Menu and accelerator ids that are treated like the insert button.
constexpr WORD kMenuInsert = 40042;
constexpr WORD kAccelInsert = 40033;
constexpr int kItemLayer = 2;
constexpr int kDrawAreaWidth = 200;
constexpr int kDrawAreaHeight = 20;

}  // namespace

// A function-local static, so one buffer is shared by all these pages and kept after a page is
// destroyed.
std::vector<cEdCmd>& ItemCommandCopyBuffer() {
    static std::vector<cEdCmd> buffer;
    return buffer;
}

void RegisterItemPage2Template() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace page_items;
        using P = cItemPage2;
        platform::DialogTemplate t = RecordPageTemplate(P::kDialog, "2", 351, 361, 4, 343);
        t.items.push_back(Group("状態", 4, 2, 343, 28));
        // The inherit-check ids 1024 to 1028 must match the AddGroup calls in the constructor.
        t.items.push_back(InheritCheck(1024, 14));
        t.items.push_back(Label("巨大化", 52, 15, 44));
        t.items.push_back(Combo(P::kScale, 100, 13, 60));
        t.items.push_back(Group("取得", 4, 34, 343, 60));
        t.items.push_back(InheritCheck(1025, 46));
        t.items.push_back(Label("取得タイプ", 52, 47, 44));
        t.items.push_back(Combo(P::kTakeType, 100, 45, 100));
        t.items.push_back(InheritCheck(1026, 62));
        t.items.push_back(Check("取得時、キャラの頭上にアイテムを表示", P::kAboveHead, 52, 62, 200));
        t.items.push_back(InheritCheck(1027, 78));
        t.items.push_back(Label("効果音", 52, 79, 44));
        t.items.push_back(Combo(P::kSound, 100, 77, 150, 160));
        t.items.push_back(Group("効果", 4, 98, 343, 238));
        t.items.push_back(InheritCheck(1028, 110, "継承↓"));
        t.items.push_back(List(P::kCommands, 10, 124, 286, 206, true));
        t.items.push_back(Button("挿入", P::kInsert, 302, 124, 40));
        t.items.push_back(Button("編集", P::kEdit, 302, 140, 40));
        t.items.push_back(Button("削除", P::kDelete, 302, 156, 40));
        t.items.push_back(Picture(P::kPreview, 314, 338, 24, 24));
        platform::RegisterDialogTemplate(t);
    });
}

cItemPage2::cItemPage2(WORD dialogId, cWindow* parent, cWindowGroup* group, cRecordSheet<cEdItem>* sheet)
    : cRecordPage(dialogId, parent, group, sheet, kIndex) {
    RegisterItemPage2Template();
    DialogClass<cItemPage2>::Attach(this);
    cEdItem& w = work;
    SizeCtrls(combos, 2);
    // "しない" stands for 1, "×4" .. "×100" for 2 .. 10.
    combos[0].SetParam(kScale, reinterpret_cast<char*>(&w.m_cScale), &Cp932Table(options::kScale.data()), 1);
    combos[1].SetParam(kTakeType, reinterpret_cast<char*>(&w.m_cTakeType), &Cp932Table(options::kTakeType.data()), 0);
    MakeNumberedNameList(soundNames, Database.m_vSound, Cp932Text("なし").c_str(), 0, 2, 0);
    SizeCtrls(sounds, 1);
    sounds[0].SetParam(kSound, &w.m_nSound, &soundNames, 0);
    SizeCtrls(checks, 1);
    checks[0].SetParam(kAboveHead, reinterpret_cast<char*>(&w.m_cAboveHead));
    SetInstanceDesc(commands, kCommandListInstance, nullptr, &w.m_vCmd, nullptr);
    cCtrlPicture::SetParam(previewParam_, kPreview, 32, 32, -1, -1);
    // The picker context; stageModified stays null when no sheet is given.
    context_.sheet = kCondSheetItem;
    context_.editMode = Mode();
    context_.layer = kItemLayer;
    context_.stageModified = sheet ? sheet->Target().stageModifiedFlag : nullptr;

    // Each call ties an inherit check to the ids it governs; 1028 covers the command list and its
    // three buttons.
    AddGroup(1024, 8, {kScale});
    AddGroup(1025, 9, {kTakeType});
    AddGroup(1026, 10, {kAboveHead});
    AddGroup(1027, 11, {kSound});
    AddGroup(1028, 12, {kInsert, kEdit, kDelete, kCommands});
    BindInheritChecks(work.m_bbInherit);
    React(cCtrl::kCombo, kSound, nullptr);
}

cItemPage2::~cItemPage2() { DialogClass<cItemPage2>::Detach(this); }

void cItemPage2::AttachControls() {
    AddList(commands);
    SetupInstanceCommands(commands, kCommandListInstance);
    // The list takes a copy of the shared buffer, so a copy made on an earlier page can be pasted
    // here.
    commands.copyBuffer = ItemCommandCopyBuffer();
    context_.ownerList = &commands;
    AddCtrls(checks);
    AddCtrls(sounds);
    AddCtrls(combos);
    AttachCtrl(preview, previewParam_);
}

void cItemPage2::OnInitDialog(WPARAM wParam, LPARAM lParam) {
    cRecordPage::OnInitDialog(wParam, lParam);
    // The framework's drawing area of this page: 200 x 20 dots, hidden.
    cCtrlPicture::AttachSurface(this, kFrame, kDrawAreaWidth, kDrawAreaHeight);
    // Select row 0, refill, then sync, the same order AfterStep uses.
    commands.ResetSel(0, 1);
    commands.Refill();
    commands.SyncSel();
    // Draws the preview once the page exists.
    OnPaint();
}

void cItemPage2::OnPaint() {
    if (!ready || !preview.image.Valid()) return;
    preview.image.Fill(0);
    PaintItemGraphic(preview.image, 0, 0, work, false);
    preview.Show();
}

void cItemPage2::AfterStep() {
    // After stepping, the list is reloaded from the new working record before the base runs.
    commands.ResetSel(0, 1);
    commands.Refill();
    commands.SyncSel();
    cRecordPage::AfterStep();
}

int cItemPage2::EditCommand(int isNew) {
    const int index = commands.GetSelDataIndex();
    // Without a data row, 0 is returned and nothing is edited.
    if (index < 0) return 0;
    // The context points at the command inside work, so the picker edits it in place.
    context_.command = &VectorAt(work.m_vCmd, index);
    context_.isNew = isNew;
    return commands.EditByRegisteredDialog(kIdItemCommandPicker, &context_, Group(), 0, 1, nullptr);
}

void cItemPage2::OnRecordCommand(WPARAM wParam, LPARAM) {
    const WORD id = LOWORD(wParam), code = HIWORD(wParam);
    const bool clicked = code == BN_CLICKED;
    if (id == kSound && code == CBN_SELCHANGE) {
        PreviewSound(hWnd, sounds, kSound);
    } else if ((id == kCommands && code == LBN_DBLCLK) || (clicked && id == kEdit)) {
        EditCommand(0);
    } else if ((clicked && id == kInsert) || id == kMenuInsert || id == kAccelInsert) {
        // Only with a current row: a command or the separator row.
        if (commands.GetSelIndex() != -1) commands.InsertThenEdit([this] { return EditCommand(1); });
    } else if (clicked && id == kDelete) {
        // Only a row with a data index is deleted; a row without one, such as the separator, is
        // left.
        if (commands.GetSelDataIndex() != -1) commands.Delete(-1, 0);
    }
}

void cItemPage2::OnPageCommand(WPARAM wParam, LPARAM lParam) {
    // Remembered so that OnListChanged, called during the base handling, can tell a paste;
    // pasteRow_ stays -1 unless the list has focus.
    listCommand_ = wParam;
    pasteRow_ = -1;
    if (commands.hWnd && GetFocus() == commands.hWnd) {
        pasteRow_ = commands.GetSelIndex();
        sizeBefore_ = commands.ElementCount();
    }
    cRecordPage::OnPageCommand(wParam, lParam);
    // Cleared so that later list changes are not taken for this command.
    listCommand_ = 0;
}

void cItemPage2::OnListChanged(cCtrlListBase* list) {
    const WORD id = LOWORD(listCommand_);
    const bool paste = id == list->accelIds[kListPaste] || id == list->menuIds[kListPaste];
    if (list != &commands || !paste || pasteRow_ < 0) return;
    // Every pasted command, not only the one at the current row, gets its
    // palette references repaired.
    const int added = commands.ElementCount() - sizeBefore_;
    for (int r = pasteRow_; r < pasteRow_ + added && r < static_cast<int>(work.m_vCmd.size()); ++r)
        VectorAt(work.m_vCmd, r).ValidateRefs();
    // Refilled so the repaired references are shown.
    commands.Refill();
}

LRESULT cItemPage2::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The list's buffer is saved back before the base handles the destroy.
    if (msg == WM_DESTROY) ItemCommandCopyBuffer() = commands.copyBuffer;
    LRESULT result = cRecordPage::MsgProc(hwnd, msg, wParam, lParam);
    // After any handled message other than destroy or paint, the preview is redrawn to follow the
    // controls.
    if (msg != WM_DESTROY && msg != WM_PAINT && ready && result) OnPaint();
    return result;
}
