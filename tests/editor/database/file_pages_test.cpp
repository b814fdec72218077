// The pages with a bitmap file per entry: "キャラの専用bmp", "ソードタイプ"
// and "エフェクト". Names that follow their file, "参照", the giant size,
// and the rebuild of the special bitmaps when the page is committed.
#include <filesystem>
#include <fstream>

#include "editor/database/chara_bmp_page.h"
#include "editor/database/effect_frame_dialog.h"
#include "editor/database/effect_page.h"
#include "editor/database/page_file_choice.h"
#include "editor/database/sword_position_dialog.h"
#include "editor/database/sword_type_page.h"
#include "page_fixture.h"
#include "platform/win/common_dialogs.h"
#include "support/program_path.h"

namespace {

using namespace dbt;

// `NameFromFile` returns true and sets the name to the file part without its last extension. With
// no extension in the file part it returns false and leaves the name alone. A dot in a folder
// name, as in "bmp.old", does not count.
TEST(NameFromFile, FileNameWithoutExtensionDoubleByteAware) {
    struct Case {
        std::string path;
        bool taken;
        std::string name;
    } cases[] = {
        {"bmp\\chara_sp\\boss01.bmp", true, "boss01"},
        {"boss.v2.bmp", true, "boss.v2"},
        {"bmp/sword/blade.bmp", true, "blade"},
        {"bmp\\chara_sp\\boss01", false, "kept"},
        {"bmp.old\\boss", false, "kept"},
        // "ソ" ends in the byte of a backslash: not a separator.
        {Sjis("bmp\\ソード.bmp"), true, Sjis("ソード")},
        {"", false, "kept"},
    };
    // The name starts as "kept", so every false case also proves the output was left untouched.
    for (const auto& c : cases) {
        std::string name = "kept";
        EXPECT_EQ(NameFromFile(c.path, &name), c.taken) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
    }
}

// Index 0 is not listed, so the page opens on index 1, "one".
class CharaBmpPageTest : public PageTest<cCharaBmpPage> {
protected:
    void SetUp() override {
        PageTest::SetUp();
        Database.m_vCharaExcBmp.assign(3, cEdCharaExcBmp());
        Database.m_vCharaExcBmp[1].m_strName = "one";
        Database.m_vCharaExcBmp[2].m_strName = "two";
    }
};

// While the same-as-file box is checked, each typed path renames the entry. A path with no
// extension leaves the previous name "boss01", and the upper-case ".BMP" is still removed.
TEST_F(CharaBmpPageTest, NameFollowsThePathWhileTheBoxIsChecked) {
    Open(kIdCharaBmpPage);
    using P = cCharaBmpPage;
    struct Case {
        std::string path;
        std::string name;
    } cases[] = {
        {"bmp\\chara_sp\\boss01.bmp", "boss01"},
        {"bmp\\chara_sp\\noext", "boss01"},  // no extension: the name stays
        {"x\\y\\z.BMP", "z"},
    };
    EXPECT_TRUE(Enabled(page->hWnd, P::kName));
    ClickOn(P::kSameAsFile);
    EXPECT_FALSE(Enabled(page->hWnd, P::kName));
    for (const auto& c : cases) {
        TypeInto(P::kPath, c.path);
        EXPECT_EQ(Shown(P::kName), c.name) << c.path;
    }
    page->Commit();
    EXPECT_EQ(Database.m_vCharaExcBmp[1].m_strName, "z");
    EXPECT_EQ(Database.m_vCharaExcBmp[1].m_nNameFromFile, 1);
    ClickOn(P::kSameAsFile);
    EXPECT_TRUE(Enabled(page->hWnd, P::kName));
}

// The giant size stays shown, though disabled, while giant is off. Here combo row 8 is committed
// as 10.
TEST_F(CharaBmpPageTest, GiantSizeIsEnabledOnlyWhileGiantKeepingItsValue) {
    Database.m_vCharaExcBmp[1].m_nGiantSize = 4;
    Open(kIdCharaBmpPage);
    using P = cCharaBmpPage;
    EXPECT_FALSE(Enabled(page->hWnd, P::kGiantSize));
    EXPECT_EQ(Shown(P::kGiantSize), Sjis("×16"));
    ClickOn(P::kGiant);
    EXPECT_TRUE(Enabled(page->hWnd, P::kGiantSize));
    platform::UserSelect(Item(P::kGiantSize), 8);
    page->Commit();
    EXPECT_EQ(Database.m_vCharaExcBmp[1].m_nGiant, 1);
    EXPECT_EQ(Database.m_vCharaExcBmp[1].m_nGiantSize, 10);
}

TEST_F(CharaBmpPageTest, BrowseShowsTheChosenFileRelativeAndStoresIt) {
    namespace fs = std::filesystem;
    // The file must exist because the scripted dialog answers with its path.
    fs::create_directories("dbt_files/bmp");
    std::ofstream("dbt_files/bmp/boss02.bmp") << "x";
    Open(kIdCharaBmpPage);
    using P = cCharaBmpPage;
    ClickOn(P::kSameAsFile);
    // A dialog answers with program paths.
    platform::ScriptFileDialog(
        {testing_support::AsProgramPath((fs::current_path() / "dbt_files/bmp/boss02.bmp").string())});
    // A browse that succeeds reports exactly one change to the host, marking the page modified.
    const int before = host.changes;
    ClickOn(P::kBrowse);
    // The path is shown relative to the program folder, with ".\" and backslashes.
    EXPECT_EQ(platform::LastFileDialogRequest().initialDir, "bmp\\chara_sp\\");
    EXPECT_EQ(Shown(P::kPath), ".\\dbt_files\\bmp\\boss02.bmp");
    EXPECT_EQ(Shown(P::kName), "boss02");
    EXPECT_EQ(host.changes, before + 1);
    page->Commit();
    EXPECT_EQ(Database.m_vCharaExcBmp[1].m_strFile, ".\\dbt_files\\bmp\\boss02.bmp");
    EXPECT_EQ(Database.m_vCharaExcBmp[1].m_strName, "boss02");
    // Cancelled: nothing changes.
    ClickOn(P::kBrowse);
    EXPECT_EQ(Shown(P::kPath), ".\\dbt_files\\bmp\\boss02.bmp");
    fs::remove_all("dbt_files");
}

TEST_F(CharaBmpPageTest, AFailedRebuildIsShownOncePerApplyAndTheEntryDrawsNothing) {
    Database.m_vCharaExcBmp[1].m_strFile = "bmp\\chara_sp\\missing.bmp";
    Open(kIdCharaBmpPage);
    // The window's apply commits every page twice.
    for (int apply = 0; apply < 2; ++apply) {
        platform::ClearShownMessageBoxes();
        page->Commit();
        page->Commit();
        ++IdleTickCount;
        auto boxes = platform::ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 2u) << apply;
        EXPECT_EQ(boxes[0].text, "bmp\\chara_sp\\missing.bmp の読み込みに失敗！");
        EXPECT_EQ(boxes[1].text, "キャラの専用bmpの生成に失敗しました！");
    }
    // Every one of the six special bitmaps is left invalid after the failed rebuild.
    ASSERT_EQ(CharaBitmaps.Size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(CharaBitmaps.At(i)->Valid(), false) << i;
    platform::ClearShownMessageBoxes();
}

// Unlike the other tables, sword types are listed from index 0. The list shows "001" first, and
// commits go to index 0.
class SwordTypePageTest : public PageTest<cSwordTypePage> {
protected:
    void SetUp() override {
        PageTest::SetUp();
        Database.m_vSwordType.assign(2, cEdSwordType());
        Database.m_vSwordType[0].m_strName = "first";
    }
    std::vector<std::string> PositionRows() { return Rows(Item(cSwordTypePage::kPositions)); }
};

// 127 types give 127 rows plus the separator. The first `New` makes the 128th type with its one
// default position. The second `New` hits the 128 limit and beeps.
TEST_F(SwordTypePageTest, EveryTypeIsListedUpTo128AndANewOneHasOnePosition) {
    Database.m_vSwordType.assign(127, cEdSwordType());
    Open(kIdSwordTypePage);
    auto rows = Rows(Item(cSwordTypePage::kList));
    ASSERT_EQ(rows.size(), 128u);
    EXPECT_EQ(rows[0], "001 ");
    ClickOn(cDatabasePage::kNew);
    EXPECT_EQ(Beeps(), 0);
    EXPECT_EQ(PositionRows(), (std::vector<std::string>{Sjis("前(0,0) 横0 縦0 時間1"), kSeparator}));
    ClickOn(cDatabasePage::kNew);
    EXPECT_EQ(Beeps(), 1);
    page->Commit();
    EXPECT_EQ(Database.m_vSwordType.size(), 128u);
}

TEST_F(SwordTypePageTest, PositionsInsertEditAndDeleteThroughTheirDialog) {
    using P = cSwordTypePage;
    using D = cSwordPositionDialog;
    Open(kIdSwordTypePage);
    struct Case {
        const char* name;
        WORD button;
        bool ok;
        std::vector<std::string> rows;
        int beeps;
    } cases[] = {
        {"insert then cancel", P::kInsert, false, {Sjis("前(0,0) 横0 縦0 時間1")}, 0},
        {"insert then OK", P::kInsert, true, {Sjis("上(-5,0) 横0 縦0 時間0"), Sjis("前(0,0) 横0 縦0 時間1")}, 0},
        {"edit then OK", P::kEdit, true, {Sjis("上(-5,0) 横0 縦0 時間1")}, 0},
        {"edit then cancel", P::kEdit, false, {Sjis("前(0,0) 横0 縦0 時間1")}, 0},
        {"the only position is never deleted", P::kDelete, true, {Sjis("前(0,0) 横0 縦0 時間1")}, 1},
    };
    // Each case restores the two-entry table and a fresh page. The dialog script sets X to -5,
    // picks direction row 2, records the flip-X box, and closes with OK or Cancel.
    for (const auto& c : cases) {
        Database.m_vSwordType.assign(2, cEdSwordType());
        page.reset();
        Open(kIdSwordTypePage);
        ResetBeeps();
        // Starting at -1 lets the check below tell whether the script ran at all.
        int flipX = -1;
        platform::AddDialogScript([&](HWND h) {
            Type(h, D::kOffsetX, "-5");
            platform::UserSelect(GetDlgItem(h, D::kDir), 2);
            flipX = IsDlgButtonChecked(h, D::kFlipX);
            Click(h, c.ok ? kIdEdOk : kIdEdCancel);
        });
        ClickOn(c.button);
        platform::ClearDialogScripts();
        auto expected = c.rows;
        expected.push_back(kSeparator);
        EXPECT_EQ(PositionRows(), expected) << c.name;
        EXPECT_EQ(Beeps(), c.beeps) << c.name;
        // An inserted position is placed above the selected row with time 0, while the default
        // position keeps time 1.
        if (c.button == P::kInsert && c.ok) {
            EXPECT_EQ(flipX, 1) << "a new position mirrors X";
        }
        page->Commit();
        EXPECT_EQ(Database.m_vSwordType[0].m_vPos.size(), c.rows.size()) << c.name;
    }
}

// With the flag set, the name is taken from the left bitmap at once and the name edit is disabled.
TEST_F(SwordTypePageTest, ADoubleClickEditsThePositionAndTheLeftBitmapNamesTheType) {
    using P = cSwordTypePage;
    Database.m_vSwordType[0].m_nNameFromFile = 1;
    Database.m_vSwordType[0].m_strBmpLeft = "bmp\\sword\\katana_l.bmp";
    Open(kIdSwordTypePage);
    EXPECT_FALSE(Enabled(page->hWnd, P::kName));
    EXPECT_EQ(Shown(P::kName), "katana_l");
    platform::AddDialogScript([&](HWND h) {
        Type(h, cSwordPositionDialog::kTime, "7");
        Click(h, kIdEdOk);
    });
    // A double click opens the position dialog on that row, as the edit button does.
    platform::UserDoubleClickRow(Item(P::kPositions), 0);
    EXPECT_EQ(PositionRows()[0], Sjis("前(0,0) 横0 縦0 時間7"));
    page->Commit();
    EXPECT_EQ(Database.m_vSwordType[0].m_vPos[0].m_nTime, 7);
}

class EffectPageTest : public PageTest<cEffectPage> {
protected:
    void SetUp() override {
        PageTest::SetUp();
        Database.m_vEffect.assign(2, cEdEffect());
    }
};

// A one-entry table is extended to two. The new effect shows 32 by 32 with one frame, "0-1".
TEST_F(EffectPageTest, ANewEffectIsThirtyTwoSquareWithOneFrameAndSizesAreHeldToTheirRanges) {
    using P = cEffectPage;
    Database.m_vEffect.resize(1);
    Open(kIdEffectPage);
    ASSERT_EQ(Database.m_vEffect.size(), 2u);
    EXPECT_EQ(Shown(P::kWidth), "32");
    EXPECT_EQ(Shown(P::kHeight), "32");
    EXPECT_EQ(Rows(Item(P::kFrames)), (std::vector<std::string>{"0-1", kSeparator}));
    struct Case {
        const char* width;
        const char* height;
        int storedWidth, storedHeight;
    } cases[] = {{"0", "600", 1, 480}, {"640", "1", 640, 1}, {"700", "0", 640, 1}};
    for (const auto& c : cases) {
        TypeInto(P::kWidth, c.width);
        TypeInto(P::kHeight, c.height);
        page->Commit();
        EXPECT_EQ(Database.m_vEffect[1].m_nWidth, c.storedWidth) << c.width;
        EXPECT_EQ(Database.m_vEffect[1].m_nHeight, c.storedHeight) << c.height;
    }
}

TEST_F(EffectPageTest, TheNameEditIsDisabledAtOnceForAnEffectNamedAfterItsFile) {
    Database.m_vEffect[1].m_nNameFromFile = 1;
    Database.m_vEffect[1].m_strFile = "bmp\\effect\\spark.bmp";
    Open(kIdEffectPage);
    EXPECT_FALSE(Enabled(page->hWnd, cEffectPage::kName));
    EXPECT_EQ(Shown(cEffectPage::kName), "spark");
}

TEST_F(EffectPageTest, FramesInsertThenCancelOrOkAndTheLastIsKept) {
    using P = cEffectPage;
    using D = cAnimeFrameDialog;
    struct Case {
        WORD button;
        bool ok;
        std::vector<std::string> rows;
        int beeps;
    } cases[] = {
        {P::kInsert, false, {"0-1"}, 0},
        {P::kInsert, true, {"12-3", "0-1"}, 0},
        {P::kEdit, true, {"12-3"}, 0},
        {P::kDelete, true, {"0-1"}, 1},
    };
    // Frame rows read "frame-time", so the script's 12 and 3 show as "12-3". Deleting the only
    // frame beeps and keeps it.
    for (const auto& c : cases) {
        Database.m_vEffect.assign(2, cEdEffect());
        page.reset();
        Open(kIdEffectPage);
        ResetBeeps();
        platform::AddDialogScript([&](HWND h) {
            Type(h, D::kFrame, "12");
            Type(h, D::kTime, "3");
            Click(h, c.ok ? kIdEdOk : kIdEdCancel);
        });
        ClickOn(c.button);
        platform::ClearDialogScripts();
        auto expected = c.rows;
        expected.push_back(kSeparator);
        EXPECT_EQ(Rows(Item(P::kFrames)), expected);
        EXPECT_EQ(Beeps(), c.beeps);
        page->Commit();
        EXPECT_EQ(Database.m_vEffect[1].m_vFrame.size(), c.rows.size());
    }
}

}  // namespace
