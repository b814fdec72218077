// The system settings sheet opened from the stage editor window: its pages,
// their enable rules, apply, cancel and never-shown pages, a failed write,
// short lists in the system data and the round trip of "data\System.dat".
#include "editor/app/system_page.h"
#include "editor/app/system_settings.h"
#include "game/records/setting_names.h"
#include "platform/win/common_dialogs.h"
#include "platform/win/property_sheet.h"
#include "platform/win/user_input.h"
#include "stage_window_fixture.h"

namespace {

using namespace stage_window_test;

constexpr const char* kSystemFile = "data/System.dat";

class SystemSettingsTest : public StageWindowTest {
protected:
    void SetUp() override {
        StageWindowTest::SetUp();
        fs::create_directories("data");
        SystemData = cSystemData();
        MakeWindow();
    }
    void TearDown() override {
        CloseSystemSettings();
        SystemData = cSystemData();
        StageWindowTest::TearDown();
    }

    cSystemSettingsSheet& Open() {
        Command(kCmdSystemSettings);
        cSystemSettingsSheet* sheet = SystemSettingsSheet();
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }
    HWND Sheet() const { return SystemSettingsSheet()->hSheet; }
    // Shows page "n" (1 to 10) and answers its window.
    HWND ShowPage(int n) {
        SendMessage(Sheet(), PSM_SETCURSEL, static_cast<WPARAM>(n - 1), 0);
        return SystemSettingsSheet()->Page(n - 1)->hWnd;
    }
    void Press(int id) { platform::UserClick(GetDlgItem(Sheet(), id)); }
    static void Click(HWND page, int id) { platform::UserClick(GetDlgItem(page, id)); }
    static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }
    static bool IsChecked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
    static void Type(HWND page, int id, const std::string& cp932) {
        HWND edit = GetDlgItem(page, id);
        platform::UserFocus(edit);
        SendMessage(edit, EM_SETSEL, 0, -1);
        platform::UserTypeText(edit, cp932);
    }
    // The window manager's pass over the waiting messages: a closed sheet goes.
    static void PumpManager() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!WindowManager.PreTranslate(&m)) DispatchMessage(&m);
    }
    static cSystemData Stored() {
        cSystemData d;
        EXPECT_EQ(LoadSystemData(d, "data\\System.dat"), 1);
        return d;
    }
};

