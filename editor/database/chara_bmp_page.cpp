/*
 * Edits the table of the characters' own bitmaps through a nested table page: a name, a bitmap
 * path chosen with a browse button, a giant flag and a giant-size combo. Commit first writes the
 * working copy into the table. It then rebuilds the editor's character bitmaps from the whole
 * table. When a rebuild fails, the idle tick and the table are stored, so a repeat of the same
 * failure is reported only once.
 */
#include "editor/database/chara_bmp_page.h"

#include <mutex>

#include "editor/database/page_file_choice.h"
#include "editor/database/page_items.h"
#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/project_pictures.h"
#include "engine/core/log.h"

const char* const kGiantSizeNames[] = {"×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100", ""};

namespace {

constexpr int kGiantSizeOffset = 2;
const FileChoiceRequest kBitmapChoice{"bmp\\chara_sp\\", "専用bmpの選択", "BitmapFile ( *.bmp )", "*.bmp", "bmp"};

// Compares file, giant flag and giant size, row by row in order. The name is not compared, so two
// tables that differ only in names count as the same.
bool SameBitmaps(const std::vector<cEdCharaExcBmp>& a, const std::vector<cEdCharaExcBmp>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].m_strFile != b[i].m_strFile || a[i].m_nGiant != b[i].m_nGiant || a[i].m_nGiantSize != b[i].m_nGiantSize)
            return false;
    return true;
}

}  // namespace

void RegisterCharaBmpTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace page_items;
        using P = cCharaBmpPage;
        platform::DialogTemplate t = page_items::PageTemplate(kIdCharaBmpPage, "キャラの専用bmp", P::kList);
        AddNamedFileItems(t, P::kPath, P::kBrowse);
        t.items.push_back(Check("巨大キャラ", P::kGiant, kFieldX, 60, 60));
        t.items.push_back(Combo(P::kGiantSize, 186, 58, 50));
        platform::RegisterDialogTemplate(t);
    });
}

cCharaBmpPage::cCharaBmpPage(WORD dialogId, cWindow* parent, cWindowGroup* group)
    : cNestedTablePage(dialogId, parent, group, &Database.m_vCharaExcBmp, 6) {
    RegisterCharaBmpTemplate();
    DialogClass<cCharaBmpPage>::Attach(this);
    SizeCtrls(texts, 2);
    texts[0].SetParam(kName, &edit.m_strName, 12, 1);
    texts[1].SetParam(kPath, &edit.m_strFile, 260, 0);
    SizeCtrls(checks, 2);
    checks[0].SetParam(kSameAsFile, &edit.m_nNameFromFile);
    checks[1].SetParam(kGiant, &edit.m_nGiant);
    SizeCtrls(combos, 1);
    combos[0].SetParam(kGiantSize, &edit.m_nGiantSize, Cp932Items(kGiantSizeNames), kGiantSizeOffset);
    SizeCtrls(buttons, 1);
    buttons[0].SetParam(kBrowse);
}

cCharaBmpPage::~cCharaBmpPage() { DialogClass<cCharaBmpPage>::Detach(this); }

void cCharaBmpPage::AttachControls() {
    AddCtrls(texts);
    AddCtrls(checks);
    AddCtrls(combos);
    AddCtrls(buttons);
}

void cCharaBmpPage::UpdateControls() {
    // The giant-size combo is enabled only while the giant box is checked. The same-as-file box,
    // the path edit and the name control are passed together to ApplyNameFromFile.
    ApplyNameFromFile(hWnd, kSameAsFile, kPath, texts[0].ctrl);
    combos[0].ctrl.Enable(checks[1].ctrl.GetCheck() == BST_CHECKED);
}

void cCharaBmpPage::OnPageButton(WPARAM wParam, LPARAM) {
    // When BrowseInto returns kFileNotRelative, the rest of the page's command handling is ended
    // early.
    if (LOWORD(wParam) == kBrowse && HIWORD(wParam) == BN_CLICKED &&
        BrowseInto(hWnd, kBitmapChoice, texts[1].ctrl) == kFileNotRelative)
        EndCommandEarly();
}

void cCharaBmpPage::Commit() {
    cNestedTablePage::Commit();
    const std::vector<cEdCharaExcBmp>& table = *table_;
    // The second pass of the same apply would only fail again on the same
    // table, and show the same failure twice.
    if (failedAtTick_ == IdleTickCount && SameBitmaps(failedTable_, table)) return;
    if (LoadCharaBitmaps(CharaBitmaps, table)) {
        // Success clears the tick, so a later failure on the same table is shown again.
        failedAtTick_ = -1;
        return;
    }
    // The failure is recorded after the box, so the next pass in this tick on this table returns
    // early above.
    ErrBox("キャラの専用bmpの生成に失敗しました！");
    failedAtTick_ = IdleTickCount;
    failedTable_ = table;
}
