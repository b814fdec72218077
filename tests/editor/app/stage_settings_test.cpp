// The stage settings sheet over the stage editor window: opening and
// closing through the menu command, the enable rules of every page, apply
// and cancel, the resize with its memory check and failure, the memory and
// hidden-width texts, and the background list edited through "背景".
#include "editor/app/stage_settings_background.h"
#include "editor/app/stage_settings_pages.h"
#include "editor/app/stage_settings_rules.h"
#include "editor/app/stage_settings_sheet.h"
#include "platform/win/property_sheet.h"
#include "platform/win/user_input.h"
#include "settings_sheet_support.h"
#include "stage_window_fixture.h"

namespace stage_window_test {
namespace {

using namespace settings_test;
using P = cStageBasicPage;
using D = cBackgroundEntryDialog;

std::uint64_t g_free = 0;
std::uint64_t FreeMemory() { return g_free; }
bool FailingResize(cStageData&, int, int, int, int) { return false; }

bool Visible(HWND dialog, int id) {
    return (GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

std::vector<std::string> Rows(HWND list) {
    std::vector<std::string> rows;
    const auto n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char buffer[512] = {};
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        rows.push_back(platform::Cp932ToUtf8(buffer));
    }
    return rows;
}

class StageSettingsTest : public StageWindowTest {
protected:
    void SetUp() override {
        StageWindowTest::SetUp();
        StageResizeDirectionX = 0;
        StageResizeDirectionY = 0;
        g_free = 1ull << 40;
        StageEditState.SetFreeMemoryQuery(&FreeMemory);
    }
    void TearDown() override {
        SetStageResizer(nullptr);
        StageEditState.SetFreeMemoryQuery(nullptr);
        StageWindowTest::TearDown();
    }

    // The stage window with an open stage, and the sheet opened by its menu
    // command.
    cStageSettingsSheet& Open(int width = 30, int height = 20) {
        OpenStage(width, height);
        MakeWindow();
        Command(kCmdStageSettings);
        EXPECT_NE(window_->stageSettings, nullptr);
        return *window_->stageSettings;
    }
    cStageSettingsSheet& Sheet() const { return *window_->stageSettings; }
    HWND SheetWnd() const { return window_->stageSettings->hSheet; }
    HWND Basic() const { return Sheet().basicPage->hWnd; }
    HWND ShowPage(int tab) {
        SendMessage(SheetWnd(), PSM_SETCURSEL, static_cast<WPARAM>(tab), 0);
        return Sheet().pages[static_cast<std::size_t>(tab)]->hWnd;
    }
    void Press(int id) { platform::UserClick(GetDlgItem(SheetWnd(), id)); }
    void Close(int button) {
        Press(button);
        PumpWindowManager();
        EXPECT_EQ(window_->stageSettings, nullptr);
    }
};

TEST_F(StageSettingsTest, TheMenuCommandOpensTheSheetAndClosingRunsTheAfterEditHook) {
    OpenStage(30, 20);
    MakeWindow();
    ASSERT_EQ(StageEditState.m_vUndoMask.size(), 3u);
    Command(kCmdStageSettings);
    ASSERT_NE(window_->stageSettings, nullptr);
    cStageSettingsSheet& sheet = *window_->stageSettings;
    char caption[64] = {};
    GetWindowTextA(SheetWnd(), caption, sizeof caption);
    EXPECT_EQ(platform::Cp932ToUtf8(caption), "ステージの設定");
    auto tab = reinterpret_cast<HWND>(SendMessage(SheetWnd(), PSM_GETTABCONTROL, 0, 0));
    const std::vector<std::string> tabs = {Sjis("基本設定"), Sjis("高度な設定"), Sjis("高度な設定2")};
    EXPECT_EQ(tab->control.items, tabs);
    // Only the first page is built; the stage window is hidden and disabled.
    EXPECT_TRUE(IsWindow(sheet.basicPage->hWnd));
    EXPECT_EQ(sheet.advancedPage->hWnd, nullptr);
    EXPECT_FALSE(IsWindowVisible(Wnd()));
    EXPECT_FALSE(IsWindowEnabled(Wnd()));
    // Showing the other pages changes nothing, so Apply stays disabled.
    for (int tab : {1, 2, 0}) ShowPage(tab);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(SheetWnd(), ID_APPLY_NOW)));
    // Building the page released the undo history.
    EXPECT_TRUE(StageEditState.m_vUndoMask.empty());
    EXPECT_EQ(Text(Basic(), P::kWidth), "30");
    EXPECT_EQ(Text(Basic(), P::kHeight), "20");

