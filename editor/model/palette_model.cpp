/*
 * Equality of block, character and item palette records, and the name tables of their inheritance
 * field groups. Each == first treats two absent records (graphic number 0) as equal, then applies
 * one shared definition check to the registered fields, inheritance flags and appearance
 * conditions. The character and item operators add their flow or command lists to that check, and
 * each != is the negation of its ==.
 */
#include "editor/model/palette_model.h"

#include "editor/model/record_compare.h"

namespace {

template <class T>
bool DefinitionsMatch(const T& a, const T& b) {
    // CompareRecords returns 1 for equal registered fields, so != 0 means a match. It runs first
    // because && stops at the first failing part, and it builds and releases registrations on both
    // records for the duration of the call.
    return CompareRecords(a, b) != 0 && a.m_bbInherit == b.m_bbInherit && !CondListsDiffer(a.m_vCond, b.m_vCond);
}

}  // namespace

bool operator==(const cEdBlock& a, const cEdBlock& b) {
    // When only one record is absent, the early return does not apply and the full comparison
    // decides.
    if (!IsPresent(a) && !IsPresent(b)) return true;
    return DefinitionsMatch(a, b);
}

bool operator!=(const cEdBlock& a, const cEdBlock& b) { return !(a == b); }

bool operator==(const cEdChara& a, const cEdChara& b) {
    if (!IsPresent(a) && !IsPresent(b)) return true;
    // Flows are compared only after the shared definition check has passed.
    return DefinitionsMatch(a, b) && FlowListsEqual(a.m_vFlow, b.m_vFlow);
}

bool operator!=(const cEdChara& a, const cEdChara& b) { return !(a == b); }

bool operator==(const cEdItem& a, const cEdItem& b) {
    if (!IsPresent(a) && !IsPresent(b)) return true;
    // Item commands, like character flows, are compared last.
    return DefinitionsMatch(a, b) && CommandListsEqual(a.m_vCmd, b.m_vCmd);
}

bool operator!=(const cEdItem& a, const cEdItem& b) { return !(a == b); }

// Indexed by block group number, with 11 names followed by an empty end marker. Index 1 is the
// appearance-condition group, which the project's placing defaults leave uninherited.
const char* const BlockGroupNames[] = {"ブロック名",   "出現条件", "グラフィック", "キャラより手前に表示",
                                       "透明",         "マーク",   "ブロックタイプ", "無効勢力",
                                       "アクション",   "取得アイテム", "ブロック召喚を無効化", ""};

// Indexed by character group number, with 37 names and an end marker. Indices 4, 5, 33 and 35
// (appearance condition, facing right, group, carried item) are the groups the project's placing
// defaults leave uninherited, so these positions must stay aligned with those numbers.
const char* const CharaGroupNames[] = {"キャラ名",
                                       "操作",
                                       "勢力",
                                       "キャラID",
                                       "出現条件",
                                       "右向き",
                                       "分身数",
                                       "初期位置のズレX",
                                       "初期位置のズレY",
                                       "グラフィック",
                                       "アニメセット",
                                       "Z座標",
                                       "透明",
                                       "初期エフェクト",
                                       "死亡エフェクト",
                                       "マーク",
                                       "向き固定",
                                       "飛行",
                                       "無敵",
                                       "ブロック",
                                       "巨大化",
                                       "オートスクロールとシンクロ",
                                       "視界",
                                       "HP",
                                       "SP",
                                       "体当たりの当たり判定",
                                       "体当たりの威力",
                                       "体当たりの衝撃",
                                       "体当たりのエフェクト",
                                       "防御力",
                                       "衝撃耐性",
                                       "止まりやすさ",
                                       "行動条件",
                                       "グループ",
                                       "スコア",
                                       "アイテムを所持",
                                       "行動",
                                       ""};

// Indexed by item group number, with 13 names and an end marker. Index 1 is the
// appearance-condition group.
const char* const ItemGroupNames[] = {"アイテム名", "出現条件", "初期位置のズレX", "初期位置のズレY",
                                      "グラフィック", "Z座標",  "透明",           "マーク",
                                      "巨大化",     "取得タイプ", "キャラの頭上にアイテム表示", "効果音",
                                      "効果",       ""};
