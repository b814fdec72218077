// The project options sheet over the stage editor window: opening and
// closing through the menu command, the enable rules of "全般", apply with
// and without the second page, a failed write, the check-box table of
// "継承のデフォルト", the default-record buttons and the game program choice.
#include <set>

#include "editor/app/project_options_sheet.h"
#include "editor/app/record_sheet_seam.h"
#include "platform/win/property_sheet.h"
#include "platform/win/user_input.h"
#include "settings_sheet_support.h"
#include "stage_window_fixture.h"

namespace stage_window_test {
namespace {

using namespace settings_test;
using G = cProjectOptionGeneralPage;

// Records what the default-record buttons ask of the record sheets.
class RecordingOpener : public RecordSheetOpener {
public:
    bool Open(RecordSheet sheet, cStageEditorWindow&, cWindowGroup&) override {
        opened.push_back(sheet);
        modes.push_back(StageEditState.m_nSheetEditMode);
        return true;
    }
    std::vector<RecordSheet> opened;
    std::vector<int> modes;
};

class ProjectOptionsTest : public StageWindowTest {
protected:
    void SetUp() override {
        StageWindowTest::SetUp();
        savedOpener_ = InstalledRecordSheetOpener();
        InstallRecordSheetOpener(nullptr);
    }
    void TearDown() override {
        InstallRecordSheetOpener(savedOpener_);
        StageWindowTest::TearDown();
    }

    cProjectOptionSheet& Open() {
        if (!window_) MakeWindow();
        Command(kCmdProjectOptions);
        EXPECT_NE(window_->projectOptions, nullptr);
        return *window_->projectOptions;
    }
    cProjectOptionSheet& Sheet() const { return *window_->projectOptions; }
    HWND SheetWnd() const { return window_->projectOptions->hSheet; }
    HWND General() const { return Sheet().generalPage->hWnd; }
    HWND Inherit() {
        SendMessage(SheetWnd(), PSM_SETCURSEL, 1, 0);
        return Sheet().inheritPage->hWnd;
    }
    void Press(int id) { platform::UserClick(GetDlgItem(SheetWnd(), id)); }
    RecordSheetOpener* savedOpener_ = nullptr;
};

TEST_F(ProjectOptionsTest, TheMenuCommandOpensTheSheetAndClosingShowsTheEditorAgain) {
    OpenStage(20, 15);
    cProjectOptionSheet& sheet = Open();
    char caption[64] = {};
    GetWindowTextA(SheetWnd(), caption, sizeof caption);
    EXPECT_EQ(platform::Cp932ToUtf8(caption), "プロジェクトオプション");
    auto tab = reinterpret_cast<HWND>(SendMessage(SheetWnd(), PSM_GETTABCONTROL, 0, 0));
    EXPECT_EQ(tab->control.items, (std::vector<std::string>{Sjis("全般"), Sjis("継承のデフォルト")}));
    EXPECT_TRUE(IsWindow(sheet.generalPage->hWnd));
    EXPECT_EQ(sheet.inheritPage->hWnd, nullptr);
    EXPECT_FALSE(IsWindowVisible(Wnd()));
    EXPECT_FALSE(IsWindowEnabled(Wnd()));
    // Showing the second page changes nothing, so Apply stays disabled.
    Inherit();
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(SheetWnd(), ID_APPLY_NOW)));
    Press(IDCANCEL);
    PumpWindowManager();
    EXPECT_EQ(window_->projectOptions, nullptr);
    EXPECT_TRUE(IsWindowVisible(Wnd()));
    EXPECT_TRUE(IsWindowEnabled(Wnd()));
    EXPECT_FALSE(fs::exists("data/PrjOption.dat"));
}

