/*
 * Registers the "ソードタイプ" template and the sword position dialog's template, then binds the page's
 * controls to its edit buffer. The bound controls are the name, two bitmap paths, the same-as-file
 * check, two browse buttons and a nested list over the buffer's positions. Clicks on a browse
 * button pick a bitmap into the matching path edit. Every other command goes to the nested list's
 * insert, edit and delete handling through cSwordPositionDialog.
 */
#include "editor/database/sword_type_page.h"

#include <mutex>

#include "editor/database/page_file_choice.h"
#include "editor/database/page_items.h"
#include "editor/database/sword_position_dialog.h"
#include "editor/dialogs/editor_project.h"

namespace {

// The same instance number must be passed to SetInstanceDesc and AddNested for the positions list.
constexpr int kPositionListInstance = 14;
// Browsing starts in the sword bitmap folder and offers only .bmp files.
const FileChoiceRequest kSwordChoice{"bmp\\sword\\", "ビットマップの選択", "BitmapFile ( *.bmp )", "*.bmp", "bmp"};

}  // namespace

void RegisterSwordTypeTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace page_items;
        using P = cSwordTypePage;
        platform::DialogTemplate t = page_items::PageTemplate(kIdSwordTypePage, "ソードタイプ", P::kList);
        AddNameItems(t);
        t.items.push_back(Check("ファイル名と同じ", P::kSameAsFile, 160, 22, 100));
        t.items.push_back(Label("ビットマップ（左向き用）", kFieldX, 38, 120));
        t.items.push_back(Edit(P::kLeft, kFieldX, 48, 150));
        t.items.push_back(Button("参照", P::kBrowseLeft, 274, 47, 40));
        t.items.push_back(Label("ビットマップ（右向き用）", kFieldX, 66, 120));
        t.items.push_back(Edit(P::kRight, kFieldX, 76, 150));
        t.items.push_back(Button("参照", P::kBrowseRight, 274, 75, 40));
        t.items.push_back(Group("ソードの位置", kFieldX, 96, 194, 140));
        t.items.push_back(List(P::kPositions, 128, 108, 178, 104, true));
        t.items.push_back(Button("挿入", P::kInsert, 128, 216, 40));
        t.items.push_back(Button("編集", P::kEdit, 172, 216, 40));
        t.items.push_back(Button("削除", P::kDelete, 216, 216, 40));
        platform::RegisterDialogTemplate(t);
    });
}

cSwordTypePage::cSwordTypePage(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cNestedTablePage(dialogId, parent, group, &Database.m_vSwordType, 13) {
    RegisterSwordTypeTemplate();
    // The position dialog's template is registered here because the nested list's buttons open
    // that dialog.
    RegisterSwordPositionTemplate();
    DialogClass<cSwordTypePage>::Attach(this);
    SizeCtrls(texts, 3);
    // The name allows 12 characters, each path 260.
    texts[0].SetParam(kName, &edit.m_strName, 12, 1);
    texts[1].SetParam(kLeft, &edit.m_strBmpLeft, 260, 0);
    texts[2].SetParam(kRight, &edit.m_strBmpRight, 260, 0);
    SizeCtrls(checks, 1);
    checks[0].SetParam(kSameAsFile, &edit.m_nNameFromFile);
    SizeCtrls(buttons, 2);
    buttons[0].SetParam(kBrowseLeft);
    buttons[1].SetParam(kBrowseRight);
    // The positions list is bound only to the edit buffer's vector, with no source table, so it is
    // refilled rather than reloaded.
    SetInstanceDesc(positions, kPositionListInstance, nullptr, &edit.m_vPos, nullptr);
}

cSwordTypePage::~cSwordTypePage() { DialogClass<cSwordTypePage>::Detach(this); }

void cSwordTypePage::AttachControls() {
    AddCtrls(texts);
    AddCtrls(checks);
    AddCtrls(buttons);
    // AddNested puts the list in nested, so RefillNested shows the newly selected entry's
    // positions from their first row.
    AddNested(positions, kPositionListInstance);
}

// Passes the check's ID, the left path edit's ID and the name control to ApplyNameFromFile.
void cSwordTypePage::UpdateControls() { ApplyNameFromFile(hWnd, kSameAsFile, kLeft, texts[0].ctrl); }

void cSwordTypePage::OnPageButton(WPARAM wParam, LPARAM) {
    const WORD item = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (item == kBrowseLeft || item == kBrowseRight)) {
        // The left button fills texts[1] (left path), the right one texts[2] (right path).
        if (BrowseInto(hWnd, kSwordChoice, texts[item == kBrowseLeft ? 1 : 2].ctrl) == kFileNotRelative)
            EndCommandEarly();
        // A browse click returns here, so it never reaches the nested list handling.
        return;
    }
    // Every other command is offered to the positions list's insert, edit and delete buttons,
    // which open the dialog by its template ID.
    NestedListButtons<cSwordPositionDialog>(wParam, positions, kInsert, kEdit, kDelete, kIdSwordPositionDialog);
}
