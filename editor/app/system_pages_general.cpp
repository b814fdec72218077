// Pages "1" (general) and "2" (play modes) of the system settings sheet.
#include <cstring>
#include <mutex>

#include "editor/app/system_page.h"
#include "editor/app/system_page_layout.h"
#include "editor/app/system_settings.h"
#include "editor/dialogs/editor_project.h"
#include "editor/model/cond_text.h"
#include "game/records/setting_names.h"

using namespace system_layout;

namespace {

using SD = cSystemData;

// Page "1".
constexpr WORD kTitle = 1317, kFont = 1454, kPreview = 1076, kDrawType = 1455;
// Ids of page 1 controls used by Bind and UpdateEnabled. Ids only need to be unique within one
// page, so 1320 also serves as page 2's kShareLives.
constexpr WORD kSpacePause = 1320, kHidePlaced = 1318, kOneUpAtClear = 1357, kScorePer1Up = 1327,
               kScoreSpin = 1328, kInvincible = 1361, kInvincibleSpeed = 1329, kSpeedSpin = 1330;
// Pixel size of the preview surface. The template's picture item is 147 by 9 dialog units.
constexpr int kPreviewWidth = 220, kPreviewHeight = 14;

// One table both lays out and binds page 1's flag boxes, so an added row gets its check box and
// its binding together. The y values leave gaps where RegisterPage1 places the font row (77), the
// score row (132) and the effect speed (184).
const FlagCheck kPage1Checks[] = {
    {kSpacePause, "スペースキーでポーズ（一時停止してメニューを呼び出す）", 14, 36, 300, &SD::m_bSpacePause},
    {kHidePlaced, "ポーズ中に配置物を表示しない", 24, 49, 300, &SD::m_bHidePlacedInPause},
    {1319, "シンボル画像の表示に対応（文字「a」～「z」で「bmp\\Symbol.bmp」の画像を表示）", 14, 62, 560,
     &SD::m_bSymbolImages},
    {1349, "文字間を均一にする（処理が遅くなります）", 14, 91, 300, &SD::m_bEvenSpacing},
    {1360, "ステータス・コードの実行で死亡したキャラも死亡時のエフェクトと効果音を実行する", 14, 104, 560,
     &SD::m_bDeathEffectByCommand},
    {kOneUpAtClear, "ステージクリア時に1UP処理をする", 14, 117, 300, &SD::m_b1UpAtClear},
    {1344, "テストプレイでなくてもテストプレイ専用フローを有効にする", 14, 145, 560, &SD::m_bTestFlowsAlways},
    {1356, "F1・F2キーによるリプレイの保存を許可する", 14, 158, 300, &SD::m_bReplayKeys},
    {kInvincible, "無敵エフェクトを実行する", 14, 171, 300, &SD::m_bInvincibleEffect},
    {1362, "256色の画面では無敵エフェクトをカラーアニメーションで行う", 14, 199, 560, &SD::m_bColorAnim8Bit},
};

// Page "2".
constexpr WORD kShareLives = 1320, kMapOnDeath = 1356, kMapShowsLives = 1358;
// Per-mode arrays in kModeBoxes order: 0 story, 1 challenge, 2 free. Bind indexes m_vLives,
// m_vInfiniteLives and m_vModes with the same mode.
constexpr WORD kLives[3] = {1321, 1330, 1337}, kLivesSpin[3] = {1322, 1331, 1338};
constexpr WORD kInfinite[3] = {1327, 1328, 1344};
constexpr WORD kRanking[3] = {1325, 1335, 1342};
// Row mode, column k holds the check box of rank item k. It is named by kRankItemNames[k] and
// bound to m_bbRankItems[k] of that mode's flags.
constexpr WORD kRankItems[3][cSysModeFlags::kRankItems] = {
    {1326, 1323, 1324, 1350, 1351}, {1332, 1333, 1334, 1352, 1353}, {1339, 1340, 1341, 1354, 1355}};
const char* const kRankItemNames[cSysModeFlags::kRankItems] = {"スコア", "残り時間", "クリア時間", "残りHP",
                                                                "残りSP"};
constexpr WORD kChallengeWorlds = 1336, kWorldsSpin = 1343;

// Where each mode's group starts and the rows of its lives and ranking.
struct ModeBox {
    const char* caption;
    short x, y, cx, cy;
    // Absolute y of the lives row and of the ranking row; the rank items go 12 units below the
    // ranking box.
    short livesY, rankingY;
};
const ModeBox kModeBoxes[3] = {
    {"ストーリーモード（「はじめから」、「つづきから」）", 7, 7, 290, 180, 20, 150},
    {"チャレンジモード", 302, 7, 291, 122, 20, 98},
    {"フリーモード", 302, 133, 291, 62, 146, 170},
};

// Page 2's flag boxes, placed in whichever mode's group their x and y fall in. The last row sits
// in the test-play group that starts at y 192.
const FlagCheck kPage2Checks[] = {
    {kShareLives, "ストーリーモード全体で人数を共有", 14, 33, 220, &SD::m_bStoryShareLives},
    {kMapOnDeath, "死亡する度にワールドマップへ戻れる", 24, 45, 210, &SD::m_bStoryMapOnDeath},
    {kMapShowsLives, "ワールドマップで残り人数を表示", 24, 57, 210, &SD::m_bStoryMapShowsLives},
    {1345, "ハイスコアを表示", 14, 69, 100, &SD::m_bStoryHighScore},
    {1346, "トータルスコアを表示", 120, 69, 110, &SD::m_bStoryTotalScore},
    {1349, "クリアせずにマップへ戻ったらコモン変数をステージ開始前に戻す", 14, 81, 270,
     &SD::m_bStoryRestoreVarsOnMap},
    {1361, "クリア済みのワールドではポーズからリトライできる", 14, 93, 270, &SD::m_bStoryRetryCleared},
    {1363, "クリア済みのワールドではポーズからマップへ戻れる", 14, 105, 270, &SD::m_bStoryMapFromPause},
    {1364, "「はじめから」でセーブ先を選び、オートセーブONで始める", 14, 117, 270, &SD::m_bNewGameChoosesFile},
    {1365, "複数ステージのワールドではクリア毎にオートセーブ", 24, 129, 270, &SD::m_bAutoSaveEachStage},
    {1329, "最初から全ワールドを選択できる", 309, 46, 270, &SD::m_bChallengeAllWorlds},
    {1347, "ハイスコアを表示", 309, 58, 100, &SD::m_bChallengeHighScore},
    {1348, "トータルスコアを表示", 420, 58, 110, &SD::m_bChallengeTotalScore},
    {1357, "死亡したらコモン変数をステージ開始前の状態に戻す", 309, 70, 270, &SD::m_bChallengeRestoreVars},
    {1362, "クリア済みのワールドではポーズからリトライできる", 309, 82, 270, &SD::m_bChallengeRetryCleared},
    {1359, "死亡したらコモン変数をステージ開始前の状態に戻す", 309, 158, 270, &SD::m_bFreeRestoreVars},
    {1360, "死亡したらコモン変数をステージ開始前の状態に戻す", 14, 205, 270, &SD::m_bTestRestoreVars},
};

void RegisterPage1() {
    platform::DialogTemplate t = SystemPageTemplate(kIdSystemPage1, "1");
    t.items.push_back(Group("全般", 7, 7, 586, 236));
    t.items.push_back(Label("ゲームタイトル", 14, 22, 62));
    t.items.push_back(Edit(kTitle, 78, 20, 160));
    AddFlagChecks(t, kPage1Checks);
    t.items.push_back(Label("フォント", 14, 77, 40));
    t.items.push_back(Combo(kFont, 56, 75, 120, 150));
    t.items.push_back(Picture(kPreview, 182, 76, 147, 9));
    t.items.push_back(Label("スコア", 24, 132, 28));
    t.items.push_back(Edit(kScorePer1Up, 54, 130, 40));
    t.items.push_back(Spin(kScoreSpin, 94, 130));
    t.items.push_back(Label("につき1UP", 108, 132, 50));
    AddNumber(t, "エフェクトの速度", kInvincibleSpeed, kSpeedSpin, 24, 184, 70);
    t.items.push_back(Label("キャラの描画タイプ", 14, 215, 78));
    t.items.push_back(Combo(kDrawType, 94, 213, 80, 60));
    platform::RegisterDialogTemplate(t);
}

// Each mode group gets the same controls, set 7 units into its box. Rank items step 54 units
// right, so in story mode (x 14) item 4 starts at 14 + 10 + 216 = 240 and ends at 292, inside the
// box ending at 297.
void RegisterPage2() {
    platform::DialogTemplate t = SystemPageTemplate(kIdSystemPage2, "2");
    for (int mode = 0; mode < 3; ++mode) {
        const ModeBox& b = kModeBoxes[mode];
        t.items.push_back(Group(b.caption, b.x, b.y, b.cx, b.cy));
        const short x = static_cast<short>(b.x + 7);
        AddNumber(t, "初期人数", kLives[mode], kLivesSpin[mode], x, b.livesY, 40, 24);
        t.items.push_back(Check("∞", kInfinite[mode], static_cast<short>(x + 80), static_cast<short>(b.livesY + 1), 24));
        t.items.push_back(Check("ランキングON", kRanking[mode], x, b.rankingY, 80));
        for (std::size_t k = 0; k < cSysModeFlags::kRankItems; ++k)
            t.items.push_back(Check(kRankItemNames[k], kRankItems[mode][k], static_cast<short>(x + 10 + 54 * k),
                                    static_cast<short>(b.rankingY + 12), 52));
    }
    AddNumber(t, "ワールド数", kChallengeWorlds, kWorldsSpin, 309, 32, 44, 24);
    t.items.push_back(Group("ステージ単体のテストプレイ", 7, 192, 290, 30));
    AddFlagChecks(t, kPage2Checks);
    platform::RegisterDialogTemplate(t);
}

// Binds every row of a flag table to its int in the global SystemData through the row's member
// pointer.
template <std::size_t N>
void BindFlags(BoundCtrls<cCtrlCheck<int>>& checks, const FlagCheck (&rows)[N]) {
    for (const FlagCheck& r : rows) checks.Add(r.id, &(SystemData.*r.field));
}

}  // namespace

