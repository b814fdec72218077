/*
 * Defines the tables whose indexes are the numbers stored in flows and commands: command kinds
 * with their parameter counts, item-command kinds derived from them, flow timings, status and flag
 * descriptions, and the option lists of the dialogs. Everything except SpareFlagTable is constant.
 * ItemCommandKindTable is computed at compile time from CommandKindTable. FillFlagEntry and
 * NameListCount turn an end-marked option list into a flag's value names. Because an entry's
 * position is the number stored for it, inserting or reordering entries changes what existing
 * numbers mean.
 */
#include "game/records/action_tables.h"


// Expands to 26 separate string literals, so any list that uses it gains 26 options. FlowIdNames
// therefore has 27 options: its first entry plus A to Z.
#define UPPER_LETTERS                                                                                            \
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", \
        "W", "X", "Y", "Z"
#define LOWER_LETTERS                                                                                            \
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", \
        "w", "x", "y", "z"

// The index is the command kind, and params is the number of int32 parameters a command of that
// kind carries. For example, kind 19 carries 19 and kind 22 carries 22. Kind 0 is an unnamed
// entry. There must be at most 40 rows; missing rows would be left with a null name and 0
// parameters.
constexpr std::array<KindEntry, kCommandKindCount> CommandKindTable = {{
    {"", 0},
    {"ウエイト", 0},
    {"直線移動", 0},
    {"地上折り返し移動", 0},
    {"円移動", 0},
    {"突撃移動", 0},
    {"誘導移動", 0},
    {"画面外回避移動", 0},
    {"移動の無効化", 0},
    {"向き変更", 1},
    {"ジャンプ", 5},
    {"ショット", 0},
    {"ソード", 0},
    {"ブロック召喚", 0},
    {"キャラ召喚", 0},
    {"アイテム召喚", 0},
    {"フローの操作", 4},
    {"ステージクリア", 10},
    {"ゲームウエイト", 1},
    {"メッセージ", 19},
    {"ワープ", 0},
    {"ターゲットの設定", 16},
    {"ステータスの操作", 22},
    {"ステータスの操作2", 5},
    {"消滅", 3},
    {"アイテムの取得", 2},
    {"グラフィックの変更", 3},
    {"基本アニメセットの変更", 1},
    {"アニメの実行", 2},
    {"エフェクトの実行", 9},
    {"キャラエフェクトの実行", 3},
    {"画面エフェクトの実行", 3},
    {"ピクチャーの表示", 16},
    {"画面の色を変更", 8},
    {"背景の変更", 2},
    {"効果音の再生", 1},
    {"BGMの再生", 2},
    {"コードの実行", 0},
    {"アレンジ", 5},
    {"ループ", 2},
}};

namespace {

// Item kinds 2..24 are the character kinds 17..39.
constexpr std::array<KindEntry, kItemCommandKindCount> MakeItemKinds() {
    std::array<KindEntry, kItemCommandKindCount> kinds{};
    // Kinds 0 and 1 belong to the item table itself; kind 1 takes 2 parameters.
    kinds[0] = {"", 0};
    kinds[1] = {"フローの変更", 2};
    // Copies the character kinds at offset 15. Item kind 2 is command kind 17 with 10 parameters,
    // and item kind 24 is command kind 39 with 2. With 25 item kinds, k + 15 stays within the 40
    // entries.
    for (int k = 2; k < kItemCommandKindCount; ++k) kinds[k] = CommandKindTable[k + kItemKindOffset];
    return kinds;
}

}  // namespace

// Computed at compile time, so the copied entries are in place before any code runs, regardless of
// initialisation order.
constexpr std::array<KindEntry, kItemCommandKindCount> ItemCommandKindTable = MakeItemKinds();

// Indexed by flow timing: 27 timings followed by the empty end mark fill the kFlowTriggerCount + 1
// slots.
const char* const FlowTriggerTable[kFlowTriggerCount + 1] = {
    "常時",
    "ダメージを受けた時（設定値「威力」が0以外）",
    "ダメージを受けた時（受けたダメージが1以上）",
    "衝撃を受けた時（設定値「衝撃」が0以外）",
    "衝撃を受けた時（受けた衝撃が1以上か-1以下）",
    "死亡した時",
    "キャラに当たった時",
    "ブロックキャラに当たった時",
    "ブロックキャラに乗っている時",
    "ショットに当たった時",
    "アイテムに当たった時",
    "ブロックに当たった時",
    "自分の左右にブロックが当たった時",
    "自分の左にブロックが当たった時",
    "自分の右にブロックが当たった時",
    "自分の上下にブロックが当たった時",
    "自分の上にブロックが当たった時",
    "自分の下にブロックが当たった時",
    "主人公に乗られている時",
    "キャラに乗られている時",
    "アタックでダメージを与えた時（設定値「威力」が0以外）",
    "アタックでダメージを与えた時（与えたダメージが1以上）",
    "アタックで衝撃を与えた時（設定値「衝撃」が0以外）",
    "アタックで衝撃を与えた時（与えた衝撃が1以上か-1以下）",
    "アタックを当てた時",
    "ステージ開始前",
    "なし（フローの操作コマンドで実行）",
    "",
};

