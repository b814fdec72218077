/*
 * The page for the database's anime sets. Name, three frame shifts and a nested list of the set's
 * animations are bound to the edit buffer. The sample controls are bound to the page's own
 * sampleFields. Two SampleSync controls registered around them copy the first animation's sample
 * into those fields on load and back on store. Editing a row copies the first animation's sample
 * onto it, opens the pattern dialog through the nested list, and stores the edit buffer when the
 * dialog succeeds. The preview plays the selected row's patterns, adding the flying shift shown
 * for rows 2 and 3.
 */
#include "editor/database/anime_set_page.h"

#include <mutex>
#include <new>

#include "editor/database/anime_preview.h"
#include "editor/database/page_items.h"
#include "editor/dialogs/editor_project.h"

namespace {

constexpr int kAnimeListInstance = 3;
// Shared by the template's picture item and the sample's preview parameters.
constexpr int kPreviewX = 255, kPreviewY = 177;

}  // namespace

// Carries the sample between the controls' fields and the first animation
// of the edit buffer: registered before the sample controls it loads them
// (in), after them it stores them (out).
class cAnimeSetPage::SampleSync : public cCtrl {
public:
    SampleSync(cAnimeSetPage& page, bool in) : page_(page), in_(in) {}
    // Loading reads the first animation's sample, or a default animation's sample when the set has
    // none.
    void DataToCtrl() override {
        if (!in_) return;
        cEdAnime first;
        if (!page_.edit.m_vAnime.empty()) first = page_.edit.m_vAnime.front();
        page_.sampleFields = {first.m_cSampleKind, first.m_nSampleNo, first.m_nSampleCell};
    }
    void CtrlToData() override {
        // Storing with no animations writes nothing, so sample changes are not kept for an empty
        // set.
        if (in_ || page_.edit.m_vAnime.empty()) return;
        cEdAnime& first = page_.edit.m_vAnime.front();
        first.m_cSampleKind = page_.sampleFields.source;
        first.m_nSampleNo = page_.sampleFields.number;
        first.m_nSampleCell = page_.sampleFields.frame;
    }

private:
    cAnimeSetPage& page_;
    bool in_;
};

void RegisterAnimeSetTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace page_items;
        using P = cAnimeSetPage;
        using S = cAnimeSampleControls;
        platform::DialogTemplate t = page_items::PageTemplate(kIdAnimeSetPage, "基本アニメセット", P::kList);
        AddNameItems(t);
        AddNumber(t, "飛行時のコマのズレ", P::kFly, P::kFlySpin, kFieldX, 25, 96);
        AddNumber(t, "無敵時のコマのズレ", P::kInvincible, P::kInvincibleSpin, kFieldX, 41, 96);
        AddNumber(t, "ブロック時のコマのズレ", P::kBlock, P::kBlockSpin, kFieldX, 57, 96);
        t.items.push_back(Group("アニメパターン", kFieldX, 75, 194, 76));
        t.items.push_back(List(P::kAnimeList, 128, 87, 124, 58, false));
        t.items.push_back(Button("編集", P::kEdit, 258, 87, 40));
        // The sample rows start at y 158, below the group that ends at 151.
        AddSampleItems(t, 158);
        t.items.push_back(Picture(S::kPreview, kPreviewX, kPreviewY, 22, 20));
        platform::RegisterDialogTemplate(t);
    });
}

