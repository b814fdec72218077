/*
 * The page for the database's animations, built on the nested table page over the animation list.
 * Name, pattern button and sample controls are bound to the edit buffer `edit`. UpdateControls
 * sets the sample's ranges from the source shown and marks the sample when the stored entry
 * differs from what is shown. Refresh, once the page is ready, writes the stored values back.
 * After each command AfterCommand rebuilds the shared AnimeSeq player from the buffer's patterns,
 * and DrawPreview paints the sample at its frame plus the player's frame. The pattern button opens
 * the modal pattern dialog on the buffer, with patternDialog pointing at it while it runs.
 */
#include "editor/database/anime_page.h"

#include <mutex>

#include "editor/database/anime_preview.h"
#include "editor/database/page_items.h"
#include "editor/dialogs/editor_project.h"

namespace {

// The one preview position, used by both the template's picture item and the sample's preview
// parameters so the two agree.
constexpr int kPreviewX = 255, kPreviewY = 62;

}  // namespace

void RegisterAnimeTemplate() {
    // The template is registered only for the first page constructed.
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace page_items;
        using P = cAnimePage;
        using S = cAnimeSampleControls;
        platform::DialogTemplate t = page_items::PageTemplate(kIdAnimePage, "アニメ", P::kList);
        AddNameItems(t);
        t.items.push_back(Button("パターンの編集", P::kPatterns, kFieldX, 26, 80));
        AddSampleItems(t, 46);
        t.items.push_back(Picture(S::kPreview, kPreviewX, kPreviewY, 22, 20));
        platform::RegisterDialogTemplate(t);
    });
}

cAnimePage::cAnimePage(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cNestedTablePage(dialogId, parent, group, &Database.m_vAnime, 1) {
    RegisterAnimeTemplate();
    DialogClass<cAnimePage>::Attach(this);
    SizeCtrls(texts, 1);
    texts[0].SetParam(kName, &edit.m_strName, 12, 1);
    SizeCtrls(buttons, 1);
    buttons[0].SetParam(kPatterns);
    // The sample controls are bound to the edit buffer's sample fields before the page window
    // exists.
    sample.Bind(&edit.m_cSampleKind, &edit.m_nSampleNo, &edit.m_nSampleCell, kPreviewX, kPreviewY);
}

cAnimePage::~cAnimePage() {
    DialogClass<cAnimePage>::Detach(this);
    // Deletes a pattern dialog still held when the page is destroyed; RunAnimePatternDialog clears
    // the pointer itself after a normal end.
    SafeDelete(patternDialog);
}

void cAnimePage::AttachControls() {
    AddCtrls(texts);
    AddCtrls(buttons);
    sample.Attach(*this);
}

void cAnimePage::UpdateControls() {
    // The ranges are set from the source shown before the comparison, so the shown values are read
    // under the right ranges.
    sample.ApplySource();
    const int d = SelectedIndex();
    // The comparison uses the stored entry in work, not the edit buffer; an out-of-range selection
    // skips it.
    if (d >= 0 && d < static_cast<int>(work.size())) {
        const cEdAnime& a = work[static_cast<std::size_t>(d)];
        sample.CheckMark({a.m_cSampleKind, a.m_nSampleNo, a.m_nSampleCell});
    }
}

void cAnimePage::Refresh() {
    const int d = SelectedIndex();
    // Nothing happens before the page is ready or without a valid selected row.
    if (!ready || d < 0 || d >= static_cast<int>(work.size())) return;
    const cEdAnime& a = work[static_cast<std::size_t>(d)];
    sample.Refresh({a.m_cSampleKind, a.m_nSampleNo, a.m_nSampleCell});
}

void cAnimePage::OnPageButton(WPARAM wParam, LPARAM) {
    // The chooser is handled on its own. The pattern button also needs a selected row.
    if (LOWORD(wParam) == cAnimeSampleControls::kChooser && HIWORD(wParam) == BN_CLICKED) sample.Choose(*this);
    if (LOWORD(wParam) != kPatterns || HIWORD(wParam) != BN_CLICKED || SelectedIndex() < 0) return;
    // The target is the edit buffer's animation, not from the anime set, with no set row and no
    // flying offset.
    RunAnimePatternDialog(this, Group(), &buttons[0].ctrl, {&edit, 0, -1, 0}, &patternDialog);
}

// Rebuilt after every command so the moving preview uses the buffer's current patterns.
void cAnimePage::AfterCommand(WPARAM) { BuildPreviewSequence(edit, AnimeSeq); }

void cAnimePage::DrawPreview(int step) {
    // Extra frame 0: this page adds no flying offset.
    if (ready) sample.Draw(AnimeSeq, 0, step);
}
