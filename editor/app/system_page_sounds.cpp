// Page "3" of the system settings sheet: the stock, the sound effects with
// their chooser and preview, the system music with its preview and the
// bitmap format.
#include <cstdio>
#include <mutex>

#include "editor/app/system_page.h"
#include "editor/app/system_page_layout.h"
#include "editor/app/system_settings.h"
#include "editor/database/page_file_choice.h"
#include "editor/dialogs/editor_project.h"
#include "editor/dialogs/project_pictures.h"
#include "editor/dialogs/sound_preview.h"
#include "editor/model/cond_text.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "game/records/setting_names.h"

using namespace system_layout;

namespace {

// The stock rows: each row has a target check box and, beside it, a reset check box. Both are
// bound to the byte lists m_bbStock and m_bbStockReset at the same index.
constexpr std::size_t kStockRows = cSystemData::kStockEntries;
const char* const kStockNames[kStockRows] = {
    "グラフィック", "基本アニメセット", "Z座標", "透明", "キャラエフェクト", "向き固定", "飛行", "無敵", "巨大化",
    "オートスクロールとシンクロ", "視界", "残りHP", "残りSP", "最大HP", "最大SP", "体当たりの当たり判定範囲",
    "体当たりの威力", "体当たりの衝撃", "防御力", "衝撃耐性", "慣性移動時の止まりやすさ", "行動", "残り時間", "人数",
    "BGM"};

// Target check box id of a stock row. Rows 0 to 21 run from 1327 to 1348. Rows 22 to 24 take the
// ids in kLast, because 1349 onward belong to the music and sound controls. Row 23, for example,
// gets kLast[1], 1416.
WORD StockTarget(std::size_t row) {
    static const WORD kLast[] = {1408, 1416, 1417};
    return row < 22 ? static_cast<WORD>(1327 + row) : kLast[row - 22];
}
// Reset check box ids run on from 1457, so row 24 gets 1481.
WORD StockReset(std::size_t row) { return static_cast<WORD>(1457 + row); }

constexpr std::size_t kSoundRows = cSystemData::kSysSounds;
const char* const kSoundNames[kSoundRows] = {
    "カーソル移動", "決定", "キャンセル", "エラー", "メニュー呼出し", "セーブ", "ページ切り替え", "ダメージ",
    "主人公死亡", "敵死亡", "ブロックジャンプ", "メッセージ通知", "メッセージ進行", "警告カウント", "ステージクリア",
    "クリア後の1UP", "ランキング登録"};
// The text of row i; "参照" and "再生" follow it.
WORD SoundText(std::size_t row) { return row < 16 ? static_cast<WORD>(1355 + 3 * row) : 1405; }

constexpr std::size_t kBgmCount = cSystemData::kSysBgm;
// One music row: its combo, its play button and its loop check box. The row's index is its slot in
// m_vSysBgm and m_bbSysBgmLoop.
struct BgmRow {
    const char* name;
    WORD combo, play, loop;
};
const BgmRow kBgmRows[kBgmCount] = {{"タイトル", 1349, 1350, 1453},
                                   {"ストーリー", 1352, 1351, 1454},
                                   {"チャレンジ", 1354, 1353, 1455},
                                   {"オプション", 1404, 1403, 1456}};

// The colour-count combo and the three transparent-colour edits with their spins. They are in red,
// green, blue order, matching m_rgbTransparent[0] to [2] in Bind.
constexpr WORD kColours = 1409;
constexpr WORD kColourEdits[3] = {1410, 1412, 1414}, kColourSpins[3] = {1411, 1413, 1415};

const FileChoiceRequest kSoundChoice = {"wave\\", "効果音の選択", "WaveFile ( *.wav )", "*.wav", "wav"};

// Lays out three columns. Stock rows sit 9 units apart from y 28, so row 24 is at 244, inside the
// group ending at 273. Sound rows sit 13 apart from y 18. Music rows sit 25 apart. Each sound
// row's browse and play buttons take the ids text + 1 and text + 2, which OnPageButton relies on.
void RegisterPage3() {
    platform::DialogTemplate t = SystemPageTemplate(kIdSystemPage3, "3");
    t.items.push_back(Group("ストックの対象", 7, 7, 180, 266));
    t.items.push_back(Label("死亡後にリセット", 122, 17, 64));
    for (std::size_t i = 0; i < kStockRows; ++i) {
        const short y = static_cast<short>(28 + 9 * i);
        t.items.push_back(Check(kStockNames[i], StockTarget(i), 12, y, 124, 8));
        t.items.push_back(Check("", StockReset(i), 150, y, 10, 8));
    }
    t.items.push_back(Group("効果音", 192, 7, 218, 236));
    for (std::size_t i = 0; i < kSoundRows; ++i) {
        const short y = static_cast<short>(18 + 13 * i);
        const WORD text = SoundText(i);
        t.items.push_back(Label(kSoundNames[i], 197, static_cast<short>(y + 2), 66));
        t.items.push_back(Edit(text, 265, y, 84));
        t.items.push_back(Button("参照", static_cast<WORD>(text + 1), 351, y, 26, 12));
        t.items.push_back(Button("再生", static_cast<WORD>(text + 2), 379, y, 26, 12));
    }
    t.items.push_back(Group("BGM", 415, 7, 178, 112));
    for (std::size_t i = 0; i < kBgmCount; ++i) {
        const BgmRow& r = kBgmRows[i];
        const short y = static_cast<short>(18 + 25 * i);
        t.items.push_back(Label(r.name, 420, static_cast<short>(y + 2), 44));
        t.items.push_back(Combo(r.combo, 466, y, 122, 120));
        t.items.push_back(Button("再生", r.play, 466, static_cast<short>(y + 12), 30, 11));
        t.items.push_back(Check("ループ再生", r.loop, 502, static_cast<short>(y + 13), 70, 9));
    }
    t.items.push_back(Label("※「死亡後にリセット」：主人公が死亡すると、次のプレイではステージデータ（主人公）の設定が"
                            "再び適用されます",
                            415, 126, 178, 40));
    t.items.push_back(Group("ビットマップの形式 （設定反映にはエディターの再起動が必要）", 192, 246, 401, 28));
    t.items.push_back(Label("ビットマップの色数", 197, 259, 72));
    t.items.push_back(Combo(kColours, 271, 257, 116, 60));
    t.items.push_back(Label("透過色(24bit)", 391, 259, 54));
    const char* const kColourNames[3] = {"赤", "緑", "青"};
    for (int c = 0; c < 3; ++c)
        AddNumber(t, kColourNames[c], kColourEdits[c], kColourSpins[c], static_cast<short>(447 + 48 * c), 257, 10, 26);
    platform::RegisterDialogTemplate(t);
}

}  // namespace