    // Cancel stores nothing, and the hook still runs: the window comes back
    // with its history.
    Type(Basic(), P::kName, "changed");
    Close(IDCANCEL);
    EXPECT_EQ(CurrentStage.m_strName, "");
    EXPECT_TRUE(IsWindowVisible(Wnd()));
    EXPECT_TRUE(IsWindowEnabled(Wnd()));
    EXPECT_EQ(StageEditState.m_vUndoMask.size(), 3u);
    EXPECT_EQ(StageEditState.m_bStageModified, 0);
}

// Every enable rule: a control and what it turns on or off (and shows).
TEST_F(StageSettingsTest, EnableRules) {
    CurrentStage.m_vRanking = {1, 0, 1, 0, 1};
    Open();
    struct Rule {
        int tab;
        WORD control;
        bool combo;  // a combo set to position 1, else a check box clicked
        std::vector<WORD> enabled, disabled, shown, hidden;
    };
    const std::vector<Rule> rules = {
        {0, P::kLimitLeftOn, false, {P::kLimitLeft}, {}, {P::kHiddenFirst}, {}},
        {0, P::kLimitBottomOn, false, {P::kLimitBottom}, {}, {P::kHiddenFirst + 3}, {}},
        {0, P::kTimeLimitOn, false, {P::kTimeLimit, P::kWarning}, {}, {}, {}},
        {0, P::kNoClearWait, false, {}, {1316, 1317, 1318, 1319, 1320}, {}, {}},
        {1, cStageAdvancedPage::kVanishOnFirst, false, {cStageAdvancedPage::kVanishDistanceFirst}, {}, {}, {}},
        {1, cStageAdvancedPage::kVanishOnFirst + 7, false, {cStageAdvancedPage::kVanishDistanceFirst + 7}, {}, {}, {}},
        {2, 1318, true, {1319}, {}, {}, {}},
        {2, 1278, true, {1279}, {}, {}, {}},
    };
    // Before: what the new-stage values give.
    HWND basic = Basic();
    EXPECT_FALSE(Enabled(basic, P::kLimitLeft));
    EXPECT_FALSE(Visible(basic, P::kHiddenFirst));
    EXPECT_FALSE(Enabled(basic, P::kTimeLimit));
    EXPECT_TRUE(Enabled(basic, 1316));
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.control);
        HWND page = ShowPage(r.tab);
        for (WORD id : r.enabled) EXPECT_FALSE(Enabled(page, id));
        for (WORD id : r.disabled) EXPECT_TRUE(Enabled(page, id));
        if (r.combo)
            platform::UserSelect(GetDlgItem(page, r.control), 1);
        else
            Click(page, r.control);
        for (WORD id : r.enabled) EXPECT_TRUE(Enabled(page, id));
        for (WORD id : r.disabled) EXPECT_FALSE(Enabled(page, id));
        for (WORD id : r.shown) EXPECT_TRUE(Visible(page, id));
        for (WORD id : r.hidden) EXPECT_FALSE(Visible(page, id));
    }
    // The ranking boxes keep their values while disabled.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(IsDlgButtonChecked(basic, 1316 + i), i % 2 == 0 ? BST_CHECKED : BST_UNCHECKED) << i;
}