TEST_F(SystemSettingsTest, OpensFromTheMenuWithTenPagesAndClosesThroughTheManager) {
    Open();
    char caption[64] = {};
    GetWindowTextA(Sheet(), caption, sizeof caption);
    EXPECT_EQ(platform::Cp932ToUtf8(caption), "システムの設定");
    auto tab = reinterpret_cast<HWND>(SendMessage(Sheet(), PSM_GETTABCONTROL, 0, 0));
    ASSERT_EQ(tab->control.items.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(tab->control.items[static_cast<std::size_t>(i)], std::to_string(i + 1));
    EXPECT_EQ(SystemSettingsSheet()->GetCurPage(), 0);
    EXPECT_TRUE(IsWindow(SystemSettingsSheet()->Page(0)->hWnd));
    for (int i = 1; i < 10; ++i) EXPECT_EQ(SystemSettingsSheet()->Page(i)->hWnd, nullptr) << i;
    // The editor's windows wait hidden and disabled.
    EXPECT_FALSE(IsWindowVisible(Wnd()));
    EXPECT_FALSE(IsWindowEnabled(Wnd()));

    Press(IDCANCEL);
    PumpManager();
    EXPECT_EQ(SystemSettingsSheet(), nullptr);
    EXPECT_TRUE(IsWindowVisible(Wnd()));
    EXPECT_TRUE(IsWindowEnabled(Wnd()));
    EXPECT_FALSE(fs::exists(kSystemFile));

    // Opened again, it starts afresh on page "1".
    Open();
    EXPECT_EQ(SystemSettingsSheet()->GetCurPage(), 0);
}

// The enable rules, one row per control and what it governs: the rows start
// on a new project, click the control and look at the dependents.
TEST_F(SystemSettingsTest, EnableRulesFollowWhatTheControlsShow) {
    struct Row {
        int page;
        WORD control;               // clicked once
        std::vector<WORD> before;   // enabled on a new project, disabled after the click
        std::vector<WORD> after;    // disabled on a new project, enabled after the click
    } rows[] = {
        {1, 1320, {}, {1318}},                               // pause on Space
        {1, 1357, {}, {1327, 1328}},                         // 1UP at clear: score and its spin
        {1, 1361, {}, {1329, 1330}},                         // invincibility effect: speed
        {2, 1327, {}, {1321}},                               // story "∞" off: lives
        {2, 1328, {}, {1330}},                               // challenge "∞" off
        {2, 1344, {}, {1337}},                               // free "∞" off
        {2, 1320, {1356, 1358}, {}},                         // shared lives off
        {2, 1325, {1326, 1323, 1324, 1350, 1351}, {}},       // story ranking off
        {2, 1335, {1332, 1333, 1334, 1352, 1353}, {}},       // challenge ranking off
        {2, 1342, {1339, 1340, 1341, 1354, 1355}, {}},       // free ranking off
        {3, 1329, {}, {1459}},                               // stock target "Z座標" on: its reset
        {3, 1327, {1457}, {}},                               // graphic stocked: its reset follows
        {4, 1361, {1362, 1363}, {}},                         // score hidden: symbol and digits
        {4, 1362, {}, {1003}},                               // score symbol off: its label
        {4, 1387, {1024, 1025, 1026, 1027, 1020}, {}},       // ranking entry off: kinds and its text
        {4, 1374, {1007}, {}},                               // title menu row off: its text
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("page " + std::to_string(r.page) + " control " + std::to_string(r.control));
        SystemData = cSystemData();
        Open();
        HWND page = ShowPage(r.page);
        ASSERT_TRUE(IsWindow(page));
        for (WORD id : r.before) EXPECT_TRUE(Enabled(page, id)) << id;
        for (WORD id : r.after) EXPECT_FALSE(Enabled(page, id)) << id;
        Click(page, r.control);
        for (WORD id : r.before) EXPECT_FALSE(Enabled(page, id)) << id;
        for (WORD id : r.after) EXPECT_TRUE(Enabled(page, id)) << id;
        Press(IDCANCEL);
        PumpManager();
    }
    // Nothing was applied: the system data is as new.
    EXPECT_EQ(SystemData.m_bSpacePause, 0);
    EXPECT_FALSE(fs::exists(kSystemFile));
}

// Shared lives off unchecks the two map switches on the screen; applying
// stores 0 for both. "∞" keeps the lives number it disables.
TEST_F(SystemSettingsTest, SharedLivesOffClearsTheMapSwitchesOnApply) {
    SystemData.m_vLives[0] = 7;
    Open();
    HWND page = ShowPage(2);
    ASSERT_TRUE(IsChecked(page, 1356));
    Click(page, 1320);
    EXPECT_FALSE(IsChecked(page, 1356));
    EXPECT_FALSE(IsChecked(page, 1358));
    EXPECT_EQ(SystemData.m_bStoryMapOnDeath, 1);  // not yet applied
    Press(ID_APPLY_NOW);
    EXPECT_EQ(SystemData.m_bStoryShareLives, 0);
    EXPECT_EQ(SystemData.m_bStoryMapOnDeath, 0);
    EXPECT_EQ(SystemData.m_bStoryMapShowsLives, 0);
    EXPECT_EQ(SystemData.m_vLives[0], 7);
    EXPECT_EQ(Stored().m_bStoryMapOnDeath, 0);
}

// Apply stores every page that was built and writes the file at once; a
// page never shown stores nothing, so a value changed behind it stays.
// Cancel after an apply keeps what was applied.
TEST_F(SystemSettingsTest, ApplyWritesAtOnceAndNeverShownPagesKeepTheirFields) {
    Open();
    HWND p1 = ShowPage(1);
    Type(p1, 1317, "Quest");
    HWND p8 = ShowPage(8);
    Click(p8, 1494);  // "8.17" on page "8"
    // Page "10" is never shown: its switch changes behind the sheet.
    SystemData.m_bCompat912 = 1;
    EXPECT_EQ(SystemData.m_strTitle, "");
    Press(ID_APPLY_NOW);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    EXPECT_EQ(SystemData.m_strTitle, "Quest");
    cSystemData stored = Stored();
    EXPECT_EQ(stored.m_strTitle, "Quest");
    EXPECT_EQ(stored.m_bCompat817, 1);
    EXPECT_EQ(stored.m_bCompat912, 1);
    EXPECT_EQ(stored.m_bCompat816, 0);
    EXPECT_EQ(stored.m_bCompat818, 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Sheet(), ID_APPLY_NOW)));

    Type(p1, 1317, "Other");
    Press(IDCANCEL);
    PumpManager();
    EXPECT_EQ(SystemSettingsSheet(), nullptr);
    EXPECT_EQ(SystemData.m_strTitle, "Quest");
    EXPECT_EQ(Stored().m_strTitle, "Quest");
}

