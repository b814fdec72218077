/*
 * Defines the option text tables declared in the header and the lookups over them. Each table is
 * an array of UTF-8 literals wrapped in a span-based Table. Count scans to the first empty text,
 * so lookups see only the texts before the closing "". TextAt checks its position against that
 * count. The mapping helpers convert between a table position and the stored value for the force,
 * scale and collision-level fields.
 */
#include "game/records/option_vocabularies.h"

#include <cstring>

namespace options {
namespace {

// Tables are listed per group in the order they are built.
const char* const switchA[] = {"OFF", "ON", ""};
// Each array keeps its closing empty string because Count stops there; a text placed after it
// would never be counted or returned.
const char* const paletteOrder[] = {"ステージパレット", "コモンパレット", ""};
// The inherit tables share position 0 (継承しない), but later positions differ: position 1 is コモンパレット
// in kInheritAny and kInheritCommon, yet ステージパレット in kInheritStage.
const char* const inheritAny[] = {"継承しない", "コモンパレット", "ステージパレット", ""};
const char* const inheritCommon[] = {"継承しない", "コモンパレット", ""};
const char* const inheritStage[] = {"継承しない", "ステージパレット", ""};
const char* const inheritNone[] = {"継承しない", ""};
// Five texts, so Count is 5 and positions 0 to 4 are valid.
const char* const graphicSourceA[] = {"ブロック", "キャラ", "アイテム", "ショット", "専用bmp", ""};
const char* const graphicSourceB[] = {"ブロック", "キャラ", "アイテム", "ショット", "専用bmp", ""};
const char* const switchB[] = {"OFF", "ON", ""};
const char* const markDisplay[] = {"表示しない", "表示する", "エディターでのみ表示", ""};
const char* const blockType[] = {"当たらない", "当たる", "主人公が当たると即死", ""};
// Nine texts: なし at position 0, then the digits 0 to 7 at positions 1 to 8, which
// ForceValueFromIndex turns into the stored values 0 to 7.
const char* const force[] = {"なし", "0", "1", "2", "3", "4", "5", "6", "7", ""};
// The texts name an X parameter that the action uses, for example a height or a speed.
const char* const blockAction[] = {"なし", "ジャンプ X=高さ(hbl)", "ジャンプ禁止", "移動速度変更 X=％", "左移動 X=移動速度",
                                   "右移動 X=移動速度", ""};
const char* const itemPaletteAny[] = {"なし", "コモンパレット", "ステージパレット", ""};
const char* const itemPaletteCommon[] = {"なし", "コモンパレット", ""};

const char* const control[] = {"プレイヤー", "コンピューター", ""};
// A single text, so Count is 1 and TextAt answers only for position 0.
const char* const playerNumber[] = {"1", ""};
const char* const flying[] = {"OFF", "ON (ブロックをすり抜ける)", "ON (ブロックに当たる)", "ON (ブロックに当たると即死)", ""};
const char* const invincible[] = {"OFF", "ON (ショットが当たる)", "ON (ショットがすり抜ける)", ""};
const char* const switchC[] = {"OFF", "ON", ""};
// Position p stores p + 1 through ScaleValueFromIndex: しない stores 1, ×4 at position 1 stores 2,
// and ×100 at position 9 stores 10.
const char* const scale[] = {"しない", "×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100", ""};
// The same multipliers without しない, so each text sits one position lower than in kScale; ×4 is at
// position 0.
const char* const scaleWithoutNone[] = {"×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100", ""};
const char* const sight[] = {"画面内全て", "キャラを中心とした円形", "キャラの前方に円形", "キャラを中心とした正方形",
                             "キャラの前方に正方形", ""};
const char* const bodyHitArea[] = {"キャラ対キャラの当たり判定範囲（推奨）", "キャラ対ショットの当たり判定範囲",
                                   "ショット対キャラの当たり判定範囲", "32×32", ""};
const char* const actionRange[] = {"画面内", "X座標のみ画面内", "Y座標のみ画面内", "全範囲", ""};
const char* const actionCondition[] = {"範囲かグループが真なら成立", "一度範囲かグループが真になると、以後無条件で成立",
                                       "範囲とグループが偽なら成立", ""};

const char* const takeType[] = {"1回だけ取れる", "何回でも取れる", "取れない", ""};

const char* const scrollKind[] = {"主人公の位置に合わせてスクロール", "オートスクロール", ""};
const char* const widthChange[] = {"右方向へ拡張（または右を削除）", "左方向へ拡張（または左を削除）", ""};
const char* const heightChange[] = {"下方向へ拡張（または下を削除）", "上方向へ拡張（または上を削除）", ""};
// Nineteen texts; CollisionLevelValueFromIndex stores position + 1, so position 0 stores 1 and
// position 18 stores 19.
const char* const collisionLevel[] = {
    "レベル1 (速度制限=60)",   "レベル2 (速度制限=120)",  "レベル3 (速度制限=180)",  "レベル4 (速度制限=240)",
    "レベル5 (速度制限=300)",  "レベル6 (速度制限=360)",  "レベル7 (速度制限=420)",  "レベル8 (速度制限=480)",
    "レベル9 (速度制限=540)",  "レベル10 (速度制限=600)", "レベル1 (速度制限=600)",  "レベル2 (速度制限=600)",
    "レベル3 (速度制限=600)",  "レベル4 (速度制限=600)",  "レベル5 (速度制限=600)",  "レベル6 (速度制限=600)",
    "レベル7 (速度制限=600)",  "レベル8 (速度制限=600)",  "レベル9 (速度制限=600)",  ""};
const char* const shotPrecision[] = {"最大 (当たり判定レベルと同じ)", "1 (対応速度=60)", "2 (対応速度=最大120)",
                                     "3 (対応速度=最大180)", "4 (対応速度=最大240)", "5 (対応速度=最大300)", ""};
const char* const position[] = {"中央", "下", ""};
const char* const positionShort[] = {"中", "下", ""};
const char* const hitAreaDisplay[] = {"表示しない", "表示する", "枠のみ表示", ""};
const char* const hitAreaColour[] = {"赤", "緑", "青", "黄", "赤紫", "青紫", "黒", "虹", ""};
const char* const wheelDirection[] = {"水平方向", "垂直方向", ""};

}  // namespace

// Each Table spans the whole array, closing "" included, so size() is one more than Count;
// kSwitchA has size 3 and Count 2.
const Table kSwitchA{switchA};
const Table kPaletteOrder{paletteOrder};
const Table kInheritAny{inheritAny};
const Table kInheritCommon{inheritCommon};
const Table kInheritStage{inheritStage};
const Table kInheritNone{inheritNone};
const Table kGraphicSourceA{graphicSourceA};
const Table kGraphicSourceB{graphicSourceB};
const Table kSwitchB{switchB};
const Table kMarkDisplay{markDisplay};
const Table kBlockType{blockType};
const Table kForce{force};
const Table kBlockAction{blockAction};
const Table kItemPaletteAny{itemPaletteAny};
const Table kItemPaletteCommon{itemPaletteCommon};
const Table kControl{control};
const Table kPlayerNumber{playerNumber};
const Table kFlying{flying};
const Table kInvincible{invincible};
const Table kSwitchC{switchC};
const Table kScale{scale};
const Table kScaleWithoutNone{scaleWithoutNone};
const Table kSight{sight};
const Table kBodyHitArea{bodyHitArea};
const Table kActionRange{actionRange};
const Table kActionCondition{actionCondition};
const Table kTakeType{takeType};
const Table kScrollKind{scrollKind};
const Table kWidthChange{widthChange};
const Table kHeightChange{heightChange};
const Table kCollisionLevel{collisionLevel};
const Table kShotPrecision{shotPrecision};
const Table kPosition{position};
const Table kPositionShort{positionShort};
const Table kHitAreaDisplay{hitAreaDisplay};
const Table kHitAreaColour{hitAreaColour};
const Table kWheelDirection{wheelDirection};

// Stops at the first empty text or at the span's end, whichever comes first, so a table without a
// closing "" is still not read past its end. For kForce, size 10 gives a count of 9.
std::size_t Count(Table table) {
    std::size_t n = 0;
    while (n < table.size() && table[n][0] != '\0') ++n;
    return n;
}

// The returned view refers to a static literal, so it stays valid for the life of the program.
std::string_view TextAt(Table table, int index) {
    // A negative position or one at or past Count gives an empty view; Count rescans the table on
    // each call.
    if (index < 0 || static_cast<std::size_t>(index) >= Count(table)) return {};
    return table[static_cast<std::size_t>(index)];
}

// Position 0 or any negative position stores 255 (なし); position 3 stores 2.
std::uint8_t ForceValueFromIndex(int index) { return index <= 0 ? 255 : static_cast<std::uint8_t>(index - 1); }

// The inverse of ForceValueFromIndex: 255 gives position 0 and 2 gives position 3. A value from 8
// to 254 gives a position past the table, for which TextAt returns "".
int ForceIndexFromValue(std::uint8_t value) { return value == 255 ? 0 : value + 1; }

// A plain shift of one; ScaleIndexFromValue(1) is 0 (しない in kScale).
int ScaleValueFromIndex(int index) { return index + 1; }
int ScaleIndexFromValue(int value) { return value - 1; }
// The same shift of one as the scale pair, so stored level 1 is position 0.
int CollisionLevelValueFromIndex(int index) { return index + 1; }
int CollisionLevelIndexFromValue(int value) { return value - 1; }

}  // namespace options