void RegisterSoundPageTemplate() { RegisterPage3(); }

cSystemPage3::cSystemPage3(WORD dialogId, cWindow* parent, cWindowGroup* group) : cSystemPage(dialogId, parent, group) {
    DialogClass<cSystemPage3>::Attach(this);
}

cSystemPage3::~cSystemPage3() { DialogClass<cSystemPage3>::Detach(this); }

// Binds only the entries the system data's lists hold. A short list leaves its later rows unbound,
// so their controls are neither filled nor stored.
void cSystemPage3::Bind() {
    cSystemData& sd = SystemData;
    for (std::size_t i = 0; i < kStockRows; ++i) {
        if (std::uint8_t* target = EntryOf(sd.m_bbStock, i)) byteChecks.Add(StockTarget(i), target);
        if (std::uint8_t* reset = EntryOf(sd.m_bbStockReset, i)) byteChecks.Add(StockReset(i), reset);
    }
    for (std::size_t i = 0; i < kSoundRows; ++i)
        if (std::string* file = EntryOf(sd.m_vSysSounds, i)) texts.Add(SoundText(i), file, 260, 0);
    // "なし", then every music entry of the database by its number.
    bgmItems_.assign(1, Cp932Text("なし"));
    // A combo position equals the database index: item 0 is "なし" and item n is music entry n,
    // shown as "007 " plus its name for n = 7. Database entry 0 gets no item. OnPageButton uses
    // the same position to look up the track.
    for (std::size_t n = 1; n < Database.m_vBgm.size(); ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d ", static_cast<int>(n));
        bgmItems_.push_back(number + Database.m_vBgm[n].m_strName);
    }
    for (std::size_t i = 0; i < kBgmCount; ++i) {
        if (std::int32_t* bgm = EntryOf(sd.m_vSysBgm, i)) combos.Add(kBgmRows[i].combo, bgm, &bgmItems_, 0);
        if (std::uint8_t* loop = EntryOf(sd.m_bbSysBgmLoop, i)) byteChecks.Add(kBgmRows[i].loop, loop);
    }
    combos.Add(kColours, &sd.m_nBmpColors, &Cp932Table(BitmapColourNames), 0);
    for (int c = 0; c < 3; ++c)
        byteNumbers.Add(kColourEdits[c], &sd.m_rgbTransparent[c], static_cast<unsigned char>(0),
                        static_cast<unsigned char>(255), kColourSpins[c], static_cast<unsigned char>(1));
}

