// The database window over a project folder of its own: its pages in tab
// order, Apply, OK, Cancel, a failed write, reopening and closing through the
// window manager, and the idle tick.
#include <filesystem>
#include <fstream>

#include "db_test_support.h"
#include "editor/app/graphic_sheets_fixture.h"
#include "editor/database/anime_page.h"
#include "editor/database/anime_set_page.h"
#include "editor/database/database_window.h"
#include "editor/database/file_pages.h"
#include "editor/database/world_chip_page.h"
#include "editor/dialogs/editor_project.h"
#include "game/records/project_paths.h"
#include "platform/thread/thread.h"
#include "support/temp_dir.h"

namespace {

using namespace dbt;
namespace fs = std::filesystem;

std::string Native(const char* path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

const int kTableFiles[] = {kPathAnimeSet, kPathAnime,     kPathBmpCharaExc, kPathSwordType, kPathEffect,
                           kPathCharaEffect, kPathScrEffect, kPathPicture,     kPathSound,     kPathBgm};

class DatabaseWindowTest : public GraphicSheetsTest {
protected:
    void SetUp() override {
        GraphicSheetsTest::SetUp();
        fs::create_directories("data/database");
        platform::ClearShownMessageBoxes();
        platform::ClearDialogScripts();
        Database.m_vPicture.resize(3);
        Database.m_vPicture[1].m_strName = "sky";
        Database.m_vPicture[2].m_strName = "sea";
        WorldMap.m_vChips.clear();
        owner_.Setup(0, nullptr, 1, &group_);
    }
    void TearDown() override {
        delete window_;
        window_ = nullptr;
        group_.sheets.clear();
        Database.m_vPicture.clear();
        WorldMap.m_vChips.clear();
        GraphicSheetsTest::TearDown();
    }
    cDatabaseWindow& Open() {
        window_ = new cDatabaseWindow(1, &owner_, &group_, &window_);
        window_->afterEdit = [this] { ++afterEdits_; };
        EXPECT_TRUE(window_->CreatePages());
        return *window_;
    }
    HWND Sheet() const { return window_->hSheet; }
    void Show(int tab) { SendMessage(Sheet(), PSM_SETCURSEL, static_cast<WPARAM>(tab), 0); }
    void Press(int id) { platform::UserClick(GetDlgItem(Sheet(), id)); }
    // The window manager's pass over the next messages: a closed sheet goes.
    void Pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!group_.PreTranslate(&m)) DispatchMessage(&m);
    }
    int PageIndex(const cDialog* page) const {
        for (std::size_t i = 0; i < window_->pages.size(); ++i)
            if (window_->pages[i] == page) return static_cast<int>(i);
        return -1;
    }

    testing_support::TempDir dir_;
    cWindowGroup group_;
    cDialog owner_;
    cDatabaseWindow* window_ = nullptr;
    int afterEdits_ = 0;
};

TEST_F(DatabaseWindowTest, OpensWithItsPagesInTabOrderAndOnlyTheFirstMade) {
    Open();
    char caption[64] = {};
    GetWindowTextA(Sheet(), caption, sizeof caption);
    EXPECT_EQ(std::string(caption), Sjis("データベース"));
    auto tab = reinterpret_cast<HWND>(SendMessage(Sheet(), PSM_GETTABCONTROL, 0, 0));
    const char* expected[] = {"基本アニメセット", "アニメ", "キャラの専用bmp", "ソードタイプ", "エフェクト", "キャラエフェクト",
                              "画面エフェクト", "ピクチャー", "効果音", "BGM", "ワールドチップ"};
    ASSERT_EQ(tab->control.items.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(tab->control.items[i], Sjis(expected[i])) << i;
    EXPECT_EQ(window_->GetCurPage(), 0);
    EXPECT_TRUE(IsWindow(window_->animeSetPage->hWnd));
    EXPECT_EQ(window_->picturePage->hWnd, nullptr);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Sheet(), ID_APPLY_NOW)));
    // Opening enlarged the empty chip table to one entry.
    EXPECT_EQ(WorldMap.m_vChips.size(), 1u);
}