cAnimeSetPage::cAnimeSetPage(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cNestedTablePage(dialogId, parent, group, &Database.m_vAnimeSet, 2) {
    RegisterAnimeSetTemplate();
    DialogClass<cAnimeSetPage>::Attach(this);
    SizeCtrls(texts, 1);
    texts[0].SetParam(kName, &edit.m_strName, 12, 1);
    SizeCtrls(ints, 3);
    ints[0].SetParam(kFly, &edit.m_nShiftFly, 0, 999, kFlySpin, 1);
    ints[1].SetParam(kInvincible, &edit.m_nShiftInvincible, 0, 999, kInvincibleSpin, 1);
    ints[2].SetParam(kBlock, &edit.m_nShiftBlock, 0, 999, kBlockSpin, 1);
    SizeCtrls(buttons, 1);
    buttons[0].SetParam(kEdit);
    // The nested list works directly on the buffer's animations, with no separate copy or row
    // buffer.
    SetInstanceDesc(animes, kAnimeListInstance, nullptr, &edit.m_vAnime, nullptr);
    sample.Bind(&sampleFields.source, &sampleFields.number, &sampleFields.frame, kPreviewX, kPreviewY);
    // Both are owned by the page and deleted in its destructor.
    syncIn_ = new SampleSync(*this, true);
    syncOut_ = new SampleSync(*this, false);
}

cAnimeSetPage::~cAnimeSetPage() {
    DialogClass<cAnimeSetPage>::Detach(this);
    SafeDelete(patternDialog);
    delete syncIn_;
    delete syncOut_;
}

void cAnimeSetPage::AttachControls() {
    AddCtrls(texts);
    AddCtrls(ints);
    AddCtrls(buttons);
    // The order is required. syncIn_ before the sample controls fills sampleFields before they
    // load. syncOut_ after them copies the fields once the controls have stored into them.
    AddControl(syncIn_);
    sample.Attach(*this);
    AddControl(syncOut_);
    AddNested(animes, kAnimeListInstance);
}

int cAnimeSetPage::AnimeRow() const {
    const int row = animes.GetSelIndex();
    // -1 when nothing is selected or the index is past the buffer's animations.
    return row >= 0 && row < static_cast<int>(edit.m_vAnime.size()) ? row : -1;
}

bool cAnimeSetPage::StoredSample(AnimeSample* out) const {
    // Read from the stored table work, not the edit buffer, so the mark compares against what was
    // stored. False without a valid row or without animations.
    const int d = SelectedIndex();
    if (d < 0 || d >= static_cast<int>(work.size())) return false;
    const cEdAnimeSet& set = work[static_cast<std::size_t>(d)];
    if (set.m_vAnime.empty()) return false;
    const cEdAnime& first = set.m_vAnime.front();
    *out = {first.m_cSampleKind, first.m_nSampleNo, first.m_nSampleCell};
    return true;
}

void cAnimeSetPage::UpdateControls() {
    sample.ApplySource();
    AnimeSample stored;
    if (StoredSample(&stored)) sample.CheckMark(stored);
    // Step 0 redraws the player's current frame without advancing.
    DrawPreview(0);
}

void cAnimeSetPage::Refresh() {
    AnimeSample stored;
    if (ready && StoredSample(&stored)) sample.Refresh(stored);
}

void cAnimeSetPage::OnPageButton(WPARAM wParam, LPARAM) {
    const WORD item = LOWORD(wParam), code = HIWORD(wParam);
    if ((item == kEdit && code == BN_CLICKED) || (item == kAnimeList && code == LBN_DBLCLK)) EditAnimation();
    if (item == cAnimeSampleControls::kChooser && code == BN_CLICKED) sample.Choose(*this);
}

void cAnimeSetPage::EditAnimation() {
    const int row = AnimeRow();
    if (row < 0) return;
    // The first animation's sample is copied onto the edited row so the dialog previews the set's
    // sample. For row 0 this copies onto itself.
    cEdAnime& target = edit.m_vAnime[static_cast<std::size_t>(row)];
    const cEdAnime& first = edit.m_vAnime.front();
    target.m_cSampleKind = first.m_cSampleKind;
    target.m_nSampleNo = first.m_nSampleNo;
    target.m_nSampleCell = first.m_nSampleCell;
    // The flying offset is the shown shift held to 0..999. With the row given, the dialog adds it
    // on rows 2 and 3.
    const AnimePatternTarget what{&target, 1, row, ShownEditValue(ints[0].ctrl, 0, 999)};
    ListDialogRequest request{kIdAnimePatternDialog, this, nullptr, Group(), &animes, 1};
    const int ok = animes.EditWithDialog(
        [what](const ListDialogRequest& r) -> cDialog* {
            // A failed allocation yields a null dialog rather than an exception.
            return new (std::nothrow) cAnimePatternDialog(r.dialogId, r.parent, 1, r.group, r.anchor, 1, what);
        },
        request, 0, [this](cDialog* d) { patternDialog = static_cast<cAnimePatternDialog*>(d); });
    // On success the edit buffer is stored, so the new patterns reach the table.
    if (ok) entries.StoreEditBuffer();
}

void cAnimeSetPage::AfterCommand(WPARAM) {
    // Without a valid row the player is emptied, so its frame is 0.
    const int row = AnimeRow();
    if (row >= 0)
        BuildPreviewSequence(edit.m_vAnime[static_cast<std::size_t>(row)], AnimeSeq);
    else
        AnimeSeq.Assign({});
}

void cAnimeSetPage::DrawPreview(int step) {
    if (!ready) return;
    const int row = AnimeRow();
    // Example: a shown shift of 4 on row 2 adds 4 to the shown frame plus the player's frame.
    const int flying = row == 2 || row == 3 ? ShownEditValue(ints[0].ctrl, 0, 999) : 0;
    sample.Draw(AnimeSeq, flying, step);
}

LRESULT cAnimeSetPage::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = cNestedTablePage::MsgProc(hwnd, msg, wParam, lParam);
    // Every message except WM_DESTROY redraws at step 0, so the preview follows edits.
    if (msg != WM_DESTROY) DrawPreview(0);
    return result;
}