// Every switch of pages "7" to "10" reaches its own int: turning one on and
// applying writes 1 there and nothing else.
TEST_F(SystemSettingsTest, EachCompatibilitySwitchWritesItsOwnInt) {
    struct Row {
        int page;
        WORD id;
        std::int32_t cSystemData::*field;
    } rows[] = {
        {7, 1358, &cSystemData::m_bCompat212},  {7, 1378, &cSystemData::m_bCompat759b},
        {8, 1485, &cSystemData::m_bCompat759c}, {8, 1499, &cSystemData::m_bCompat817To832},
        {9, 1495, &cSystemData::m_bCompat836},  {9, 1501, &cSystemData::m_bCompat656To844},
        {9, 1509, &cSystemData::m_bCompat911},  {10, 1501, &cSystemData::m_bCompat912},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.page) + "/" + std::to_string(r.id));
        SystemData = cSystemData();
        Open();
        HWND page = ShowPage(r.page);
        EXPECT_FALSE(IsChecked(page, r.id));
        Click(page, r.id);
        Press(IDOK);
        PumpManager();
        cSystemData stored = Stored();
        EXPECT_EQ(stored.*r.field, 1);
        int on = 0;
        for (const Row& other : rows) on += stored.*other.field;
        EXPECT_EQ(on, 1);
    }
}

// Every page shown and applied unchanged writes the file byte for byte as
// it was.
TEST_F(SystemSettingsTest, ApplyingEveryPageUnchangedKeepsTheFileBytes) {
    SystemData.m_strTitle = platform::Utf8ToCp932("剣の旅");
    SystemData.m_nFont = 200;  // past the table: no choice shown, kept
    SystemData.m_vIniOptions[0].m_strKey = "D3D";
    ASSERT_EQ(SystemData.SaveFile(false), 1);
    const auto before = Bytes(kSystemFile);
    Open();
    for (int n = 1; n <= 10; ++n) ASSERT_TRUE(IsWindow(ShowPage(n))) << n;
    EXPECT_EQ(SendDlgItemMessageA(SystemSettingsSheet()->Page(0)->hWnd, 1454, CB_GETCURSEL, 0, 0), -1);
    SendMessage(Sheet(), PSM_CHANGED, reinterpret_cast<WPARAM>(SystemSettingsSheet()->Page(0)->hWnd), 0);
    Press(IDOK);
    PumpManager();
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    EXPECT_EQ(Bytes(kSystemFile), before);
    EXPECT_EQ(SystemData.m_nFont, 200);
}