// Apply with only the first page shown still writes every table file and
// the world map; the window stays, and so do its working copies.
TEST_F(DatabaseWindowTest, ApplyWritesEveryFileAndKeepsTheWindow) {
    Open();
    Press(ID_APPLY_NOW);  // disabled until a page reports a change
    EXPECT_FALSE(fs::exists(Native(ProjectPathTable[kPathPicture])));
    SendMessage(Sheet(), PSM_CHANGED, reinterpret_cast<WPARAM>(window_->animeSetPage->hWnd), 0);
    Press(ID_APPLY_NOW);
    for (int path : kTableFiles) EXPECT_TRUE(fs::exists(Native(ProjectPathTable[path]))) << ProjectPathTable[path];
    EXPECT_TRUE(fs::exists(Native(ProjectPathTable[kPathWorldMap])));
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    EXPECT_NE(SendMessage(Sheet(), PSM_GETCURRENTPAGEHWND, 0, 0), 0);
    EXPECT_EQ(afterEdits_, 0);
}

// An edit reaches the table with OK; the window manager then destroys the
// sheet, the music stops and the owner's after-edit hook runs once.
TEST_F(DatabaseWindowTest, OkCommitsAndTheManagerDeletesTheClosedWindow) {
    Open();
    Show(PageIndex(window_->picturePage));
    HWND page = window_->picturePage->hWnd;
    ASSERT_TRUE(IsWindow(page));
    Type(page, cPicturePage::kName, "cloud");
    EXPECT_EQ(Database.m_vPicture[1].m_strName, "sky");
    Press(IDOK);
    EXPECT_EQ(Database.m_vPicture[1].m_strName, "cloud");
    Pump();
    EXPECT_EQ(window_, nullptr);
    EXPECT_EQ(afterEdits_, 1);
}

// Cancel discards the working copies; a new window starts on the first tab
// with the tables as they are.
TEST_F(DatabaseWindowTest, CancelDiscardsAndReopeningStartsAfresh) {
    Open();
    Show(PageIndex(window_->picturePage));
    Type(window_->picturePage->hWnd, cPicturePage::kName, "cloud");
    Press(IDCANCEL);
    Pump();
    EXPECT_EQ(window_, nullptr);
    EXPECT_EQ(Database.m_vPicture[1].m_strName, "sky");
    EXPECT_FALSE(fs::exists(Native(ProjectPathTable[kPathPicture])));

    Open();
    EXPECT_EQ(window_->GetCurPage(), 0);
    EXPECT_EQ(window_->picturePage->work[1].m_strName, "sky");
}

// A file that cannot be written is named in an error box; OK then keeps the
// sheet open, and the other files are still written.
TEST_F(DatabaseWindowTest, AFailedWriteIsReportedAndKeepsTheSheetOpen) {
    fs::create_directories(Native(ProjectPathTable[kPathSound]));  // a folder where the file goes
    Open();
    Press(IDOK);
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("data\\database\\Sound.dat"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].text.find("Picture.dat"), std::string::npos);
    EXPECT_TRUE(fs::exists(Native(ProjectPathTable[kPathPicture])));
    EXPECT_NE(SendMessage(Sheet(), PSM_GETCURRENTPAGEHWND, 0, 0), 0);
    Pump();
    EXPECT_NE(window_, nullptr);
}

// The idle tick animates only on the two anime pages; the world-chip page
// paints its chip.
TEST_F(DatabaseWindowTest, OnlyTheAnimePagesAnimate) {
    Open();
    EXPECT_TRUE(window_->Animating());
    Show(PageIndex(window_->animePage));
    EXPECT_TRUE(window_->Animating());
    Show(PageIndex(window_->worldChipPage));
    EXPECT_FALSE(window_->Animating());
    window_->Tick(1);
}

}  // namespace
