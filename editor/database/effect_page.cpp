/*
 * Builds the effect database page, which has a name and bitmap path with a chooser, a width and a
 * height with spins, the "巨大化を許可" check and a nested list of animation frames.
 * RegisterEffectTemplate lays out the dialog once. The constructor registers that template and the
 * frame dialog's template, then binds every control to a field of the working entry `edit`, and
 * AttachControls adds them to the page. OnPageButton sends "参照" to the project file chooser and
 * the frame list's insert, edit and delete buttons to cAnimeFrameDialog, so each accepted change
 * is stored into the selected entry.
 */
#include "editor/database/effect_page.h"

#include <mutex>

#include "editor/database/effect_frame_dialog.h"
#include "editor/database/page_file_choice.h"
#include "editor/database/page_items.h"
#include "editor/dialogs/editor_project.h"

namespace {

// One instance number is passed to both SetInstanceDesc and AddNested; the two calls must agree.
constexpr int kFrameListInstance = 8;
// The chooser request holds the start folder, title, filter text, filter pattern and default
// extension.
const FileChoiceRequest kEffectChoice{"bmp\\effect\\", "ビットマップの選択", "BitmapFile ( *.bmp )", "*.bmp", "bmp"};

}  // namespace

void RegisterEffectTemplate() {
    // Each page construction calls this, and the once_flag keeps the template from being
    // registered more than once, even across threads.
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace page_items;
        using P = cEffectPage;
        platform::DialogTemplate t = page_items::PageTemplate(kIdEffectPage, "エフェクト", P::kList);
        AddNamedFileItems(t, P::kPath, P::kBrowse);
        t.items.push_back(Label("横幅", kFieldX, 60, 24, 8, 902));
        t.items.push_back(Edit(P::kWidth, 148, 58, 36));
        t.items.push_back(Spin(P::kWidthSpin, 184, 58));
        t.items.push_back(Label("縦幅", 202, 60, 24, 8, 903));
        t.items.push_back(Edit(P::kHeight, 228, 58, 36));
        t.items.push_back(Spin(P::kHeightSpin, 264, 58));
        t.items.push_back(Check("巨大化を許可", P::kAllowGiant, kFieldX, 76, 80));
        t.items.push_back(Group("アニメ", kFieldX, 94, 194, 142));
        t.items.push_back(List(P::kFrames, 128, 106, 120, 106, true));
        t.items.push_back(Button("挿入", P::kInsert, 128, 216, 38));
        t.items.push_back(Button("編集", P::kEdit, 170, 216, 38));
        t.items.push_back(Button("削除", P::kDelete, 212, 216, 38));
        platform::RegisterDialogTemplate(t);
    });
}

// The base gets the effect table of Database, so the entry list edits Database.m_vEffect.
cEffectPage::cEffectPage(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cNestedTablePage(dialogId, parent, group, &Database.m_vEffect, 7) {
    // Both templates must be registered before the page and the frame dialog are created from
    // them.
    RegisterEffectTemplate();
    RegisterAnimeFrameTemplate();
    DialogClass<cEffectPage>::Attach(this);
    SizeCtrls(texts, 2);
    texts[0].SetParam(kName, &edit.m_strName, 12, 1);
    texts[1].SetParam(kPath, &edit.m_strFile, 260, 0);
    SizeCtrls(checks, 2);
    checks[0].SetParam(kSameAsFile, &edit.m_nNameFromFile);
    checks[1].SetParam(kAllowGiant, &edit.m_nAllowGiant);
    SizeCtrls(ints, 2);
    // Width is accepted from 1 to 640 and height from 1 to 480, each with its spin stepping by 1.
    ints[0].SetParam(kWidth, &edit.m_nWidth, 1, 640, kWidthSpin, 1);
    ints[1].SetParam(kHeight, &edit.m_nHeight, 1, 480, kHeightSpin, 1);
    SizeCtrls(buttons, 1);
    buttons[0].SetParam(kBrowse);
    // The frame list works on the working entry's m_vFrame, so frame edits go through `edit`
    // before being stored.
    SetInstanceDesc(frames, kFrameListInstance, nullptr, &edit.m_vFrame, nullptr);
}

cEffectPage::~cEffectPage() { DialogClass<cEffectPage>::Detach(this); }

void cEffectPage::AttachControls() {
    AddCtrls(texts);
    AddCtrls(checks);
    AddCtrls(ints);
    AddCtrls(buttons);
    AddNested(frames, kFrameListInstance);
}

// Passes the follow check, the path edit and the name control to ApplyNameFromFile on each update.
void cEffectPage::UpdateControls() { ApplyNameFromFile(hWnd, kSameAsFile, kPath, texts[0].ctrl); }

void cEffectPage::OnPageButton(WPARAM wParam, LPARAM) {
    if (LOWORD(wParam) == kBrowse && HIWORD(wParam) == BN_CLICKED) {
        // A kFileNotRelative result ends the command early. The return means a browse click never
        // reaches the nested-list handler below.
        if (BrowseInto(hWnd, kEffectChoice, texts[1].ctrl) == kFileNotRelative) EndCommandEarly();
        return;
    }
    // Any other command is tried against the frame list's insert, edit, delete and double click.
    NestedListButtons<cAnimeFrameDialog>(wParam, frames, kInsert, kEdit, kDelete, kIdAnimeFrameDialog);
}