// Apply and OK store the pages that were built; a page never shown keeps
// its fields; cancel stores nothing.
TEST_F(StageSettingsTest, ApplyCancelAndNeverShownPages) {
    struct Case {
        const char* name;
        bool showAdvanced;
        int button;
        const char* stageName;
        int frameRate;
        int modified;
    } cases[] = {
        {"apply with both pages", true, ID_APPLY_NOW, "new", 61, 1},
        {"OK with the first page only", false, IDOK, "new", 60, 1},
        {"cancel", true, IDCANCEL, "", 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentStage.SetDefaults();
        StageEditState.m_bStageModified = 0;
        window_.reset();
        Open();
        CurrentStage.m_PlayerShotChara = {3, 4};  // on the page never shown
        Type(Basic(), P::kName, "new");
        if (c.showAdvanced) platform::UserSpin(GetDlgItem(ShowPage(1), cStageAdvancedPage::kFrameRateSpin), true);
        EXPECT_EQ(CurrentStage.m_strName, "");  // nothing before the sheet applies
        Press(c.button);
        PumpWindowManager();
        EXPECT_EQ(CurrentStage.m_strName, c.stageName);
        EXPECT_EQ(CurrentStage.m_nFrameRate, c.frameRate);
        EXPECT_EQ(CurrentStage.m_PlayerShotChara.w, 3);
        EXPECT_EQ(StageEditState.m_bStageModified, c.modified);
        EXPECT_EQ(window_->stageSettings != nullptr, c.button == ID_APPLY_NOW);
    }
}

// Opened and applied unchanged, the stage saves to the same bytes.
TEST_F(StageSettingsTest, ApplyingUnchangedLeavesTheSavedStageAsItWas) {
    OpenStage(40, 25);
    CurrentStage.m_strName = "round";
    CurrentStage.m_vBackground[0].m_strImage = "bmp\\back\\sky.bmp";
    CurrentStage.m_dGravity = 0.45;  // finer than the edit's step
    PutBlock(3, 4, 7);
    ASSERT_EQ(CurrentStage.Save("before.dat"), 1);
    MakeWindow();
    Command(kCmdStageSettings);
    for (int tab : {1, 2, 0}) ShowPage(tab);
    SendMessage(SheetWnd(), PSM_CHANGED, reinterpret_cast<WPARAM>(Basic()), 0);
    Close(IDOK);
    ASSERT_EQ(CurrentStage.Save("after.dat"), 1);
    EXPECT_EQ(Bytes("before.dat"), Bytes("after.dat"));
}

TEST_F(StageSettingsTest, ResizeByDirectionWithMinimumAndMemoryRefusal) {
    const std::uint64_t snapshot40x20 = cStageEditState::EstimateSnapshotSize(40, 20);
    struct Case {
        const char* name;
        const char* width;
        const char* height;
        int directionX, directionY;
        std::uint64_t free;
        int widthAfter, heightAfter;
        int blockX, blockY;  // where the block placed at (25, 10) is afterwards
        const char* box;
    } cases[] = {
        {"wider at the right", "40", "20", 0, 0, 1ull << 40, 40, 20, 25, 10, nullptr},
        {"wider at the left keeps the distance to the right edge", "40", "20", 1, 0, 1ull << 40, 40, 20, 35, 10,
         nullptr},
        {"taller at the top", "30", "24", 0, 1, 1ull << 40, 30, 24, 25, 14, nullptr},
        {"cut at the left", "26", "20", 1, 0, 0, 26, 20, 21, 10, nullptr},
        {"a width of 5 becomes 20", "5", "20", 0, 0, 0, 20, 20, -1, -1, nullptr},
        {"growing needs two snapshots of free memory", "40", "20", 0, 0, 2 * snapshot40x20 - 1, 30, 20, 25, 10,
         "メモリ不足により、サイズの変更に失敗しました！"},
        {"exactly two snapshots are enough", "40", "20", 0, 0, 2 * snapshot40x20, 40, 20, 25, 10, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_.reset();
        CurrentStage.SetDefaults();
        platform::ClearShownMessageBoxes();
        Open(30, 20);
        PutBlock(25, 10, 7);
        g_free = c.free;
        Type(Basic(), P::kName, "kept");
        Type(Basic(), P::kWidth, c.width);
        Type(Basic(), P::kHeight, c.height);
        platform::UserSelect(GetDlgItem(Basic(), P::kDirectionX), c.directionX);
        platform::UserSelect(GetDlgItem(Basic(), P::kDirectionY), c.directionY);
        Press(ID_APPLY_NOW);
        EXPECT_EQ(CurrentStage.m_nWidth, c.widthAfter);
        EXPECT_EQ(CurrentStage.m_nHeight, c.heightAfter);
        EXPECT_EQ(CurrentStage.m_strName, "kept");  // the other settings are stored either way
        if (c.blockX >= 0) {
            EXPECT_EQ(BlockAt(c.blockX, c.blockY), 7);
        }
        EXPECT_EQ(LastBoxText(), c.box ? c.box : "");
        EXPECT_EQ(Text(Basic(), P::kWidth), c.box ? std::string(c.width) : std::to_string(c.widthAfter));
        // The sheet stays usable over the hidden, disabled stage window.
        EXPECT_TRUE(IsWindowEnabled(Basic()));
        EXPECT_FALSE(IsWindowEnabled(Wnd()));
        EXPECT_EQ(StageResizeDirectionX, c.directionX);
    }
    // The directions are kept for the next sheet.
    platform::UserSelect(GetDlgItem(Basic(), P::kDirectionY), 1);
    Press(ID_APPLY_NOW);
    Close(IDCANCEL);
    Command(kCmdStageSettings);
    EXPECT_EQ(SendDlgItemMessageA(Basic(), P::kDirectionY, CB_GETCURSEL, 0, 0), 1);
}

// A resize that fails leaves the stage as it was and the editor running.
TEST_F(StageSettingsTest, AFailedResizeKeepsTheOldStage) {
    Open(30, 20);
    PutBlock(29, 19, 5);
    SetStageResizer(&FailingResize);
    Type(Basic(), P::kWidth, "60");
    Press(ID_APPLY_NOW);
    EXPECT_EQ(LastBoxText(), "サイズの変更に失敗しました！");
    EXPECT_EQ(CurrentStage.m_nWidth, 30);
    EXPECT_EQ(BlockAt(29, 19), 5);
    EXPECT_EQ(StopFlag.load(), 0);
    EXPECT_TRUE(IsWindow(Wnd()));
    EXPECT_NE(window_->stageSettings, nullptr);

    // The resize itself refuses a size no stage can have and changes nothing.
    EXPECT_FALSE(ResizeStageInCopy(CurrentStage, 600, 20, 0, 0));
    EXPECT_EQ(CurrentStage.m_nWidth, 30);
    EXPECT_EQ(CurrentStage.m_vBlock.size(), 32u * 20u);
}

TEST_F(StageSettingsTest, HiddenWidthsFollowTheLimits) {
    struct Case {
        std::array<int, 4> limits;  // left, right, top, bottom
        const char* texts[4];
    } cases[] = {
        {{3, 25, 2, 16}, {"隠れる幅 3(bl)", "隠れる幅 4(bl)", "隠れる幅 2(bl)", "隠れる幅 3(bl)"}},
        // Limits past the stage count as its last block.
        {{40, 511, 9, 511}, {"隠れる幅 10(bl)", "隠れる幅 0(bl)", "隠れる幅 5(bl)", "隠れる幅 0(bl)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limits[0]);
        window_.reset();
        CurrentStage.SetDefaults();
        CurrentStage.m_bScrollLimit = {1, 1, 1, 1};
        CurrentStage.m_nScrollLimit = c.limits;
        Open(30, 20);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(Basic(), P::kHiddenFirst + i), c.texts[i]) << i;
    }
    // Typing a limit or a size changes the texts at once.
    Type(Basic(), P::kLimitLeft, "2");
    EXPECT_EQ(Text(Basic(), P::kHiddenFirst), "隠れる幅 2(bl)");
    Type(Basic(), P::kHeight, "16");
    EXPECT_EQ(Text(Basic(), P::kHiddenFirst + 2), "隠れる幅 1(bl)");
}

// The memory texts count in 64 bits: free memory past 4 GB shows as it is.
TEST_F(StageSettingsTest, MemoryTextsForTheTypedSize) {
    struct Case {
        std::uint64_t free;
        const char* width;
        const char* memory;
        const char* limit;
    } cases[] = {
        // 20 x 15 on a pitch of 32: 32 * 15 * 2325 = 1116000 bytes a snapshot.
        {5000000000ull, "20", "     2179 KB\r\n  4883902 KB\r\n", ""},
        {0, "20", "     2179 KB\r\n     1089 KB\r\n", "※元に戻せる回数 3 → 0"},
        // 33 wide: a pitch of 64, 2232000 bytes a snapshot; (1116000 + 5580000
        // - 4464000) / 2232000 = 1 step.
        {5580000, "33", "     4359 KB\r\n     6539 KB\r\n", "※元に戻せる回数 3 → 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        window_.reset();
        CurrentStage.SetDefaults();
        g_free = 1ull << 40;
        Open(20, 15);
        g_free = c.free;
        Type(Basic(), P::kWidth, c.width);
        EXPECT_EQ(Text(Basic(), P::kMemory), c.memory);
        EXPECT_EQ(Text(Basic(), P::kUndoLimit), c.limit);
    }
}

// The user's answers in "背景": colour mode, file, front, then a button.
void AnswerBackground(int byColour, const char* file, WORD button, std::string* shownFile = nullptr) {
    platform::AddDialogScript([=](HWND h) {
        if (shownFile) *shownFile = Text(h, D::kFile);
        if ((IsDlgButtonChecked(h, D::kByColour) == BST_CHECKED) != (byColour != 0)) Click(h, D::kByColour);
        if (file) Type(h, D::kFile, file);
        Click(h, D::kFront);
        Click(h, button);
    });
}

TEST_F(StageSettingsTest, TheBackgroundListIsEditedThroughItsDialog) {
    Open();
    HWND list = GetDlgItem(Basic(), P::kBackgrounds);
    const std::string separator(64, '-');
    ASSERT_EQ(Rows(list), (std::vector<std::string>{"1 ○ 色番号16", separator}));

    // Insert: confirmed, then cancelled (the new entry leaves again).
    platform::UserClickRow(list, 1);
    AnswerBackground(0, "bmp\\back\\sky.bmp", kIdEdOk);
    Click(Basic(), P::kInsert);
    AnswerBackground(0, "bmp\\back\\sea.bmp", kIdEdCancel);
    Click(Basic(), P::kInsert);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"1 ○ 色番号16", "2 ○ bmp\\back\\sky.bmp", separator}));
    // Edit the first: colour mode off shows its (empty) file; back on, the
    // file stays stored and the row shows the colour.
    platform::UserClickRow(list, 0);
    AnswerBackground(0, "bmp\\back\\hill.bmp", kIdEdOk);
    Click(Basic(), P::kEdit);
    std::string shown;
    AnswerBackground(1, nullptr, kIdEdOk, &shown);
    platform::UserDoubleClickRow(list, 0);
    EXPECT_EQ(shown, "bmp\\back\\hill.bmp");
    EXPECT_EQ(Rows(list)[0], "1 ○ 色番号16");
    // Nothing reaches the stage before Apply.
    EXPECT_EQ(CurrentStage.m_vBackground.size(), 1u);
    Press(ID_APPLY_NOW);
    ASSERT_EQ(CurrentStage.m_vBackground.size(), 2u);
    EXPECT_EQ(CurrentStage.m_vBackground[0].m_strImage, "bmp\\back\\hill.bmp");
    EXPECT_EQ(CurrentStage.m_vBackground[0].m_bByColour, 1);
    EXPECT_EQ(CurrentStage.m_vBackground[0].m_bFront, 0);  // clicked twice
    EXPECT_EQ(CurrentStage.m_vBackground[1].m_bFront, 1);

    // Eight entries at most: a ninth insert is refused with a beep.
    for (int i = 0; i < 6; ++i) {
        AnswerBackground(1, nullptr, kIdEdOk);
        Click(Basic(), P::kInsert);
    }
    EXPECT_EQ(Sheet().basicPage->work.size(), 8u);
    const int beeps = platform::MessageBeepCount();
    Click(Basic(), P::kInsert);
    EXPECT_EQ(Sheet().basicPage->work.size(), 8u);
    EXPECT_GT(platform::MessageBeepCount(), beeps);
    platform::ClearDialogScripts();
}

// The dialog's own rules: colour mode against the file and scroll fields,
// the auto-scroll speeds behind their checks; a file outside the project is
// refused.
TEST_F(StageSettingsTest, BackgroundDialogRulesAndFileChoice) {
    Open();
    fs::create_directories("bmp/back");
    WriteBitmap("bmp/back/sky.bmp", 8, 8);
    WriteBitmap(root_.parent_path() / "outside_stage_settings.bmp", 8, 8);
    platform::ScriptFileDialog({(fs::current_path() / "bmp/back/sky.bmp").string()});
    platform::ScriptFileDialog({(root_.parent_path() / "outside_stage_settings.bmp").string()});
    struct State {
        bool colour, file, browse, scrollX, autoX, speedX;
    };
    std::vector<State> states;
    std::string chosen, afterOutside;
    platform::AddDialogScript([&](HWND h) {
        auto state = [&] {
            states.push_back({Enabled(h, D::kColour), Enabled(h, D::kFile), Enabled(h, D::kBrowse),
                              Enabled(h, D::kScrollX), Enabled(h, D::kAutoX), Enabled(h, D::kAutoSpeedX)});
        };
        state();  // colour mode (the new stage's entry)
        Click(h, D::kByColour);
        state();
        Click(h, D::kAutoX);
        state();
        Click(h, D::kBrowse);
        chosen = Text(h, D::kFile);
        Click(h, D::kBrowse);
        afterOutside = Text(h, D::kFile);
        Click(h, kIdEdCancel);
    });
    Click(Basic(), P::kEdit);
    ASSERT_EQ(states.size(), 3u);
    const State expected[3] = {
        {true, false, false, false, false, false},
        {false, true, true, true, true, false},
        {false, true, true, true, true, true},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(states[i].colour, expected[i].colour);
        EXPECT_EQ(states[i].file, expected[i].file);
        EXPECT_EQ(states[i].browse, expected[i].browse);
        EXPECT_EQ(states[i].scrollX, expected[i].scrollX);
        EXPECT_EQ(states[i].autoX, expected[i].autoX);
        EXPECT_EQ(states[i].speedX, expected[i].speedX);
    }
    EXPECT_EQ(chosen, ".\\bmp\\back\\sky.bmp");
    EXPECT_EQ(afterOutside, chosen);
    EXPECT_EQ(LastBoxText(), "プロジェクトフォルダの外にあるファイルは指定できません！");
    // Cancel left the entry as it was.
    EXPECT_EQ(Sheet().basicPage->work[0].m_bByColour, 1);
    fs::remove(root_.parent_path() / "outside_stage_settings.bmp");
}

// "なし" plays nothing and says nothing; an entry whose music cannot be
// started says so.
TEST_F(StageSettingsTest, BgmPreview) {
    savedDatabase_ = std::make_unique<cDatabase>(Database);
    Database.m_vBgm.resize(2);
    Database.m_vBgm[1].m_strName = "field";
    Database.m_vBgm[1].m_strFile = "bgm\\missing.mid";
    Database.m_vBgm[1].m_nVolume = 40;
    // The music player as the editor starts it: one track.
    struct Music {
        Music() { BgmManager.Init(1, &ogg, &midi, 1, 0); }
        ~Music() { BgmManager.Release(); }
        OggTrack ogg;
        MidiTrack midi;
    } music;
    Open();
    const std::size_t boxes = platform::ShownMessageBoxes().size();
    HWND combo = GetDlgItem(Basic(), P::kBgm);
    ASSERT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 2);
    ASSERT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Text(Basic(), P::kBgm), "なし");
    Click(Basic(), P::kPlay);
    EXPECT_EQ(platform::ShownMessageBoxes().size(), boxes);
    platform::UserSelect(combo, 1);
    EXPECT_EQ(Text(Basic(), P::kBgm), "001 field");
    Click(Basic(), P::kPlay);
    EXPECT_EQ(platform::ShownMessageBoxes().size(), boxes + 1);
    EXPECT_EQ(LastBoxText(), "読み込み失敗！");
    EXPECT_EQ(music.midi.volume, 40);  // the entry's own volume
    EXPECT_EQ(CurrentStage.m_nBgm, 0);  // chosen, not applied
}

