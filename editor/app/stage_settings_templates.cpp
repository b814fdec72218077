// The layouts of the stage settings pages and of the background dialog.
#include <mutex>

#include "editor/app/stage_settings_background.h"
#include "editor/app/stage_settings_pages.h"
#include "editor/app/stage_settings_sheet.h"
#include "editor/app/settings_page.h"
#include "editor/database/page_items.h"

namespace {

using namespace page_items;

// Items keep the order given, so the order of the calls is the order of the controls in the
// template.
void Add(platform::DialogTemplate& t, std::initializer_list<DialogItem> items) {
    t.items.insert(t.items.end(), items);
}

// The left column runs from x 7 to 245 and the right from 252 to 493. The background group spans
// both at the bottom.
void BasicPage() {
    using P = cStageBasicPage;
    platform::DialogTemplate t = SheetPageTemplate(kIdStageBasicPage, "基本設定", 500, 344);
    Add(t, {
        Label("ステージ名", 7, 9, 45),
        Edit(P::kName, 55, 7, 160),
        Group("ステージサイズ", 7, 22, 238, 70),
        Label("横", 13, 35, 12),
        Edit(P::kWidth, 25, 33, 30),
        Spin(P::kWidthSpin, 55, 33),
        Label("(bl)", 67, 35, 16),
        Combo(P::kDirectionX, 85, 33, 155),
        Label("縦", 13, 51, 12),
        Edit(P::kHeight, 25, 49, 30),
        Spin(P::kHeightSpin, 55, 49),
        Label("(bl)", 67, 51, 16),
        Combo(P::kDirectionY, 85, 49, 155),
        Label("消費メモリ\r\n上限", 13, 67, 40, 20),
        Label("", 55, 66, 60, 26, P::kMemory),
        Label("", 118, 67, 124, 20, P::kUndoLimit),
        Group("スクロール制限", 7, 95, 238, 70),
    });
    const char* sides[4] = {"左", "右", "上", "下"};
    // Check IDs step by 1, while edit and spin IDs step by 2 because the two interleave. Example:
    // i = 2 ("上") gives check 1267, edit 11218, spin 11219 and hidden-width label 1431 at y 134.
    // The check and label sit slightly lower so their text lines up with the edit.
    for (int i = 0; i < 4; ++i) {
        const auto y = static_cast<short>(106 + 14 * i);
        Add(t, {
            Check(sides[i], static_cast<WORD>(P::kLimitLeftOn + i), 13, static_cast<short>(y + 1), 30),
            Edit(static_cast<WORD>(P::kLimitLeft + 2 * i), 45, y, 30),
            Spin(static_cast<WORD>(P::kLimitLeftSpin + 2 * i), 75, y),
            Label("", 92, static_cast<short>(y + 2), 80, 8, static_cast<WORD>(P::kHiddenFirst + i)),
        });
    }
    // The five ranking checks take kRankingFirst + 0 to + 4, that is 1316 to 1320.
    Add(t, {
        Group("スクロール", 7, 168, 238, 48),
        Label("横", 13, 182, 12),
        Combo(P::kScrollKindX, 25, 180, 160),
        Edit(P::kAutoSpeedX, 190, 180, 36),
        Spin(P::kAutoSpeedXSpin, 226, 180),
        Label("縦", 13, 199, 12),
        Combo(P::kScrollKindY, 25, 197, 160),
        Edit(P::kAutoSpeedY, 190, 197, 36),
        Spin(P::kAutoSpeedYSpin, 226, 197),
        Group("制限時間", 7, 220, 238, 32),
        Check("制限時間あり →", P::kTimeLimitOn, 13, 234, 72),
        Edit(P::kTimeLimit, 86, 232, 28),
        Spin(P::kTimeLimitSpin, 114, 232),
        Label("警告音の開始時間", 128, 234, 72),
        Edit(P::kWarning, 200, 232, 28),
        Spin(P::kWarningSpin, 228, 232),

        Label("重力", 254, 9, 20),
        Edit(P::kGravity, 277, 7, 30),
        Spin(P::kGravitySpin, 307, 7),
        Group("ダメージ後の無敵時間(1/60s)", 252, 22, 241, 48),
        Label("主人公", 258, 36, 30),
        Edit(P::kPlayerRepeat, 288, 34, 30),
        Spin(P::kPlayerRepeatSpin, 318, 34),
        Label("同じキャラ", 332, 36, 40),
        Edit(P::kPlayerRepeatSame, 374, 34, 30),
        Spin(P::kPlayerRepeatSameSpin, 404, 34),
        Label("敵", 258, 53, 30),
        Edit(P::kEnemyRepeat, 288, 51, 30),
        Spin(P::kEnemyRepeatSpin, 318, 51),
        Label("同じキャラ", 332, 53, 40),
        Edit(P::kEnemyRepeatSame, 374, 51, 30),
        Spin(P::kEnemyRepeatSameSpin, 404, 51),
        Check("ステータスウインドウを表示する", P::kStatusWindow, 254, 75, 240),
        Label("BGM", 254, 91, 20),
        Combo(P::kBgm, 277, 89, 170),
        Button("再生", P::kPlay, 451, 88, 40),
        Check("ループ再生", P::kBgmLoop, 277, 105, 200),
        Check("ステージのBGMが変わらないなら再生し直さない", P::kKeepBgm, 277, 117, 220),
        Check("クリア後、OKキーを待たずにシーン切替（ランキング登録不可）", P::kNoClearWait, 254, 133, 240),
        Check("ステージ開始前、ストックからステータスを継承", P::kStockLoad, 254, 150, 240),
        Check("ステージクリア後、ストックへステータスを記憶", P::kStockStore, 254, 162, 240),
        Group("文字画像の表示", 252, 176, 241, 48),
        Check("STAGE X（テストプレイ時は無視）", P::kBannerStage, 258, 187, 200),
        Check("READY（テストプレイ時は無視）", P::kBannerReady, 258, 199, 200),
        Check("CLEAR！", P::kBannerClear, 258, 211, 80),
        Check("GAMEOVER", P::kBannerGameOver, 358, 211, 80),
        Group("ランキング項目", 252, 228, 241, 36),
        Check("スコア", P::kRankingFirst, 258, 239, 44),
        Check("残り時間", static_cast<WORD>(P::kRankingFirst + 1), 304, 239, 48),
        Check("クリア時間", static_cast<WORD>(P::kRankingFirst + 2), 354, 239, 52),
        Check("残りHP", static_cast<WORD>(P::kRankingFirst + 3), 258, 251, 44),
        Check("残りSP", static_cast<WORD>(P::kRankingFirst + 4), 304, 251, 48),

        Group("背景", 7, 268, 486, 70),
        List(P::kBackgrounds, 13, 279, 428, 54, true),
        Button("挿入", P::kInsert, 447, 279, 40),
        Button("編集", P::kEdit, 447, 296, 40),
        Button("削除", P::kDelete, 447, 313, 40),
    });
    platform::RegisterDialogTemplate(t);
}

void AdvancedPage() {
    using P = cStageAdvancedPage;
    // The vanishing group holds five class boxes of four sides each, three boxes on the first row
    // and two below.
    platform::DialogTemplate t = SheetPageTemplate(kIdStageAdvancedPage, "高度な設定", 500, 344);
    Add(t, {
        Label("フレームレート", 7, 9, 60),
        Edit(P::kFrameRate, 70, 7, 30),
        Spin(P::kFrameRateSpin, 100, 7),
        Label("(fps)", 114, 9, 24),
        Label("当たり判定レベル", 7, 27, 70),
        Combo(P::kLevel, 80, 25, 150, 160),
        Label("キャラ対ショットの当たり判定精度", 7, 45, 140),
        Combo(P::kPrecision, 150, 43, 150),
        Check("キャラ・アイテム・ショット・ソードのZ座標を使用する", P::kDepth, 7, 62, 250),
        Check("画面外ではダメージを受けない", P::kNoDamageOffScreen, 7, 76, 250),
        Group("自動消滅", 7, 92, 486, 200),
    });
    const char* classes[5] = {"敵(非ブロック)", "敵(ブロック)", "アイテム", "主人公のショット", "敵のショット"};
    const char* edges[4] = {"画面左端＋", "画面右端＋", "画面上端＋", "画面下端＋"};
    const char* tails[4] = {"(bl)より左なら消滅", "(bl)より右なら消滅", "(bl)より上なら消滅", "(bl)より下なら消滅"};
    for (int k = 0; k < 5; ++k) {
        // Boxes 0 to 2 go at x 13, 173 and 333 on y 104; boxes 3 and 4 go back to x 13 and 173 on
        // y 194. Each 76-high box takes its four rows at y + 14 to y + 56.
        const short x = static_cast<short>(k < 3 ? 13 + 160 * k : 13 + 160 * (k - 3));
        const short y = static_cast<short>(k < 3 ? 104 : 194);
        t.items.push_back(Group(classes[k], x, y, 154, 76));
        for (int s = 0; s < 4; ++s) {
            const auto row = static_cast<short>(y + 14 + 14 * s);
            // IDs run class by class, four sides each. Example: class 3 ("主人公のショット"), side 1 ("右")
            // gives i = 13, so check 1447, edit 11236 and spin 11181.
            const auto i = static_cast<WORD>(4 * k + s);
            Add(t, {
                Check(edges[s], static_cast<WORD>(P::kVanishOnFirst + i), static_cast<short>(x + 4), static_cast<short>(row + 1), 46),
                Edit(static_cast<WORD>(P::kVanishDistanceFirst + i), static_cast<short>(x + 50), row, 20),
                Spin(static_cast<WORD>(P::kVanishSpinFirst + i), static_cast<short>(x + 70), row),
                Label(tails[s], static_cast<short>(x + 81), static_cast<short>(row + 2), 72),
            });
        }
    }
    platform::RegisterDialogTemplate(t);
}

// Lays out the sixteen rows of kStageHitRanges in two columns, followed by the four display rows
// of the player.
void AdvancedPage2() {
    platform::DialogTemplate t = SheetPageTemplate(kIdStageAdvancedPage2, "高度な設定2", 500, 344);
    t.items.push_back(Label("当たり判定範囲 (幅,高さ,位置)", 7, 7, 200));
    short y = 12;
    // y is the top of the last line placed; each row adds 14, and a row opening a group adds 14
    // more for the group's heading. Example: a first row with a group puts its heading at y 26 and
    // its controls at 40; without a group its controls go at 26.
    for (int i = 0; i < cStageAdvancedPage2::kRanges; ++i) {
        const StageHitRangeRow& r = kStageHitRanges[i];
        // Rows 0 to 10 fill the left column. Row 11 restarts y at 12 so that rows 11 to 15 start
        // at the top of the right column.
        const short x = i < 11 ? 7 : 252;
        if (i == 11) y = 12;
        if (r.group) {
            y = static_cast<short>(y + 14);
            t.items.push_back(Label(r.group, x, y, 200));
        }
        y = static_cast<short>(y + 14);
        Add(t, {
            Label(r.label, static_cast<short>(x + 6), static_cast<short>(y + 2), 124, 8,
                  static_cast<WORD>(cStageAdvancedPage2::kLabelFirst + i)),
            Edit(r.widthId, static_cast<short>(x + 130), y, 22),
            Spin(r.widthSpin, static_cast<short>(x + 152), y),
            Edit(r.heightId, static_cast<short>(x + 164), y, 22),
            Spin(r.heightSpin, static_cast<short>(x + 186), y),
        });
        // Only rows with a nonzero positionId get a position combo beside the height spin.
        if (r.positionId) t.items.push_back(Combo(r.positionId, static_cast<short>(x + 198), y, 34));
    }
    t.items.push_back(Label("主人公の当たり判定の表示 (テストプレイ)", 252, 200, 200));
    const char* names[4] = {"対ブロック", "対キャラ", "対アイテム", "対ショット"};
    // The display rows go at y 214, 230, 246 and 262. The first combo of each row takes displayId
    // and the second colourId, in the order of kStageHitDisplays.
    for (int i = 0; i < 4; ++i) {
        const auto row = static_cast<short>(214 + 16 * i);
        Add(t, {
            Label(names[i], 258, static_cast<short>(row + 2), 50),
            Combo(kStageHitDisplays[i].displayId, 310, row, 76),
            Combo(kStageHitDisplays[i].colourId, 390, row, 56),
        });
    }
    platform::RegisterDialogTemplate(t);
}

void BackgroundDialog() {
    using D = cBackgroundEntryDialog;
    // A modal dialog, unlike the sheet pages. It closes through kIdEdOk, the default button, or
    // kIdEdCancel.
    platform::DialogTemplate t = ModalTemplate(kIdBackgroundEntryDialog, "背景", 262, 176);
    Add(t, {
        Check("最初から表示", D::kShowAtStart, 7, 7, 100),
        Label("ファイル", 7, 24, 34),
        Edit(D::kFile, 42, 22, 168),
        Button("参照", D::kBrowse, 214, 21, 40),
        Check("色で指定", D::kByColour, 7, 42, 50),
        Edit(D::kColour, 60, 40, 30),
        Spin(D::kColourSpin, 90, 40),
        Picture(D::kSwatch, 106, 38, 20, 16),
        Check("キャラより手前に表示", D::kFront, 7, 60, 120),
        Group("スクロール速度 (1.00 = 主人公の速度)", 7, 76, 248, 72),
        Label("横", 13, 90, 20),
        Edit(D::kScrollX, 35, 88, 40),
        Spin(D::kScrollXSpin, 75, 88),
        Label("縦", 130, 90, 20),
        Edit(D::kScrollY, 152, 88, 40),
        Spin(D::kScrollYSpin, 192, 88),
        Check("横オートスクロール", D::kAutoX, 13, 108, 100),
        Edit(D::kAutoSpeedX, 35, 122, 40),
        Spin(D::kAutoSpeedXSpin, 75, 122),
        Check("縦オートスクロール", D::kAutoY, 130, 108, 100),
        Edit(D::kAutoSpeedY, 152, 122, 40),
        Spin(D::kAutoSpeedYSpin, 192, 122),
        DefButton("OK", kIdEdOk, 146, 156, 50),
        Button("ｷｬﾝｾﾙ", kIdEdCancel, 204, 156, 50),
    });
    platform::RegisterDialogTemplate(t);
}

}  // namespace

// Registers the four templates once per process, in this order, however many times and from
// however many threads this is called. If the registration throws, std::call_once leaves the flag
// unset, so the next call tries again.
void RegisterStageSettingsTemplates() {
    static std::once_flag once;
    std::call_once(once, [] {
        BasicPage();
        AdvancedPage();
        AdvancedPage2();
        BackgroundDialog();
    });
}