// One row per status item, in stored order. The columns are name, min, max, operandMin,
// operandMax, fourth, switch1 and switch2. For example, the row at index 8 allows 0 to 8 with
// operands from -8 to 8, and only the rows at indexes 1 and 2 set switch1.
const StatusEntry CharaStatusTable[17] = {
    {"キャラ変数", -999999, 999999, -999999, 999999, 0, 0, 1},
    {"HP", 0, 999999, -999999, 999999, 0, 1, 1},
    {"SP", 0, 999999, -999999, 999999, 0, 1, 1},
    {"最大HP", 0, 999999, -999999, 999999, 0, 0, 1},
    {"最大SP", 0, 999999, -999999, 999999, 0, 0, 1},
    {"キャラID", 0, 99, -99, 99, 0, 0, 0},
    {"X座標", -16384, 16384, -16384, 16384, 0, 0, 0},
    {"Y座標", -16384, 16384, -16384, 16384, 0, 0, 0},
    {"Z座標", 0, 8, -8, 8, 0, 0, 0},
    {"マーク番号", 0, 119, -121, 119, 0, 0, 0},
    {"視界範囲(hbl)", 0, 40, -40, 40, 0, 0, 1},
    {"体当たりの威力", -999999, 999999, -999999, 999999, 0, 0, 1},
    {"体当たりの衝撃", -20, 20, -20, 20, 0, 0, 1},
    {"防御力", 0, 999999, -999999, 999999, 0, 0, 1},
    {"衝撃耐性", 0, 20, -20, 20, 0, 0, 1},
    {"止まりやすさ", 0, 200, -200, 200, 0, 0, 1},
    {"倒したら獲得するスコア", -999999, 999999, -999999, 999999, 0, 0, 1},
};

// Same columns for the five system status items; the first allows 0 to 999 with operands from -999
// to 999.
const StatusEntry SystemStatusTable[5] = {
    {"時間", 0, 999, -999, 999, 0, 0, 1},
    {"横スクロール速度", -480, 480, -480, 480, 0, 0, 1},
    {"縦スクロール速度", -480, 480, -480, 480, 0, 0, 1},
    {"スコア", 0, 999999, -999999, 999999, 0, 0, 1},
    {"残り人数", 0, 99, -99, 99, 0, 0, 1},
};

// The arguments are name, min, max, first value and value names, where valueNames[i] names the
// value first + i. In the sixth row, values 1 to 10 map to its ten names, with value 1 taking the
// first. The first row has a single name over the range 0 to 0.
const std::vector<FlagEntry> CharaFlagTable = {
    {"消滅", 0, 0, 0, {"ON"}},
    {"透明", 0, 1, 0, {"OFF", "ON"}},
    {"向き固定", 0, 1, 0, {"OFF", "ON"}},
    {"飛行", 0, 3, 0, {"OFF", "ON (ブロックをすり抜ける)", "ON (ブロックに当たる)", "ON (ブロックに当たると即死)"}},
    {"無敵", 0, 2, 0, {"OFF", "ON (ショットが当たる)", "ON (ショットがすり抜ける)"}},
    {"巨大化", 1, 10, 1, {"しない", "×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100"}},
    {"オートスクロールとシンクロ", 0, 1, 0, {"OFF", "ON"}},
};

// Two default entries, with empty names, no value names and zero ranges until FillFlagEntry fills
// them.
std::vector<FlagEntry> SpareFlagTable(2);

// Overwrites every part of the entry. Each value name is stored as its own std::string, so the
// entry no longer refers to the list.
void FillFlagEntry(FlagEntry& entry, const char* name, std::int32_t min, std::int32_t max, std::int32_t first,
                   const char* const* names) {
    entry.name = name;
    entry.min = min;
    entry.max = max;
    entry.firstValue = first;
    // Only options before the end mark are stored, so the empty string never becomes a value name.
    int n = NameListCount(names);
    entry.valueNames.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) entry.valueNames[static_cast<std::size_t>(i)] = names[i];
}