// Page 242 labels name the new-stage sizes; the hit-check level combo
// stores position + 1.
TEST_F(StageSettingsTest, AdvancedPagesShowTheirTables) {
    Open();
    HWND page2 = ShowPage(2);
    EXPECT_EQ(Text(page2, cStageAdvancedPage2::kLabelFirst), "歩行時：対ブロック (16,24,下)");
    EXPECT_EQ(Text(page2, cStageAdvancedPage2::kLabelFirst + 1), "飛行時：対ブロック (16,16,中)");
    EXPECT_EQ(Text(page2, cStageAdvancedPage2::kLabelFirst + 5), "対ショット (12,8)");
    EXPECT_EQ(Text(page2, cStageAdvancedPage2::kLabelFirst + 10), "対ショット (30,30)");
    HWND page1 = ShowPage(1);
    HWND level = GetDlgItem(page1, cStageAdvancedPage::kLevel);
    EXPECT_EQ(SendMessage(level, CB_GETCOUNT, 0, 0), 19);
    EXPECT_EQ(Text(page1, cStageAdvancedPage::kLevel), "レベル10 (速度制限=600)");
    platform::UserSelect(level, 10);
    EXPECT_EQ(Text(page1, cStageAdvancedPage::kLevel), "レベル1 (速度制限=600)");
    platform::UserSelect(GetDlgItem(page2, 1318), 2);
    Type(page2, 1284, "20");  // player shot against characters: at most 16
    Press(IDOK);
    PumpWindowManager();
    EXPECT_EQ(CurrentStage.m_nCollisionLevel, 11);
    EXPECT_EQ(CurrentStage.m_nHitDisplay[0], 2);
    EXPECT_EQ(CurrentStage.m_PlayerShotChara.w, 16);
}

}  // namespace
}  // namespace stage_window_test
