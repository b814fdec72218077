/*
 * Builds ParamBindingTable, indexed by kind, from a constant list of named settings with min and
 * max bounds. It also offers lookups into the table. InitParamTable must run before any lookup; it
 * clears the table and resizes it to kParamBindingKinds, so kinds absent from kTable keep an empty
 * list. ParamBindingEntry and ParamBindingAt index through VectorAt, while FindParamBinding does
 * its own bounds checks and returns null on a miss.
 */
#include "game/records/param_binding.h"

#include <initializer_list>

#include "engine/core/checked_access.h"

// Empty until InitParamTable runs; each later call rebuilds it from scratch.
std::vector<std::vector<ParamDescriptor>> ParamBindingTable;

namespace {

// One setting: its display name and its lower and upper bounds.
struct Row {
    const char* name;
    std::int32_t min;
    std::int32_t max;
};

struct KindRows {
    int kind;
    std::initializer_list<Row> rows;
};

// The largest int32_t value, so a row using it as max has no upper bound tighter than the type
// itself.
constexpr std::int32_t kAny = 2147483647;

// Kinds with bindable settings, in ascending order.
const KindRows kTable[] = {
    {2,
     {{"目標X", -16383, 16383},
      {"目標X(dot)", -640, 640},
      {"目標Y", -16383, 16383},
      {"目標Y(dot)", -640, 640},
      {"角度", -7200, 7200},
      {"分身値による増加角度", -7200, 7200}}},
    {5,
     {{"目標のズレX(bl)", -640, 640},
      {"目標Xのズレ(dot)", -640, 640},
      {"目標Yのズレ(bl)", -640, 640},
      {"目標Yのズレ(dot)", -640, 640},
      {"角度", -7200, 7200},
      {"分身値による増加角度", -7200, 7200}}},
    {6,
     {{"誘導性能の悪さ", 0, 10},
      {"分身値による増加誘導性能の悪さ", 0, 10},
      {"目標Xのズレ(bl)", -640, 640},
      {"目標Xのズレ(dot)", -640, 640},
      {"目標Yのズレ(bl)", -640, 640},
      {"目標Yのズレ(dot)", -640, 640}}},
    {9, {{"効果音", 1, 9999}}},
    {10, {{"効果音", 1, 9999}}},
    {11,
     {{"グラフィック", 1, 120},
      {"Z座標", 0, 7},
      {"フォーメーション固有1", 0, kAny},
      {"フォーメーション固有2", 0, kAny},
      {"フォーメーション固有3", 0, kAny},
      {"発射数", 1, 127},
      {"発射数に対する分身数", 0, 20},
      {"角度のズレ", -7200, 7200},
      {"分身値による角度のズレ", -7200, 7200},
      {"分散角度", 0, 180},
      {"発射位置のズレX(dot)", -640, 640},
      {"分身値による発射位置のズレX(dot)", -640, 640},
      {"発射位置のズレY(dot)", -640, 640},
      {"分身値による発射位置のズレY(dot)", -640, 640},
      {"効果音", 1, 9999},
      {"勢力", 0, 7},
      {"移動タイプ固有1", 0, kAny},
      {"移動タイプ固有2", 0, kAny},
      {"移動タイプ固有3", 0, kAny},
      {"速度", -200, 200},
      {"分身値による増加速度", -200, 200},
      {"加速度", -200, 200},
      {"分身値による増加加速度", -200, 200},
      {"飛距離(hbl)", 0, 64},
      {"分身値による増加飛距離", -40, 40},
      {"存在時間(1/10s)", 1, 999},
      {"分身値よる増加存在時間", -99, 99},
      {"消滅値", 1, 9},
      {"威力", -999999, 999999},
      {"衝撃", -20, 20},
      {"エフェクト", 1, 999},
      {"取得アイテム", 1, 9999}}},
    {12,
     {{"勢力", 0, 7},
      {"Z座標", 0, 7},
      {"威力", -999999, 999999},
      {"衝撃", -20, 20},
      {"エフェクト", 1, 999},
      {"取得アイテム", 1, 9999},
      {"効果音", 1, 9999}}},
    {13,
     {{"ブロック", 1, 9999},
      {"フォーメーション固有1", 0, kAny},
      {"フォーメーション固有2", 0, kAny},
      {"フォーメーション固有3", 0, kAny},
      {"数", 1, 127},
      {"召喚位置のズレX(dot)", -640, 640},
      {"召喚位置のズレY(dot)", -640, 640},
      {"効果音", 1, 9999}}},
    {14,
     {{"キャラ", 1, 9999},
      {"存在時間(1/10s)", 1, 9999},
      {"勢力", 0, 7},
      {"フォーメーション固有1", 0, kAny},
      {"フォーメーション固有2", 0, kAny},
      {"フォーメーション固有3", 0, kAny},
      {"数", 1, 127},
      {"召喚位置のズレX(dot)", -640, 640},
      {"召喚位置のズレY(dot)", -640, 640},
      {"効果音", 1, 9999}}},
    {15,
     {{"アイテム", 1, 9999},
      {"存在時間(1/10s)", 1, 9999},
      {"フォーメーション固有1", 0, kAny},
      {"フォーメーション固有2", 0, kAny},
      {"フォーメーション固有3", 0, kAny},
      {"数", 1, 127},
      {"召喚位置のズレX(dot)", -640, 640},
      {"召喚位置のズレY(dot)", -640, 640},
      {"効果音", 1, 9999}}},
    {17,
     {{"次のステージの番号", 1, 99},
      {"次のステージの初期位置X(bl)", 0, 999},
      {"次のステージの初期位置Y(bl)", 0, 999},
      {"クリア後のワールドマップの位置X", 0, 999},
      {"クリア後のワールドマップの位置Y", 0, 999}}},
    {19,
     {{"メッセージID", 0, 999},
      {"座標X", 0, 16383},
      {"座標Y", 0, 16383},
      {"表示位置のズレX(dot)", -999, 999},
      {"表示位置のズレY(dot)", -999, 999}}},
    {20,
     {{"距離(hbl)", 0, 64},
      {"分身値による増加距離(hbl)", -40, 40},
      {"目標X", -16383, 16383},
      {"目標Y", -16383, 16383},
      {"目標Xのズレ(dot)", -640, 640},
      {"目標Yのズレ(dot)", -640, 640}}},
    {21, {{"対象勢力", 0, 7}, {"対象キャラID", 0, 99}, {"キャラ変数と比較する数値", -999999, 999999}}},
    {22,
     {{"変数（左辺）", 1, 999},
      {"定数", -999999, 999999},
      {"乱数の最小値", -999999, 999999},
      {"乱数の最大値", -999999, 999999},
      {"変数（右辺）", 1, 999}}},
    {24, {{"対象勢力", 0, 7}}},
    {25, {{"アイテム", 1, 9999}}},
    {26, {{"グラフィック", 1, 999}, {"ズレ", -999, 999}}},
    {29,
     {{"エフェクト", 1, 999},
      {"座標X", 0, 16383},
      {"座標Y", 0, 16383},
      {"表示位置のズレX(dot)", -999, 999},
      {"表示位置のズレY(dot)", -999, 999},
      {"表示倍率(%)", 1, 1000}}},
    {30, {{"キャラエフェクト", 1, 999}}},
    {31, {{"画面エフェクト", 1, 999}}},
    {32,
     {{"ピクチャー", 1, 9999},
      {"ピクチャーID", 0, 999},
      {"座標X", 0, 16383},
      {"座標Y", 0, 16383},
      {"表示位置のズレX(dot)", -999, 999},
      {"表示位置のズレY(dot)", -999, 999},
      {"表示倍率(%)", 1, 1000}}},
    {33, {{"R", 0, 255}, {"G", 0, 255}, {"B", 0, 255}, {"%", 0, 100}}},
    {34, {{"背景番号", 1, 8}}},
    {35, {{"効果音", 1, 9999}}},
    {36, {{"BGM", 1, 999}}},
};

}  // namespace

