/*
 * Holds the label lists of shot formations, aims, trajectories, block summoning and summon forces,
 * and one row of three value descriptors per formation and per trajectory. The rows follow the
 * order of the name lists, so a stored formation or trajectory number indexes its row directly.
 * The two lookup functions guard that index and return null outside the table.
 */
#include "game/records/shot_tables.h"

const char* const FormationNames[] = {"直進A", "直進B", "拡散", "落雷", "爆発", "包囲", ""};
const char* const FormationAimNames[] = {"ターゲット", "主人公", "自分", ""};
const char* const TrajectoryNames[] = {"直進",
                                       "主人公を狙う",
                                       "近いキャラを狙う",
                                       "ターゲットを狙う",
                                       "主人公へ誘導",
                                       "近いキャラへ誘導（対象死亡時、誘導を無効化）",
                                       "ターゲットへ誘導",
                                       "近いキャラへ誘導（対象死亡時、対象を変更）",
                                       "ウェーブ",
                                       "落下",
                                       ""};
const char* const BlockSummonModeNames[] = {"ブロックを召喚", "ブロックを消す",
                                            "ブロックがなければ召喚、ブロックがあれば消す", ""};
const char* const SummonForceNames[] = {"パレットの設定に準ずる", "使用者と同じ", "番号で指定", ""};

namespace {

// The empty label marks a slot the formation or trajectory does not use; all its numbers are 0.
constexpr EffectParamRange kUnused = {"", 0, 0, 0};
constexpr EffectParamRange kInterval = {"間隔(hbl)", 0, 40, 0};
constexpr EffectParamRange kCourseChange = {"軌道変更(hbl)", 0, 40, 0};
constexpr EffectParamRange kTargetForce = {"対象勢力", 0, 7, 0};
constexpr EffectParamRange kHomingStart = {"誘導開始(hbl)", 0, 40, 0};
constexpr EffectParamRange kHomingEnd = {"誘導終了(hbl)", 0, 999, 999};

}  // namespace

// Six rows, one per entry of FormationNames before its empty end, in the same order.
const ShotValueInfo FormationValueTable[kFormationCount] = {
    {{kInterval, kUnused, kUnused}},
    {{kInterval, kUnused, kUnused}},
    {{{"角度", 0, 180, 30}, kUnused, kUnused}},
    {{kInterval, {"列の数", 1, 50, 1}, {"列の間隔(hbl)", 0, 40, 0}}},
    {{kUnused, kUnused, kUnused}},
    {{{"距離(hbl)", 0, 40, 6}, kUnused, kUnused}},
};

// Ten rows in TrajectoryNames order. Rows 5 and 7 add kTargetForce as a third value, and row 2 has
// it as the second value.
const ShotValueInfo TrajectoryValueTable[kTrajectoryCount] = {
    {{kUnused, kUnused, kUnused}},
    {{kCourseChange, kUnused, kUnused}},
    {{kCourseChange, kTargetForce, kUnused}},
    {{kCourseChange, kUnused, kUnused}},
    {{kHomingStart, kHomingEnd, kUnused}},
    {{kHomingStart, kHomingEnd, kTargetForce}},
    {{kHomingStart, kHomingEnd, kUnused}},
    {{kHomingStart, kHomingEnd, kTargetForce}},
    {{{"波の最大(hbl)", 0, 100, 4}, {"波の速度", 0, 100, 4}, {"開始角度", 0, 359, 0}}},
    {{kCourseChange, kUnused, kUnused}},
};

// Any number outside 0 to kFormationCount - 1 gives null, so callers must test the result before
// reading values: -1 and 6 both give null, 5 gives the last row.
const ShotValueInfo* FormationValues(int formation) {
    return formation >= 0 && formation < kFormationCount ? &FormationValueTable[formation] : nullptr;
}

const ShotValueInfo* TrajectoryValues(int trajectory) {
    return trajectory >= 0 && trajectory < kTrajectoryCount ? &TrajectoryValueTable[trajectory] : nullptr;
}

// Trajectories 3 and 6 are the two that aim at a chosen target. Their rows start with
// kCourseChange and kHomingStart respectively.
bool TrajectoryUsesTarget(int trajectory) { return trajectory == 3 || trajectory == 6; }