void RegisterGeneralPageTemplates() {
    RegisterPage1();
    RegisterPage2();
}

// Page "1".

cSystemPage1::cSystemPage1(WORD dialogId, cWindow* parent, cWindowGroup* group) : cSystemPage(dialogId, parent, group) {
    DialogClass<cSystemPage1>::Attach(this);
}

cSystemPage1::~cSystemPage1() { DialogClass<cSystemPage1>::Detach(this); }

// Binds the title, flags, numbers and combos, then attaches the preview surface to the picture
// item. preview_ stays null until this runs, and OnPaint and MsgProc check for that.
void cSystemPage1::Bind() {
    cSystemData& sd = SystemData;
    texts.Add(kTitle, &sd.m_strTitle, 30, 1);
    BindFlags(checks, kPage1Checks);
    numbers.Add(kScorePer1Up, &sd.m_nScorePer1Up, 1, 999999, kScoreSpin, 1);
    numbers.Add(kInvincibleSpeed, &sd.m_nInvincibleSpeed, 1, 32, kSpeedSpin, 1);
    combos.Add(kFont, &sd.m_nFont, &Cp932Table(SystemFontNames), 0);
    combos.Add(kDrawType, &sd.m_nDrawType, &Cp932Table(CharaDrawTypeNames), 0);
    preview_ = cCtrlPicture::AttachSurface(this, kPreview, kPreviewWidth, kPreviewHeight);
}

