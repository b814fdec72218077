// Pages "4" (status window and menus), "5" (terms) and "6" ("System.ini"
// records) of the system settings sheet.
#include <mutex>

#include "editor/app/system_page.h"
#include "editor/app/system_page_layout.h"
#include "editor/app/system_settings.h"
#include "editor/dialogs/editor_project.h"
#include "editor/model/cond_text.h"
#include "game/records/setting_names.h"

using namespace system_layout;

namespace {

// Page "4".
struct StatusRow {
    const char* name;
    WORD show, symbol, label;
    WORD digits, digitsSpin;  // 0 for HP and SP
    int maxDigits;
    WORD number, level, levelSpin, unit;  // HP and SP only
    const char* levelLabel;
};
const StatusRow kStatusRows[cSystemData::kStatusItems] = {
    {"ワールドスコア", 1358, 1359, 1002, 1360, 1373, 9, 0, 0, 0, 0, nullptr},
    {"スコア", 1361, 1362, 1003, 1363, 1323, 9, 0, 0, 0, 0, nullptr},
    {"HP", 1364, 1365, 1004, 0, 0, 0, 1369, 1392, 1327, 1463, "HPが"},
    {"SP", 1367, 1368, 1005, 0, 0, 0, 1391, 1393, 1328, 1464, "SPが"},
    {"残り人数", 1370, 1371, 1006, 1372, 1326, 2, 0, 0, 0, 0, nullptr},
};
const char* const kUnitNames[] = {"  ", "％", ""};

struct MenuRow {
    WORD check, text;
    const char* label;
};
const MenuRow kTitleMenu[cSystemData::kTitleMenuEntries] = {
    {1374, 1007, "はじめから → "}, {1375, 1008, "つづきから → "}, {1376, 1009, "チャレンジ → "},
    {1377, 1010, "フリー → "},     {1378, 1011, "リプレイ → "},   {1379, 1012, "オプション → "},
    {1383, 1016, "しゅうりょう → "}};
const MenuRow kWorldMapMenu[cSystemData::kWorldMapMenuEntries] = {
    {1380, 1013, "セーブ → "}, {1381, 1014, "オートセーブ → "}, {1382, 1015, "もどる → "}, {1390, 1023, "タイトルへ → "}};
const MenuRow kOptionMenu[cSystemData::kOptionMenuEntries] = {
    {1384, 1017, "カラー → "},         {1385, 1018, "BGM → "},
    {1386, 1019, "SE → "},             {1387, 1020, "ランキング登録 → "},
    {1388, 1021, "ランキング登録名 → "}, {1389, 1022, "もどる → "}};
constexpr WORD kRankingEntry = 1387;
constexpr WORD kTitlePicture = 1366;
constexpr WORD kRankingKinds[cSystemData::kRankingKinds] = {1024, 1025, 1026, 1027};
const char* const kRankingKindLabels[cSystemData::kRankingKinds] = {
    "手動登録（登録名入力） →", "手動登録（登録名固定） →", "自動登録（登録名入力） →", "自動登録（登録名固定） →"};

template <std::size_t N>
void AddMenuGroup(platform::DialogTemplate& t, const char* caption, const MenuRow (&rows)[N], short x, short y,
                  short labelWidth) {
    t.items.push_back(Group(caption, x, y, static_cast<short>(labelWidth + 86), static_cast<short>(14 + 13 * N)));
    for (std::size_t i = 0; i < N; ++i) {
        const short rowY = static_cast<short>(y + 12 + 13 * i);
        t.items.push_back(Check(rows[i].label, rows[i].check, static_cast<short>(x + 5), rowY, labelWidth));
        t.items.push_back(Edit(rows[i].text, static_cast<short>(x + 7 + labelWidth), rowY, 72));
    }
}

void RegisterPage4() {
    platform::DialogTemplate t = SystemPageTemplate(kIdSystemPage4, "4");
    t.items.push_back(Group("ステータスウインドウ", 7, 7, 586, 94));
    t.items.push_back(Label("HPとSPのバーの色が変わる条件  ※主人公敵共通", 280, 18, 240));
    for (std::size_t i = 0; i < cSystemData::kStatusItems; ++i) {
        const StatusRow& r = kStatusRows[i];
        const short y = static_cast<short>(30 + 13 * i);
        t.items.push_back(Label(r.name, 12, static_cast<short>(y + 2), 58));
        t.items.push_back(Check("表示", r.show, 72, y, 36));
        t.items.push_back(Check("シンボル", r.symbol, 110, y, 52));
        t.items.push_back(Edit(r.label, 164, y, 44));
        if (r.digits) {
            AddNumber(t, "最大桁数", r.digits, r.digitsSpin, 214, y, 40, 24);
        } else {
            t.items.push_back(Check("数値を表示", r.number, 214, y, 62));
            AddNumber(t, r.levelLabel, r.level, r.levelSpin, 280, y, 22, 44);
            t.items.push_back(Combo(r.unit, 358, y, 30, 40));
            t.items.push_back(Label("以下", 392, static_cast<short>(y + 2), 24));
        }
    }
    AddMenuGroup(t, "タイトルメニュー", kTitleMenu, 7, 106, 84);
    AddMenuGroup(t, "ワールドマップメニュー", kWorldMapMenu, 182, 106, 84);
    AddMenuGroup(t, "オプションメニュー", kOptionMenu, 357, 106, 100);
    t.items.push_back(Check("タイトル画面では画像を表示（bmp\\GameMode.bmp）", kTitlePicture, 7, 264, 400));
    t.items.push_back(Group("ランキング登録の種類", 7, 214, 586, 44));
    for (std::size_t i = 0; i < cSystemData::kRankingKinds; ++i) {
        const short x = static_cast<short>(12 + 290 * (i % 2)), y = static_cast<short>(226 + 14 * (i / 2));
        t.items.push_back(Label(kRankingKindLabels[i], x, static_cast<short>(y + 2), 108));
        t.items.push_back(Edit(kRankingKinds[i], static_cast<short>(x + 110), y, 120));
    }
    platform::RegisterDialogTemplate(t);
}

// Page "5": groups of terms, each a run of the list.
struct TermGroup {
    const char* caption;
    int first, count, maxChars;
};
const TermGroup kTermGroups[] = {
    {"全般", 0, 5, 8},
    {"ランキング", 5, 5, 8},
    {"ワールドマップ：プレイの確認", 10, 2, 12},
    {"ワールドマップ：セーブの確認", 12, 2, 12},
    {"ワールドマップ：オートセーブ", 14, 2, 12},
    {"保存先が不明なとき", 16, 1, 24},
    {"ワールドマップ：タイトルへ", 17, 2, 12},
    {"ポーズメニュー", 19, 4, 12},
    {"死亡後メニュー", 23, 2, 12},
    {"操作説明", 25, 4, 16},
};
const char* const kTermLabels[cSystemData::kTerms] = {
    "ワールド", "ステージ", "スコア", "ハイスコア", "トータルスコア", "スコア", "残り時間", "クリア時間", "残りHP",
    "残りSP", "ステージに挑む", "やっぱりやめる", "セーブする", "やっぱりやめる", "オートセーブＯＮ",
    "オートセーブＯＦＦ", "メッセージ", "タイトルへ戻る", "やっぱりやめる", "しゅうりょう", "つづける", "リトライ",
    "マップへ戻る", "リトライ", "マップへ戻る", "ジャンル切替", "タイトルへ", "終了", "ランキング登録"};
WORD TermText(std::size_t entry) { return static_cast<WORD>(1375 + entry); }

void RegisterPage5() {
    platform::DialogTemplate t = SystemPageTemplate(kIdSystemPage5, "5");
    short x = 7, y = 7;
    for (const TermGroup& g : kTermGroups) {
        const short height = static_cast<short>(14 + 13 * g.count);
        if (y + height > 273) {
            x = static_cast<short>(x + 196);
            y = 7;
        }
        t.items.push_back(Group(g.caption, x, y, 190, height));
        for (int i = 0; i < g.count; ++i) {
            const auto entry = static_cast<std::size_t>(g.first + i);
            const short rowY = static_cast<short>(y + 12 + 13 * i);
            t.items.push_back(Label(kTermLabels[entry], static_cast<short>(x + 5), static_cast<short>(rowY + 2), 70));
            t.items.push_back(Edit(TermText(entry), static_cast<short>(x + 76), rowY, 110));
        }
        y = static_cast<short>(y + height + 3);
    }
    platform::RegisterDialogTemplate(t);
}

// Page "6".
struct IniRow {
    const char* label;
    WORD key, value, spin;  // spin 0: a text row
};
const IniRow kIniRows[cSystemData::kIniOptions] = {
    {"Direct3Dの使用", 1418, 1423, 1424}, {"ウインドウモード", 1419, 1426, 1427}, {"画面の色数", 1420, 1428, 1429},
    {"垂直同期", 1421, 1430, 1431},       {"D3D_FontCache", 1422, 1425, 1434},    {"DD_FontCache", 1432, 1433, 1437},
    {"DD_VideoStretch", 1435, 1436, 1440}, {"FPSの表示", 1438, 1439, 1443},        {"遊ぶステージ", 1441, 1442, 0},
    {"英語化", 1444, 1445, 1446},         {"DirectMusic", 1447, 1448, 1449},
};
constexpr WORD kD3DDepth = 1466, kDDDepth = 1467, kFreeStageToTitle = 1497;

void RegisterPage6() {
    platform::DialogTemplate t = SystemPageTemplate(kIdSystemPage6, "6");
    t.items.push_back(Group("System.ini", 7, 7, 586, 176));
    t.items.push_back(Label("識別文字列", 94, 17, 100));
    t.items.push_back(Label("デフォルト値", 208, 17, 100));
    for (std::size_t i = 0; i < cSystemData::kIniOptions; ++i) {
        const IniRow& r = kIniRows[i];
        const short y = static_cast<short>(28 + 13 * i);
        t.items.push_back(Label(r.label, 12, static_cast<short>(y + 2), 80));
        t.items.push_back(Edit(r.key, 94, y, 110));
        if (r.spin) {
            t.items.push_back(Edit(r.value, 208, y, 30));
            t.items.push_back(Spin(r.spin, 238, y));
        } else {
            t.items.push_back(Edit(r.value, 208, y, 130));
            t.items.push_back(Check("このステージクリア後にタイトルへ移動（テストプレイでは無視）", kFreeStageToTitle, 342, y,
                                    248));
        }
    }
    t.items.push_back(Label("☆System.iniで識別文字列が見つからなかった場合はデフォルト値になります。", 7, 188, 400));
    t.items.push_back(Group("フルスクリーンにおいて「画面の色数(Bpp)」が「0」のときの実際の色数", 7, 200, 586, 34));
    t.items.push_back(Label("Direct3D", 12, 216, 36));
    t.items.push_back(Combo(kD3DDepth, 50, 214, 80, 50));
    t.items.push_back(Label("DirectDraw", 140, 216, 40));
    t.items.push_back(Combo(kDDDepth, 182, 214, 80, 60));
    platform::RegisterDialogTemplate(t);
}

}  // namespace