void InitParamTable() {
    // Clearing first means no rows from an earlier call survive; kinds such as 0, 1 and 3 come out
    // as empty lists.
    ParamBindingTable.clear();
    ParamBindingTable.resize(kParamBindingKinds);
    for (const KindRows& k : kTable) {
        // Each kind must be below kParamBindingKinds; kind 36 needs a table of at least 37
        // entries.
        std::vector<ParamDescriptor>& list = VectorAt(ParamBindingTable, k.kind);
        // A setting's position is its order in kTable: for kind 11, position 0 is グラフィック with
        // bounds 1 to 120.
        list.resize(k.rows.size());
        std::size_t i = 0;
        for (const Row& r : k.rows) {
            ParamDescriptor& d = list[i++];
            d.name = r.name;
            d.min = r.min;
            d.max = r.max;
        }
    }
}

// A kind without rows returns an empty vector, not an error.
const std::vector<ParamDescriptor>& ParamBindingEntry(long long kind) { return VectorAt(ParamBindingTable, kind); }

// For example, kind 33 at position 3 is "%" with bounds 0 to 100.
const ParamDescriptor& ParamBindingAt(long long kind, long long position) {
    return VectorAt(ParamBindingEntry(kind), position);
}

// Returns null for a negative kind or position, or one past the end; kind 1 is in range but empty,
// so every position there gives null.
const ParamDescriptor* FindParamBinding(long long kind, long long position) {
    // The negative check comes before the unsigned cast, so -1 is rejected rather than becoming a
    // huge index.
    if (kind < 0 || static_cast<unsigned long long>(kind) >= ParamBindingTable.size()) return nullptr;
    const std::vector<ParamDescriptor>& list = ParamBindingTable[static_cast<std::size_t>(kind)];
    if (position < 0 || static_cast<unsigned long long>(position) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(position)];
}