// A file that cannot be written is named in an error box; the sheet stays
// open with its changes, which the system data holds.
TEST_F(SystemSettingsTest, AFailedWriteIsReportedAndKeepsTheSheetOpen) {
    fs::create_directories(kSystemFile);  // a folder where the file goes
    Open();
    HWND p1 = ShowPage(1);
    Type(p1, 1317, "Quest");
    Press(IDOK);
    auto boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("data\\System.dat"), std::string::npos) << boxes[0].text;
    PumpManager();
    ASSERT_NE(SystemSettingsSheet(), nullptr);
    EXPECT_NE(SendMessage(Sheet(), PSM_GETCURRENTPAGEHWND, 0, 0), 0);
    EXPECT_EQ(SystemData.m_strTitle, "Quest");
    char shown[64] = {};
    GetDlgItemTextA(p1, 1317, shown, sizeof shown);
    EXPECT_STREQ(shown, "Quest");
}

// Lists shorter than the pages expect bind only the entries they have: the
// pages open, apply and keep the lists as they were.
TEST_F(SystemSettingsTest, ShortListsBindOnlyTheirEntries) {
    SystemData.m_vTerms.resize(3);
    SystemData.m_vStatusItems.resize(1);
    SystemData.m_vLives.resize(1);
    SystemData.m_vModes.resize(2);
    SystemData.m_bbStock.resize(4);
    SystemData.m_vSysSounds.resize(2);
    SystemData.m_vIniOptions.resize(5);
    SystemData.m_vOptionMenu.resize(3);
    Open();
    for (int n = 1; n <= 10; ++n) ASSERT_TRUE(IsWindow(ShowPage(n))) << n;
    HWND p5 = ShowPage(5);
    Type(p5, 1377, "Pts");
    Type(p5, 1390, "ignored");  // entry 15: not in the list
    Press(ID_APPLY_NOW);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    EXPECT_EQ(SystemData.m_vTerms.size(), 3u);
    EXPECT_EQ(SystemData.m_vTerms[2], "Pts");
    EXPECT_EQ(SystemData.m_vStatusItems.size(), 1u);
    EXPECT_EQ(SystemData.m_bbStock.size(), 4u);
    EXPECT_EQ(SystemData.m_vIniOptions.size(), 5u);
}

// Page "4": hiding the score disables its symbol, label and digits without
// changing them; the symbol disables the label but keeps its text.
TEST_F(SystemSettingsTest, StatusItemsKeepTheirValuesWhileDisabled) {
    Open();
    HWND page = ShowPage(4);
    Click(page, 1361);  // score hidden
    Press(ID_APPLY_NOW);
    const cSysStatusItem& score = SystemData.m_vStatusItems[1];
    EXPECT_EQ(score.m_bShow, 0);
    EXPECT_EQ(score.m_bSymbol, 1);
    EXPECT_EQ(score.m_strLabel, platform::Utf8ToCp932("スコア"));
    EXPECT_EQ(score.m_nDigits, 3);
    // The HP label waits behind its symbol, and comes back with its text.
    EXPECT_FALSE(Enabled(page, 1004));
    Click(page, 1365);
    EXPECT_TRUE(Enabled(page, 1004));
    char label[16] = {};
    GetDlgItemTextA(page, 1004, label, sizeof label);
    EXPECT_STREQ(label, "HP");
}

// Page "6": a text switch (FreeStage) edits its text default and shows no
// spin; a changed key name is stored.
TEST_F(SystemSettingsTest, IniRecordsEditKeysAndTheDefaultOfTheirKind) {
    Open();
    HWND page = ShowPage(6);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, 1424)));  // a number row has its spin
    Type(page, 1442, "data\\brek\\Opening.brek_921");
    Type(page, 1418, "UseD3D");
    Type(page, 1423, "1");
    Press(ID_APPLY_NOW);
    const cSysOption& d3d = SystemData.m_vIniOptions[0];
    EXPECT_EQ(d3d.m_strKey, "UseD3D");
    EXPECT_EQ(d3d.m_nDefault, 1);
    const cSysOption& freeStage = SystemData.m_vIniOptions[8];
    EXPECT_EQ(freeStage.m_nKind, cSysOption::kText);
    EXPECT_EQ(freeStage.m_strDefault, "data\\brek\\Opening.brek_921");
    EXPECT_EQ(freeStage.m_strKey, "FreeStage");
}