void RegisterStatusPageTemplates() {
    RegisterPage4();
    RegisterPage5();
    RegisterPage6();
}

// Page "4".

cSystemPage4::cSystemPage4(WORD dialogId, cWindow* parent, cWindowGroup* group) : cSystemPage(dialogId, parent, group) {
    DialogClass<cSystemPage4>::Attach(this);
}

cSystemPage4::~cSystemPage4() { DialogClass<cSystemPage4>::Detach(this); }

namespace {

template <std::size_t N>
void BindMenu(BoundCtrls<cCtrlCheck<int>>& checks, BoundCtrls<cCtrlText>& texts, std::vector<cEdMenuItem>& menu,
              const MenuRow (&rows)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        cEdMenuItem* item = EntryOf(menu, i);
        if (!item) continue;
        checks.Add(rows[i].check, &item->m_bEnabled);
        texts.Add(rows[i].text, &item->m_strText, 8, 1);
    }
}

}  // namespace

void cSystemPage4::Bind() {
    cSystemData& sd = SystemData;
    for (std::size_t i = 0; i < cSystemData::kStatusItems; ++i) {
        cSysStatusItem* item = EntryOf(sd.m_vStatusItems, i);
        if (!item) continue;
        const StatusRow& r = kStatusRows[i];
        checks.Add(r.show, &item->m_bShow);
        checks.Add(r.symbol, &item->m_bSymbol);
        texts.Add(r.label, &item->m_strLabel, 5, 1);
        if (r.digits) {
            numbers.Add(r.digits, &item->m_nDigits, 1, r.maxDigits, r.digitsSpin, 1);
        } else {
            checks.Add(r.number, &item->m_bShowNumber);
            numbers.Add(r.level, &item->m_nWarnLevel, 0, 999999, r.levelSpin, 1);
            combos.Add(r.unit, &item->m_nWarnUnit, &Cp932Table(kUnitNames), 0);
        }
    }
    BindMenu(checks, texts, sd.m_vTitleMenu, kTitleMenu);
    BindMenu(checks, texts, sd.m_vWorldMapMenu, kWorldMapMenu);
    BindMenu(checks, texts, sd.m_vOptionMenu, kOptionMenu);
    checks.Add(kTitlePicture, &sd.m_bTitlePicture);
    for (std::size_t i = 0; i < cSystemData::kRankingKinds; ++i)
        if (std::string* kind = EntryOf(sd.m_vRankingKinds, i)) texts.Add(kRankingKinds[i], kind, 16, 1);
}