// Hide-while-paused needs pause on the space key, the score edit needs 1UP at clear, and the
// effect speed needs the invincibility effect.
void cSystemPage1::UpdateEnabled() {
    EnableItem(kHidePlaced, Checked(kSpacePause));
    EnableItem(kScorePer1Up, Checked(kOneUpAtClear));
    EnableItem(kInvincibleSpeed, Checked(kInvincible));
}

// shownFace_ starts at -2, which CB_GETCURSEL never returns (it gives -1 with no selection). So
// the first handled message after the page is built draws the preview. WM_DESTROY and a destroyed
// window are skipped because the combo can no longer be queried.
LRESULT cSystemPage1::MsgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = cSystemPage::MsgProc(hwnd, msg, wParam, lParam);
    // The preview follows the face chosen on the screen after every message
    // the page handles; it is drawn again only when that face changed.
    if (ready && msg != WM_DESTROY && IsWindow(hwnd)) {
        const int position = static_cast<int>(SendDlgItemMessageA(hwnd, kFont, CB_GETCURSEL, 0, 0));
        if (position != shownFace_)
            OnPaint();
        else if (msg == WM_PAINT && preview_)
            preview_->Show();
    }
    return result;
}

// An out-of-range position gives null, and OnPaint then leaves the preview blank white. A name
// with any byte of 0x80 or more counts as Japanese.
const char* cSystemPage1::PreviewFace(int position) {
    if (position < 0 || position >= kFontFaceCount) return nullptr;
    const char* name = SystemFontNames[position];
    // Names of Japanese faces carry characters past ASCII: the IPA face of
    // their kind; every other face draws with one fixed face.
    bool japanese = false;
    for (const char* p = name; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80) japanese = true;
    if (!japanese) return "ＭＳ ゴシック";
    // For example, a name holding both "明朝" and a full-width "Ｐ" is serif and proportional and
    // gets "ＭＳ Ｐ明朝". A Japanese name holding neither gets "ＭＳ ゴシック".
    const bool serif = std::strstr(name, "明朝") || std::strstr(name, "教科書") || std::strstr(name, "行書") ||
                       std::strstr(name, "楷書");
    const bool proportional = std::strstr(name, "Ｐ") || std::strstr(name, "HGP") || std::strstr(name, "メイリオ");
    if (serif) return proportional ? "ＭＳ Ｐ明朝" : "ＭＳ 明朝";
    return proportional ? "ＭＳ Ｐゴシック" : "ＭＳ ゴシック";
}