TEST_F(ProjectOptionsTest, EnableRulesOfTheGeneralPage) {
    Open();
    struct Rule {
        WORD check;
        WORD dependent;
        bool before;  // with the defaults (both boxes checked)
    } rules[] = {
        {G::kAutoGamePath, G::kGamePath, false},
        {G::kBackup, G::kInterval, true},
    };
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.check);
        EXPECT_EQ(Enabled(General(), r.dependent), r.before);
        Click(General(), r.check);
        EXPECT_EQ(Enabled(General(), r.dependent), !r.before);
        Click(General(), r.check);
        EXPECT_EQ(Enabled(General(), r.dependent), r.before);
    }
}

// What each way of leaving the sheet stores and writes.
TEST_F(ProjectOptionsTest, ApplyCancelAndTheNeverShownPage) {
    struct Case {
        const char* name;
        bool showInherit;
        int button;
        int oldStage;      // after
        int kind;          // m_nDefKind[stage placed][block] after
        int written;
    } cases[] = {
        {"apply after only the first page", false, ID_APPLY_NOW, 0, 2, 1},
        {"OK with both pages", true, IDOK, 0, 0, 1},
        {"cancel", true, IDCANCEL, 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_.reset();
        PrjOption.SetDefaults();
        fs::remove("data/PrjOption.dat");
        Open();
        platform::UserSelect(GetDlgItem(General(), G::kOldStage), 0);
        if (c.showInherit) platform::UserSelect(GetDlgItem(Inherit(), 1256), 0);
        EXPECT_EQ(PrjOption.m_nOldStage, 2);  // nothing before the sheet applies
        Press(c.button);
        PumpWindowManager();
        EXPECT_EQ(PrjOption.m_nOldStage, c.oldStage);
        EXPECT_EQ(PrjOption.m_nDefKind[kCtxStagePlaced][kInheritBlock], c.kind);
        EXPECT_EQ(fs::exists("data/PrjOption.dat"), c.written != 0);
        if (c.written) {
            cPrjOption back;
            ASSERT_EQ(back.Load("data\\PrjOption.dat"), 1);
            EXPECT_EQ(back.m_nOldStage, c.oldStage);
        }
    }
}

// Opened, shown and applied unchanged, the options file stays the same.
TEST_F(ProjectOptionsTest, ApplyingUnchangedLeavesTheFileAsItWas) {
    PrjOption.m_nAutoGamePath = 0;
    PrjOption.m_strGamePath = ".\\Game\\Tessaly_Game";
    PrjOption.m_nBackupInterval = 12;
    PrjOption.m_nDefKind[kCtxStage][kInheritItem] = 1;
    PrjOption.m_bbDefInherit[kCtxStage][kInheritChara][7] = 1;
    ASSERT_EQ(PrjOption.Save("data\\PrjOption.dat"), 1);
    const auto before = Bytes("data/PrjOption.dat");
    PrjOption.SetDefaults();
    ASSERT_EQ(PrjOption.Load("data\\PrjOption.dat"), 1);
    Open();
    Inherit();
    SendMessage(SheetWnd(), PSM_CHANGED, reinterpret_cast<WPARAM>(General()), 0);
    Press(IDOK);
    PumpWindowManager();
    EXPECT_EQ(Bytes("data/PrjOption.dat"), before);
}

// A write that fails is named in an error box; the sheet stays open and the
// options keep what it stored.
TEST_F(ProjectOptionsTest, AFailedWriteIsReportedAndKeepsTheChanges) {
    fs::create_directories("data/PrjOption.dat");  // a folder where the file goes
    Open();
    platform::UserSelect(GetDlgItem(General(), G::kOldStage), 1);
    Press(IDOK);
    PumpWindowManager();
    EXPECT_EQ(LastBoxText(), "次のファイルを保存できませんでした！\ndata\\PrjOption.dat");
    EXPECT_EQ(PrjOption.m_nOldStage, 1);
    ASSERT_NE(window_->projectOptions, nullptr);
    EXPECT_NE(SendMessage(SheetWnd(), PSM_GETCURRENTPAGEHWND, 0, 0), 0);
}

// The 183 check boxes: each id once, each bound to its own flag.
TEST_F(ProjectOptionsTest, EveryInheritanceCheckShowsItsFlag) {
    std::set<WORD> ids;
    auto collect = [&](const auto& rows) {
        for (const InheritCheckRow& row : rows)
            for (WORD id : row) ids.insert(id);
    };
    collect(kBlockInheritChecks);
    collect(kCharaInheritChecks);
    collect(kItemInheritChecks);
    EXPECT_EQ(ids.size(), 183u);
    for (const auto& row : kInheritKindCombos)
        for (WORD id : row) EXPECT_EQ(ids.count(id), 0u) << id;

    // A pattern no two neighbours share: flag (group + 2 context + type) % 3 == 0.
    for (int ctx = 0; ctx < 3; ++ctx)
        for (int type = 0; type < 3; ++type) {
            auto& flags = PrjOption.m_bbDefInherit[ctx][type];
            for (std::size_t g = 0; g < flags.size(); ++g)
                flags[g] = (static_cast<int>(g) + 2 * ctx + type) % 3 == 0 ? 1 : 0;
        }
    Open();
    HWND page = Inherit();
    auto verify = [&](const auto& rows, int type) {
        for (std::size_t g = 0; g < rows.size(); ++g)
            for (int ctx = 0; ctx < 3; ++ctx) {
                const bool expected = (static_cast<int>(g) + 2 * ctx + type) % 3 == 0;
                EXPECT_EQ(IsDlgButtonChecked(page, rows[g][static_cast<std::size_t>(ctx)]) == BST_CHECKED, expected)
                    << "type " << type << " group " << g << " context " << ctx;
            }
    };
    verify(kBlockInheritChecks, kInheritBlock);
    verify(kCharaInheritChecks, kInheritChara);
    verify(kItemInheritChecks, kInheritItem);
    // The third box of a row carries the group's name.
    EXPECT_EQ(Text(page, 1201), "出現条件");
    EXPECT_EQ(Text(page, 1377), "行動");
    EXPECT_EQ(Text(page, 1365), "ブロック召喚を無効化");
    // Clicking the character's "出現条件" in "コモン→配置" changes that flag only.
    const auto before = PrjOption.m_bbDefInherit;
    Click(page, 1334);
    Press(ID_APPLY_NOW);
    auto expected = before;
    expected[kCtxCommonPlaced][kInheritChara][4] ^= 1;
    for (int ctx = 0; ctx < 3; ++ctx)
        for (int type = 0; type < 3; ++type) EXPECT_EQ(PrjOption.m_bbDefInherit[ctx][type], expected[ctx][type]);
}

// "ステージ→配置" offers only "継承しない" and "ステージパレット", stored as 0
// and 2; the other rows store the position.
TEST_F(ProjectOptionsTest, KindCombosStoreTheirValues) {
    Open();
    HWND page = Inherit();
    struct Case {
        WORD combo;
        int context, type;
        const char* second;
        int stored;  // after choosing the second item
    } cases[] = {
        {1256, kCtxStagePlaced, kInheritBlock, "ステージパレット", 2},
        {1254, kCtxStagePlaced, kInheritItem, "ステージパレット", 2},
        {1266, kCtxStage, kInheritChara, "コモンパレット", 1},
        {1305, kCtxCommonPlaced, kInheritChara, "コモンパレット", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combo);
        HWND combo = GetDlgItem(page, c.combo);
        ASSERT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 2);
        platform::UserSelect(combo, 0);
        EXPECT_EQ(Text(page, c.combo), "継承しない");
        platform::UserSelect(combo, 1);
        EXPECT_EQ(Text(page, c.combo), c.second);
    }
    Press(ID_APPLY_NOW);
    for (const Case& c : cases) EXPECT_EQ(PrjOption.m_nDefKind[c.context][c.type], c.stored) << c.combo;
}