void cSystemPage4::UpdateEnabled() {
    for (const StatusRow& r : kStatusRows) {
        const bool shown = Checked(r.show);
        EnableItem(r.symbol, shown);
        EnableItem(r.label, shown && !Checked(r.symbol));
        if (r.digits) EnableItem(r.digits, shown);
    }
    auto enableRows = [this](const MenuRow* rows, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) EnableItem(rows[i].text, Checked(rows[i].check));
    };
    enableRows(kTitleMenu, std::size(kTitleMenu));
    enableRows(kWorldMapMenu, std::size(kWorldMapMenu));
    enableRows(kOptionMenu, std::size(kOptionMenu));
    const bool ranking = Checked(kRankingEntry);
    for (WORD kind : kRankingKinds) EnableItem(kind, ranking);
}

// Page "5".

cSystemPage5::cSystemPage5(WORD dialogId, cWindow* parent, cWindowGroup* group) : cSystemPage(dialogId, parent, group) {
    DialogClass<cSystemPage5>::Attach(this);
}

cSystemPage5::~cSystemPage5() { DialogClass<cSystemPage5>::Detach(this); }

void cSystemPage5::Bind() {
    for (const TermGroup& g : kTermGroups)
        for (int i = 0; i < g.count; ++i) {
            const auto entry = static_cast<std::size_t>(g.first + i);
            if (std::string* term = EntryOf(SystemData.m_vTerms, entry)) texts.Add(TermText(entry), term, g.maxChars, 1);
        }
}