// The surface is wiped white first, so a position with no face leaves no old text. shownFace_
// takes the current position, so MsgProc stops redrawing until the selection changes.
void cSystemPage1::OnPaint() {
    if (!preview_ || !preview_->image.Valid()) return;
    cMemDC& image = preview_->image;
    image.Fill(RGB(255, 255, 255));
    const int position = static_cast<int>(SendDlgItemMessageA(hWnd, kFont, CB_GETCURSEL, 0, 0));
    shownFace_ = position;
    if (const char* face = PreviewFace(position)) {
        image.CreateFont(Cp932Text(face).c_str(), 0, 16);
        image.Text(0, 0, Cp932Text("abc ABC あいう 剣弾魔龍").c_str(), RGB(0, 0, 0), TRANSPARENT);
    }
    preview_->Show();
}

// Page "2".

cSystemPage2::cSystemPage2(WORD dialogId, cWindow* parent, cWindowGroup* group) : cSystemPage(dialogId, parent, group) {
    DialogClass<cSystemPage2>::Attach(this);
}

cSystemPage2::~cSystemPage2() { DialogClass<cSystemPage2>::Detach(this); }

// Entries the lists lack stay unbound. A missing m_vModes entry skips that mode's ranking box and
// all its rank items.
void cSystemPage2::Bind() {
    cSystemData& sd = SystemData;
    BindFlags(checks, kPage2Checks);
    numbers.Add(kChallengeWorlds, &sd.m_nChallengeWorlds, 1, 99, kWorldsSpin, 1);
    for (std::size_t mode = 0; mode < 3; ++mode) {
        if (std::int32_t* lives = EntryOf(sd.m_vLives, mode)) numbers.Add(kLives[mode], lives, 1, 99, kLivesSpin[mode], 1);
        if (std::int32_t* infinite = EntryOf(sd.m_vInfiniteLives, mode)) checks.Add(kInfinite[mode], infinite);
        cSysModeFlags* flags = EntryOf(sd.m_vModes, mode);
        if (!flags) continue;
        checks.Add(kRanking[mode], &flags->m_bRanking);
        for (std::size_t k = 0; k < cSysModeFlags::kRankItems; ++k)
            if (std::uint8_t* item = EntryOf(flags->m_bbRankItems, k)) byteChecks.Add(kRankItems[mode][k], item);
    }
}

// The lives edit is off while its ∞ box is checked, and the rank items follow their mode's ranking
// box.
void cSystemPage2::UpdateEnabled() {
    for (int mode = 0; mode < 3; ++mode) {
        EnableItem(kLives[mode], !Checked(kInfinite[mode]));
        const bool ranking = Checked(kRanking[mode]);
        for (WORD item : kRankItems[mode]) EnableItem(item, ranking);
    }
    const bool shared = Checked(kShareLives);
    // Both map options need lives shared across story mode.
    for (WORD item : {kMapOnDeath, kMapShowsLives}) {
        EnableItem(item, shared);
        // Shown off: the next apply stores 0.
        if (!shared) SetChecked(item, false);
    }
}
