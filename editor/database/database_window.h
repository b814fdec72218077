// The database window: the editor's modeless property sheet "データベース"
// with one page per database table and one for the world-map chips. The
// pages edit working copies; OK and Apply commit them into the tables and
// write the table files and the world-map file.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/window/sheet.h"

class cAnimeSetPage;
class cAnimePage;
class cCharaBmpPage;
class cSwordTypePage;
class cEffectPage;
class cCharaEffectPage;
class cScreenEffectPage;
class cPicturePage;
class cSoundPage;
class cBgmPage;
class cWorldChipPage;

class cDatabaseWindow : public cSheet {
public:
    static constexpr int kPageCount = 11;

    // Registers the window with the window manager together with the owner's
    // slot, through which the manager deletes it once the user closed it.
    cDatabaseWindow(int mode, cDialog* owner, cWindowGroup* group, cDatabaseWindow** slot);
    ~cDatabaseWindow() override;

    // Makes the pages in tab order and the sheet; false when the sheet could
    // not be made (the editor then closes).
    bool CreatePages();
    // Commits every page twice over, then writes the ten table files and
    // "data\WorldMap.dat". False, after an error box naming the files, when
    // one could not be written.
    bool Apply();
    // One idle pass: the preview of the anime set or anime page when one of
    // them is shown, else the current page's painting.
    void Tick(int step);
    // True while the shown page has a moving preview.
    bool Animating();

    // Run when the sheet's window goes (after the music preview stopped).
    std::function<void()> afterEdit;

    cAnimeSetPage* animeSetPage = nullptr;
    cAnimePage* animePage = nullptr;
    cCharaBmpPage* charaBmpPage = nullptr;
    cSwordTypePage* swordTypePage = nullptr;
    cEffectPage* effectPage = nullptr;
    cCharaEffectPage* charaEffectPage = nullptr;
    cScreenEffectPage* screenEffectPage = nullptr;
    cPicturePage* picturePage = nullptr;
    cSoundPage* soundPage = nullptr;
    cBgmPage* bgmPage = nullptr;
    cWorldChipPage* worldChipPage = nullptr;

private:
    struct PageSlot {
        cDialog* page = nullptr;
        std::function<void()> commit;
    };
    template <class Page>
    Page* MakePage(WORD dialogId);
    cDialog* CurrentPage();

    std::vector<PageSlot> slots_;
};

// The files a failed save named, for the error box.
std::string FailedSaveText(const std::vector<std::string>& paths);