// A file whose flag lists are short is read padded, so the page's boxes
// all have a flag to show.
TEST_F(ProjectOptionsTest, ShortFlagListsFromAFileArePadded) {
    cPrjOption shortLists;
    shortLists.m_bbDefInherit[kCtxStage][kInheritBlock].assign(3, 1);
    shortLists.m_bbDefInherit[kCtxCommonPlaced][kInheritChara].assign(2, 1);
    shortLists.m_bbDefInherit[kCtxStagePlaced][kInheritItem].assign(5, 1);
    ASSERT_EQ(shortLists.Save("data\\PrjOption.dat"), 1);
    ASSERT_EQ(PrjOption.Load("data\\PrjOption.dat"), 1);
    const std::size_t sizes[3] = {11, 37, 13};
    for (int ctx = 0; ctx < 3; ++ctx)
        for (int type = 0; type < 3; ++type)
            EXPECT_EQ(PrjOption.m_bbDefInherit[ctx][type].size(), sizes[type]) << ctx << " " << type;
    EXPECT_EQ(PrjOption.m_bbDefInherit[kCtxStage][kInheritBlock][2], 1);
    EXPECT_EQ(PrjOption.m_bbDefInherit[kCtxStage][kInheritBlock][3], 0);
    Open();
    HWND page = Inherit();
    EXPECT_EQ(IsDlgButtonChecked(page, 1259), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(page, 1260), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(page, 1331), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(page, 1332), BST_UNCHECKED);
}