// Page "6".

cSystemPage6::cSystemPage6(WORD dialogId, cWindow* parent, cWindowGroup* group) : cSystemPage(dialogId, parent, group) {
    DialogClass<cSystemPage6>::Attach(this);
}

cSystemPage6::~cSystemPage6() { DialogClass<cSystemPage6>::Detach(this); }

void cSystemPage6::Bind() {
    cSystemData& sd = SystemData;
    for (std::size_t i = 0; i < cSystemData::kIniOptions; ++i) {
        cSysOption* option = EntryOf(sd.m_vIniOptions, i);
        if (!option) continue;
        const IniRow& r = kIniRows[i];
        texts.Add(r.key, &option->m_strKey, 64, 0);
        if (option->m_nKind == cSysOption::kNumber) {
            numbers.Add(r.value, &option->m_nDefault, 0, 99, r.spin, 1);
        } else {
            texts.Add(r.value, &option->m_strDefault, 260, 0);
            // A text default has no number to step.
            if (r.spin) ShowWindow(GetDlgItem(hWnd, r.spin), SW_HIDE);
        }
    }
    combos.Add(kD3DDepth, &sd.m_nD3DAutoBpp, &Cp932Table(D3DFullScreenDepthNames), 0);
    combos.Add(kDDDepth, &sd.m_nDDAutoBpp, &Cp932Table(DDFullScreenDepthNames), 0);
    checks.Add(kFreeStageToTitle, &sd.m_bFreeStageToTitle);
}