// The colour edits are usable only while the combo's item 1 is chosen. Each reset box is usable
// only while its stock target is checked.
void cSystemPage3::UpdateEnabled() {
    const bool trueColour = SendDlgItemMessageA(hWnd, kColours, CB_GETCURSEL, 0, 0) == 1;
    for (WORD edit : kColourEdits) EnableItem(edit, trueColour);
    for (std::size_t i = 0; i < kStockRows; ++i) EnableItem(StockReset(i), Checked(StockTarget(i)));
}

// Finds the sound row whose browse (text + 1) or play (text + 2) button sent the click, then tries
// the music play buttons.
void cSystemPage3::OnPageButton(WORD id, WORD code) {
    if (code != BN_CLICKED) return;
    for (std::size_t i = 0; i < kSoundRows; ++i) {
        const WORD text = SoundText(i);
        if (id == text + 1) {
            std::string path;
            const FileChoice choice = ChooseProjectFile(hWnd, kSoundChoice, &path);
            if (choice == kFileNotChosen) return;
            // The game finds its files only inside the project folder.
            if (choice != kFileChosen || !IsProjectLocalPath(path)) {
                ErrBox("プロジェクトのフォルダの外にあるファイルは選べません！");
                return;
            }
            // A bound text control gets the path through SetString. A row that Bind left unbound
            // has no control, so only its window text is set.
            for (auto& e : texts.ctrls)
                if (e.ctrl.id == text) {
                    e.ctrl.SetString(path);
                    return;
                }
            SetDlgItemTextA(hWnd, text, path.c_str());
            return;
        }
        if (id == text + 2) {
            // An empty text plays nothing; a failed load shows an error.
            char file[kPathBuffer + 1] = {};
            GetDlgItemTextA(hWnd, text, file, sizeof file);
            if (file[0] && !PlaySoundFile(hWnd, &SoundPreview, 0, file, 0)) ErrBox("読み込み失敗！");
            return;
        }
    }
    for (const BgmRow& row : kBgmRows) {
        if (id != row.play) continue;
        const auto n = static_cast<int>(SendDlgItemMessageA(hWnd, row.combo, CB_GETCURSEL, 0, 0));
        // Position 0 is "なし", and CB_GETCURSEL gives -1 with nothing chosen. Both return without
        // playing, as does a position past the database list.
        if (n <= 0 || n >= static_cast<int>(Database.m_vBgm.size())) return;
        const cEdBgm& bgm = Database.m_vBgm[static_cast<std::size_t>(n)];
        // Play runs only after SetTrack succeeds; either failure shows the load error.
        if (!BgmManager.SetTrack(0, bgm.m_strFile.c_str(), bgm.m_nVolume) || !BgmManager.Play(0, 0, 1, 0, 1))
            ErrBox("読み込み失敗！");
        return;
    }
}