TEST_F(ProjectOptionsTest, DefaultRecordButtonsOpenTheRecordSheetsInModeThree) {
    Open();
    // Without the record sheets the buttons only beep.
    const int beeps = platform::MessageBeepCount();
    Click(General(), G::kBlock);
    EXPECT_EQ(platform::MessageBeepCount(), beeps + 1);

    RecordingOpener opener;
    InstallRecordSheetOpener(&opener);
    const struct {
        WORD button;
        RecordSheet sheet;
    } cases[] = {
        {G::kBlock, RecordSheet::kBlockData},
        {G::kChara, RecordSheet::kCharaData},
        {G::kItem, RecordSheet::kItemData},
    };
    for (const auto& c : cases) {
        StageEditState.m_nSheetEditMode = 0;
        Click(General(), c.button);
        ASSERT_FALSE(opener.opened.empty());
        EXPECT_EQ(opener.opened.back(), c.sheet);
        EXPECT_EQ(opener.modes.back(), 3);
        // The page stays in view while the record sheet is open.
        EXPECT_TRUE(IsWindowVisible(General()));
    }
    EXPECT_EQ(StageEditState.m_pEditBlock, &PrjOption.m_DefBlock);
    EXPECT_EQ(StageEditState.m_pEditChara, &PrjOption.m_DefChara);
    EXPECT_EQ(StageEditState.m_pEditItem, &PrjOption.m_DefItem);
    InstallRecordSheetOpener(nullptr);
}

TEST_F(ProjectOptionsTest, TheGameProgramIsChosenRelativeToTheProject) {
    fs::create_directories("Game");
    WriteBytes("Game/Tessaly_Game", {0x7f, 'E', 'L', 'F'});
    Open();
    Click(General(), G::kAutoGamePath);
    platform::ScriptFileDialog({(fs::current_path() / "Game/Tessaly_Game").string()});
    Click(General(), G::kBrowse);
    const platform::OpenFileRequest request = platform::LastFileDialogRequest();
    EXPECT_EQ(request.title, Sjis("ゲームプログラムの選択"));
    EXPECT_EQ(request.defaultExt, "exe");
    EXPECT_EQ(Text(General(), G::kGamePath), ".\\Game\\Tessaly_Game");
    // A cancelled choice leaves the path.
    platform::ScriptFileDialog({});
    Click(General(), G::kBrowse);
    EXPECT_EQ(Text(General(), G::kGamePath), ".\\Game\\Tessaly_Game");
    Press(ID_APPLY_NOW);
    EXPECT_EQ(PrjOption.m_nAutoGamePath, 0);
    EXPECT_EQ(PrjOption.m_strGamePath, ".\\Game\\Tessaly_Game");
}

}  // namespace
}  // namespace stage_window_test