// Page "3": "再生" with no file and system music "なし" play nothing and say
// nothing; the colour count 0 disables the colour edits without changing
// them.
TEST_F(SystemSettingsTest, PreviewsOfNothingStaySilent) {
    SystemData.m_vSysSounds[0].clear();
    SystemData.m_rgbTransparent[1] = 177;
    Open();
    HWND page = ShowPage(3);
    Click(page, 1357);  // play the empty "カーソル移動"
    Click(page, 1350);  // play the title music: "なし"
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    EXPECT_FALSE(Enabled(page, 1412));
    Press(ID_APPLY_NOW);
    EXPECT_EQ(SystemData.m_rgbTransparent[1], 177);
}

// The preview of page "1" draws the sample text in the face chosen on the
// screen, before it is applied.
TEST_F(SystemSettingsTest, FontPreviewDrawsTheChosenFace) {
    Open();
    cSystemPage* page = SystemSettingsSheet()->Page(0);
    auto* preview = static_cast<cCtrlPicture*>(page->picture);
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->image.Width(), 220);
    ASSERT_EQ(preview->image.Height(), 14);
    auto inked = [&] {
        int n = 0;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 220; ++x) n += preview->image.ColourAt(x, y) == 0 ? 1 : 0;
        return n;
    };
    EXPECT_GT(inked(), 20);
    platform::UserSelect(GetDlgItem(page->hWnd, 1454), 3);  // "Roman"
    EXPECT_GT(inked(), 20);
    EXPECT_EQ(SystemData.m_nFont, kDefaultFontFace);
    // Japanese faces take the IPA face of their kind; the others one fixed face.
    EXPECT_STREQ(cSystemPage1::PreviewFace(60), "ＭＳ Ｐゴシック");
    EXPECT_STREQ(cSystemPage1::PreviewFace(62), "ＭＳ 明朝");
    EXPECT_STREQ(cSystemPage1::PreviewFace(0), "ＭＳ ゴシック");
    EXPECT_EQ(cSystemPage1::PreviewFace(122), nullptr);
}

}  // namespace

namespace {

// "参照" of a sound row: a chosen file in the project shows as its relative
// path in the row, asked for in "wave\"; one outside the project is refused
// with a message and the row keeps its text.
TEST_F(SystemSettingsTest, SoundBrowseTakesProjectFilesRelative) {
    fs::create_directories("wave");
    std::ofstream("wave/jump.wav") << "RIFF";
    const fs::path outside = fs::temp_directory_path() / ("tessaly_outside_" + std::to_string(getpid()) + ".wav");
    std::ofstream(outside) << "RIFF";
    Open();
    HWND page = ShowPage(3);
    platform::ScriptFileDialog({(fs::current_path() / "wave/jump.wav").string()});
    Click(page, 1359);  // "参照" of "決定"
    EXPECT_EQ(platform::Cp932ToUtf8(platform::LastFileDialogRequest().title), "効果音の選択");
    char shown[300] = {};
    GetDlgItemTextA(page, 1358, shown, sizeof shown);
    EXPECT_STREQ(shown, ".\\wave\\jump.wav");
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());

    platform::ScriptFileDialog({outside.string()});
    Click(page, 1362);  // "参照" of "キャンセル"
    ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
    GetDlgItemTextA(page, 1361, shown, sizeof shown);
    EXPECT_EQ(std::string(shown), SystemData.m_vSysSounds[2]);
    Press(ID_APPLY_NOW);
    EXPECT_EQ(SystemData.m_vSysSounds[1], ".\\wave\\jump.wav");
    fs::remove(outside);
}

}  // namespace