// Counts up to the first null pointer or empty string; OnNames gives 1 and KeyNames gives 19. A
// list must contain one of these, or the loop reads past its end.
int NameListCount(const char* const* list) {
    int n = 0;
    while (list[n] && *list[n]) ++n;
    return n;
}

// The three lists share the letters but each has its own first option, so A sits at position 1 in
// all of them.
const char* const FlowIdNames[] = {"-", UPPER_LETTERS, ""};
const char* const FlowIdAllNames[] = {"全て", UPPER_LETTERS, ""};
const char* const FlowGroupNames[] = {"-", LOWER_LETTERS, ""};
const char* const WhoNames[] = {"自分", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", ""};
// A pointer to WhoNames rather than a separate array, so sizeof or std::size on it gives a
// pointer's size. Counts must come from NameListCount, as with the other aliases below.
const char* const* const WhoNames2 = WhoNames;
// WhoNames with one option added before the end mark; the first five positions match WhoNames.
const char* const WhoSystemNames[] = {"自分", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", "システム", ""};
const char* const PlayerTargetNames[] = {"主人公", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", ""};
// PlayerTargetNames with one option added before the end mark, in the same way.
const char* const PlayerTargetSystemNames[] = {"主人公",      "ターゲット1", "ターゲット2", "ターゲット3",
                                               "ターゲット4", "システム",    ""};
const char* const FlowOperationNames[] = {"開始", "終了", "一時停止", "再開", "削除", "永久停止", ""};
const char* const FlowsOperatedNames[] = {"このフロー", "このフロー以外全て", "指定IDのフロー", ""};
const char* const LeftSideKindNames[] = {"ステータス", "変数", ""};
const char* const RightSideKindNames[] = {"定数", "乱数", "ステータス", "変数", ""};
const char* const VarKindNames[] = {"コモン変数", "ステージ変数", ""};
const char* const VarKindCharaNames[] = {"コモン変数", "ステージ変数", "キャラ変数", ""};
const char* const PercentBasisNames[] = {"通常の計算", "最大値に対する％で指定", "現在値に対する％で指定", ""};
const char* const CoordTypeNames[] = {"相対座標", "絶対座標", "画面座標", ""};
const char* const OnNames[] = {"ON", ""};
const char* const CharaStateNames[] = {"左向き", "右向き", "ブロックに乗っている(ブロックキャラも含む)", "画面内にいる",
                                       "存在している", ""};
const char* const KeyLogicNames[] = {"全てのキーが真なら成立", "1つ以上のキーが真なら成立", "1つだけキーが真なら成立",
                                     ""};
const char* const KeyStateNames[] = {"--", "押", "離", ""};
// 19 options: the first ten concern the direction keys and the next nine the action keys, in the
// order of a key condition's states.
const char* const KeyNames[] = {"方向キーニュートラル", "←", "→", "↑", "↓", "←↑", "←↓", "→↑", "→↓", "方向キーのいずれか",
                                "アクションキーニュートラル", "Z", "X", "C", "V", "A", "S", "D", "F", ""};
const char* const StageChangeNames[] = {"次のステージへ", "番号で指定", "パスで指定", "ワールドクリア", ""};
const char* const ClearFacingNames[] = {"左向き", "右向き", "ステージクリア時の向きと同じ", ""};
const char* const MessagePosNames[] = {"画面中央に表示",
                                       "自分の上に表示",
                                       "自分の下に表示",
                                       "自分の中心に表示",
                                       "主人公の上に表示",
                                       "主人公の下に表示",
                                       "主人公の中心に表示",
                                       "画面座標で指定（左上を指定）",
                                       "画面座標で指定（中心を指定）",
                                       "ステージ座標で指定（左上を指定）",
                                       "ステージ座標で指定（中心を指定）",
                                       ""};
// Also serves as EffectDurationNames through the alias below, so edits here change both.
const char* const MessageDurationNames[] = {"進行キーが押されるまで表示", "ステージ終了まで表示", "時間で指定", ""};
const char* const TargetChoiceNames[] = {"主人公",
                                         "自分",
                                         "最も近いキャラ",
                                         "キャラ（キャラIDで指定）",
                                         "親キャラ（自分を召喚したキャラ）",
                                         "子キャラ（最後に召喚したキャラ）",
                                         "子キャラ（条件付き。後で召喚したキャラ優先)",
                                         "ターゲット1",
                                         "ターゲット2",
                                         "ターゲット3",
                                         "ターゲット4",
                                         ""};
const char* const TargetRangeNames[] = {"全範囲（画面内のキャラ優先）", "全範囲", "画面内", ""};
const char* const NoTargetNames[] = {"ターゲット無し", "ターゲットを変更しない", ""};
const char* const VanishWhatNames[] = {"キャラ",
                                       "ショット",
                                       "子以下のキャラ",
                                       "子のショット",
                                       "子以下のキャラと子以下のショット",
                                       "子以下のキャラと孫以下のショット",
                                       ""};
const char* const VanishRangeNames[] = {"画面内", "全範囲", ""};
const char* const PaletteNames[] = {"コモンパレット", "ステージパレット", ""};
const char* const CommonPaletteNames[] = {"コモンパレット", ""};
const char* const EffectPosNames[] = {"画面中央に表示",
                                      "キャラの中心に表示",
                                      "主人公の中心に表示",
                                      "画面座標で指定（左上を指定）",
                                      "画面座標で指定（中心を指定）",
                                      "ステージ座標で指定（左上を指定）",
                                      "ステージ座標で指定（中心を指定）",
                                      ""};
// Same array as MessageDurationNames: three options.
const char* const* const EffectDurationNames = MessageDurationNames;
const char* const RunDirectionNames[] = {"通常実行", "反転実行", "往復実行", ""};
const char* const ShowNames[] = {"表示", "非表示", "反転(表示⇔非表示)", ""};
const char* const MoveDirModeNames[] = {"方向で指定", "目標座標で指定", ""};
const char* const WarpDirModeNames[] = {"方向と距離で指定",
                                        "ターゲット1からの方向と距離で指定",
                                        "ターゲット2からの方向と距離で指定",
                                        "ターゲット3からの方向と距離で指定",
                                        "ターゲット4からの方向と距離で指定",
                                        "目標座標で指定",
                                        ""};
// 13 options, counted by NameListCount.
const char* const DirectionNames[] = {"前",   "後",   "左",   "右",   "前Y",  "後Y",     "上",
                                      "下",   "左上", "左下", "右上", "右下", "入力方向", ""};
const char* const MoveTargetCoordNames[] = {"配置位置からの相対座標", "相対座標", "絶対座標", "画面座標", ""};
const char* const BlockDotNames[] = {"(bl)で指定", "(dot)で指定", ""};
// Same array as CoordTypeNames: three options.
const char* const* const WarpCoordNames = CoordTypeNames;
const char* const GiantPosNames[] = {"キャラの中心", "キャラの中央下", "歩行なら中央下、飛行なら中心", ""};
const char* const TargetNames[] = {"ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", ""};
const char* const TurnDirectionNames[] = {"右回り", "左回り", "左向きなら右回り、右向きなら左回り",
                                          "左向きなら左回り、右向きなら右回り", ""};
const char* const AnimeModeNames[] = {"移動アニメ", "静止アニメ", "その他", ""};
const char* const FacingChoiceNames[] = {"左を向く",
                                         "右を向く",
                                         "ターゲット1がいる方を向く",
                                         "ターゲット1がいる方の逆を向く",
                                         "ターゲット2がいる方を向く",
                                         "ターゲット2がいる方の逆を向く",
                                         "ターゲット3がいる方を向く",
                                         "ターゲット3がいる方の逆を向く",
                                         "ターゲット4がいる方を向く",
                                         "ターゲット4がいる方の逆を向く",
                                         "最後にブロックが当たった方を向く",
                                         "最後にブロックが当たった方の逆を向く",
                                         ""};
const char* const TimeModeNames[] = {"時間と速度を指定", "時間と距離を指定", "速度と距離を指定", ""};
const char* const CircleTimeModeNames[] = {"時間を指定", "速度を指定", ""};
const char* const JumpHeightNames[] = {"高さがキーで調節できない", "高さがキーで調節できる(主人公のみ有効)",
                                       "慣性移動速度に応じて高さを決定(主人公のみ有効)", ""};
const char* const HalfBlockDotNames[] = {"(hbl)で指定", "(dot)で指定", ""};
const char* const FlowChangeOpNames[] = {"追加", "変更", "削除", ""};
// The same 26 letters as FlowIdNames, but with a different first option; the end mark follows the
// macro.
const char* const FlowDeleteNames[] = {"全て削除", UPPER_LETTERS, ""};
