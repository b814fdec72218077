/*
 * The editor's database property sheet. The constructor registers it with its window group.
 * CreatePages builds the eleven pages in tab order through MakePage, which stores each page with a
 * commit closure in slots_, and then creates the sheet. Apply commits every page through slots_,
 * then saves the tables and the world map, gathering failed paths in g_failed for one error box.
 * CurrentPage maps the sheet's tab index back to slots_, and Tick and Animating use it to run
 * previews or painting.
 */
#include "editor/database/database_window.h"

#include <new>

#include "editor/database/anime_page.h"
#include "editor/database/anime_set_page.h"
#include "editor/database/chara_bmp_page.h"
#include "editor/database/chara_effect_page.h"
#include "editor/database/effect_page.h"
#include "editor/database/screen_effect_page.h"
#include "editor/database/sword_type_page.h"
#include "editor/database/file_pages.h"
#include "editor/database/world_chip_page.h"
#include "editor/dialogs/editor_project.h"
#include "engine/core/log.h"
#include "game/records/project_paths.h"
#include "platform/sys/text.h"

namespace {

// Holds the paths that failed during the current Apply. It is cleared before each save and filled
// both by the Database.Save callback and by the world-map save.
std::vector<std::string> g_failed;
// Callback for Database.Save: each call appends one path, and duplicates are kept.
void NoteFailedSave(const char* path) { g_failed.emplace_back(path); }

}  // namespace

// Puts each path on its own line after the heading: for {"a","b"} the result is the heading
// followed by "\na\nb". An empty vector gives the heading alone.
std::string FailedSaveText(const std::vector<std::string>& paths) {
    std::string text = "次のファイルを保存できませんでした！";
    for (const std::string& p : paths) text += "\n" + p;
    return text;
}

cDatabaseWindow::cDatabaseWindow(int mode, cDialog* owner, cWindowGroup* group, cDatabaseWindow** slot)
    : cSheet(mode, owner, group) {
    identity = this;
    // Without a group the window is not registered and slot is not used.
    if (group) group->AddSheet(this, slot);
}

cDatabaseWindow::~cDatabaseWindow() {
    // Going without the user closing it (the editor ends): no after-edit work.
    afterEdit = nullptr;
    // The sheet's window goes before the pages it shows are deleted.
    DestroyWindow();
    for (PageSlot& s : slots_) delete s.page;
    slots_.clear();
}

template <class Page>
Page* cDatabaseWindow::MakePage(WORD dialogId) {
    // With nothrow, a failed allocation gives nullptr and adds no slot. The shortfall shows in
    // CreatePages' count check.
    auto* page = new (std::nothrow) Page(dialogId, parentDialog, windowManager);
    if (!page) return nullptr;
    // The closure keeps the concrete page type, so Apply can call every page's Commit through the
    // plain cDialog list.
    slots_.push_back(PageSlot{page, [page] { page->Commit(); }});
    AddPage(page);
    return page;
}

bool cDatabaseWindow::CreatePages() {
    animeSetPage = MakePage<cAnimeSetPage>(kIdAnimeSetPage);
    animePage = MakePage<cAnimePage>(kIdAnimePage);
    charaBmpPage = MakePage<cCharaBmpPage>(kIdCharaBmpPage);
    swordTypePage = MakePage<cSwordTypePage>(kIdSwordTypePage);
    effectPage = MakePage<cEffectPage>(kIdEffectPage);
    charaEffectPage = MakePage<cCharaEffectPage>(kIdCharaEffectPage);
    screenEffectPage = MakePage<cScreenEffectPage>(kIdScreenEffectPage);
    picturePage = MakePage<cPicturePage>(cPicturePage::kDialog);
    soundPage = MakePage<cSoundPage>(cSoundPage::kDialog);
    bgmPage = MakePage<cBgmPage>(cBgmPage::kDialog);
    worldChipPage = MakePage<cWorldChipPage>(cWorldChipPage::kDialog);
    // Any failed MakePage leaves slots_ short of kPageCount, so this one check covers all eleven
    // pages. The call order above fixes both the tab order and the tab-to-slot mapping.
    if (slots_.size() != kPageCount) {
        MemoryErrorQuit();
        return false;
    }
    // Only the anime set page carries the sheet's apply and destroy hooks.
    animeSetPage->onApply = [this] { return Apply(); };
    animeSetPage->onDestroy = [this] {
        BgmManager.Stop();
        if (afterEdit) afterEdit();
    };
    if (!Create()) return false;
    SendMessage(hSheet, PSM_SETTITLEA, 0, reinterpret_cast<LPARAM>(platform::Utf8ToCp932("データベース").c_str()));
    return true;
}

bool cDatabaseWindow::Apply() {
    // Twice over, as the special bitmaps reload with each pass.
    for (int pass = 0; pass < 2; ++pass)
        for (PageSlot& s : slots_) s.commit();
    // The pages are still committed in this case; only the file writes are skipped, and Apply
    // reports success.
    if (StopFlag.load()) return true;  // nothing is written while the editor stops
    g_failed.clear();
    Database.Save(false, &NoteFailedSave);
    const char* worldMap = ProjectPathTable[kPathWorldMap];
    // The world map is written even when a table save failed, so the box can list every failure
    // together.
    if (!WorldMap.Save(worldMap)) g_failed.emplace_back(worldMap);
    if (g_failed.empty()) return true;
    ErrBox(FailedSaveText(g_failed).c_str());
    return false;
}

cDialog* cDatabaseWindow::CurrentPage() {
    if (!hSheet || !IsWindow(hSheet)) return nullptr;
    int index = GetCurPage();
    // A negative or out-of-range tab index gives nullptr instead of indexing slots_.
    if (index < 0 || index >= static_cast<int>(slots_.size())) return nullptr;
    return slots_[static_cast<std::size_t>(index)].page;
}

bool cDatabaseWindow::Animating() {
    cDialog* page = CurrentPage();
    return page && (page == animeSetPage || page == animePage);
}

void cDatabaseWindow::Tick(int step) {
    cDialog* page = CurrentPage();
    if (!page) return;
    // Only the two anime pages get the step; every other page is simply repainted.
    if (page == animeSetPage)
        animeSetPage->TickPreview(step);
    else if (page == animePage)
        animePage->TickPreview(step);
    else
        page->OnPaint();
}
