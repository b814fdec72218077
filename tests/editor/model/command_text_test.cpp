/*
 * Checks DescribeCommand, which replaces a string with the one-line CP932 text of an editor
 * command. The fixture fills a database, a common palette, a stage and a variable list with a few
 * named records and installs them as the global CommandTextSourcesInUse. TearDown restores the
 * previous sources, and the lines that show names read them from these records. Each case sets the
 * list byte and kind, lets a setup lambda fill time, parallel flag, parameters, move or shot, and
 * compares the UTF-8 result. Further tests cover every kind with no data and the move and circle
 * time estimates.
 */
#include "editor/model/command_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "editor/model/startup_tables.h"
#include "platform/sys/text.h"

namespace {

// Test text is written in UTF-8 and converted to CP932, the encoding the model's names and the
// produced line use.
std::string J(const char* utf8) { return platform::Utf8ToCp932(utf8); }

template <class R>
void Named(std::vector<R>& records, std::initializer_list<const char*> names) {
    // Replaces the list with one default record per name, so a record's index is its position in
    // the call.
    records.clear();
    for (const char* n : names) {
        records.emplace_back();
        records.back().m_strName = J(n);
    }
}

// A small project whose names the lines read.
class CommandText : public ::testing::Test {
protected:
    void SetUp() override {
        InitEditorTables();
        // Index 0 of every list gets an empty name, so entry 1 is the first named one, matching
        // the 001 numbering the lines show.
        Named(db_.m_vAnimeSet, {"", "歩き"});
        Named(db_.m_vAnime, {"", "走る", "跳ぶ"});
        // Animation 1's pattern times total 11000 and animation 2's total 7. The kind 28 cases
        // show 9999 for the first and 7 for the second, so a total above 9999 is shown as 9999.
        // Effects 1 and 2 likewise total 5 and 90000 and show 5 and 9999.
        db_.m_vAnime[1].m_vPattern.resize(2);
        db_.m_vAnime[1].m_vPattern[0].m_nTime = 5000;
        db_.m_vAnime[1].m_vPattern[1].m_nTime = 6000;
        db_.m_vAnime[2].m_vPattern.resize(2);
        db_.m_vAnime[2].m_vPattern[0].m_nTime = 3;
        db_.m_vAnime[2].m_vPattern[1].m_nTime = 4;
        Named(db_.m_vSwordType, {"", "長剣"});
        Named(db_.m_vEffect, {"", "爆発", "長い"});
        db_.m_vEffect[1].m_vFrame.resize(2);
        db_.m_vEffect[1].m_vFrame[0].m_nTime = 2;
        db_.m_vEffect[1].m_vFrame[1].m_nTime = 3;
        db_.m_vEffect[2].m_vFrame.resize(3);
        for (auto& f : db_.m_vEffect[2].m_vFrame) f.m_nTime = 30000;
        Named(db_.m_vCharaEffect, {"", "点滅"});
        // With parameters {1, 2, 1}, the kind 30 case shows 60 from this 30, while the kind 31
        // case shows the screen effect's 12 as set.
        db_.m_vCharaEffect[1].m_nParam[0] = 30;
        Named(db_.m_vScrEffect, {"", "揺れ"});
        db_.m_vScrEffect[1].m_nParam[0] = 12;
        Named(db_.m_vPicture, {"", "空"});
        Named(db_.m_vSound, {"", "ジャンプ音"});
        Named(db_.m_vBgm, {"", "テーマ"});
        Named(common_.m_vBlock, {"", "岩"});
        Named(common_.m_vChara, {"", "蛙"});
        Named(common_.m_vItem, {"", "コイン"});
        Named(stage_.m_vPaletteBlock, {"", "壁"});
        Named(stage_.m_vPaletteChara, {"", "蝙蝠"});
        Named(stage_.m_vPaletteItem, {"", "宝箱"});
        // Entry 3 of the stage's variable names and entry 5 of vars_ are the named ones. The
        // status and arrange cases refer to these numbers as 003 and 005.
        Named(stage_.m_vValInfo, {"", "", "", "鍵"});
        Named(vars_, {"", "", "", "", "", "得点"});
        // The previous global sources are kept so TearDown can put them back after each test.
        saved_ = CommandTextSourcesInUse();
        CommandTextSourcesInUse() = {&db_, &common_, stage_ptr_.get(), &vars_};
    }
    void TearDown() override { CommandTextSourcesInUse() = saved_; }

    std::string Line(const cEdCmd& cmd) {
        // out starts non-empty, so the expected lines, including the empty ones for kinds without
        // an entry, prove DescribeCommand replaces the text instead of appending to it.
        std::string out = "old text";
        DescribeCommand(out, cmd);
        return platform::Cp932ToUtf8(out);
    }

    cDatabase db_;
    cPaletteData common_;
    // stage_ refers to the object stage_ptr_ owns. That binding works only because stage_ptr_ is
    // declared first and so is initialised first.
    std::unique_ptr<cStageData> stage_ptr_ = std::make_unique<cStageData>();
    cStageData& stage_ = *stage_ptr_;
    std::vector<cEdValInfo> vars_;
    CommandTextSources saved_;
};

using Setup = std::function<void(cEdCmd&)>;

// Creates the move on first use so a case can chain several assignments through M(c); later calls
// return the same object.
cEdMove& M(cEdCmd& c) {
    // Speed and target switches start at 0 here, not at a new move's values.
    if (!c.m_pMove) {
        c.m_pMove = std::make_shared<cEdMove>();
        c.m_pMove->m_nSpeed = 0;
        c.m_pMove->m_cUseTargetX = c.m_pMove->m_cUseTargetY = 0;
    }
    return *c.m_pMove;
}
cEdShot& S(cEdCmd& c) {
    // The shot is created the same way on first use but keeps cEdShot's own defaults.
    if (!c.m_pShot) c.m_pShot = std::make_shared<cEdShot>();
    return *c.m_pShot;
}
// Parameters 0.. in order.
void Params(cEdCmd& c, std::initializer_list<int> values) { c.m_vnParam.assign(values.begin(), values.end()); }
// Grows the parameter vector with zeros up to index k, so a case can set a high parameter such as
// 6 or 19 without listing the ones before it.
void Param(cEdCmd& c, std::size_t k, int v) {
    if (c.m_vnParam.size() <= k) c.m_vnParam.resize(k + 1);
    c.m_vnParam[k] = v;
}

struct Case {
    int item;  // list byte
    int kind;
    Setup setup;
    const char* line;
};

TEST_F(CommandText, EveryKindReadsAsItsFormat) {
    // A line starts with the time, prefixed P- when the command is parallel, then the kind name
    // between markers, then the kind's details. A time ending in '?' is an estimate: speed 20 over
    // distance 5 gives 6.7?, which is EstimateMoveTime(20, 5, 0) = 80/2/6 ≈ 6.67 rounded to one
    // decimal.
    const Case cases[] = {
        {0, 1, [](cEdCmd& c) { c.m_nTime = 60; }, "60 ◆ ウエイト ◆"},
        {0, 1, [](cEdCmd& c) { c.m_nTime = 60, c.m_cParallel = 1; }, "P-60 ◆ ウエイト ◆"},
        {0, 2,
         [](cEdCmd& c) {
             // Time mode 2 shows the estimate in place of the stored time, which is 0 here.
             M(c).m_cTimeMode = 2, M(c).m_nSpeed = 20, M(c).m_nDistance = 5, M(c).m_cDir = 3;
         },
         "6.7? ◆ 直線移動 ◆ 右 速20 距5"},
        {0, 2,
         [](cEdCmd& c) {
             // The parallel flag also prefixes an estimated time with P-.
             c.m_cParallel = 1;
             M(c).m_cTimeMode = 2, M(c).m_nSpeed = 20, M(c).m_nDistance = 5, M(c).m_cDir = 3;
         },
         "P-6.7? ◆ 直線移動 ◆ 右 速20 距5"},
        {0, 2, [](cEdCmd& c) { M(c).m_cTimeMode = 2, M(c).m_nDistance = 5; }, "0.0? ◆ 直線移動 ◆ 前 速0 距5"},
        {0, 2,
         [](cEdCmd& c) {
             c.m_nTime = 30;
             // Direction mode 1 shows the target as (x,y), with '-' for an axis whose use switch
             // is off. The case below sets target X to 9 without the switch and still reads (-,-).
             M(c).m_cDirMode = 1, M(c).m_cUseTargetX = 1, M(c).m_nTargetX = 3, M(c).m_nSpeed = 4;
         },
         "30 ◆ 直線移動 ◆ 目標(3,-) 時30 速4"},
        {0, 2,
         [](cEdCmd& c) {
             c.m_nTime = 8;
             M(c).m_cDirMode = 1, M(c).m_cUseTargetY = 1, M(c).m_nTargetY = -2, M(c).m_nSpeed = 1;
         },
         "8 ◆ 直線移動 ◆ 目標(-,-2) 時8 速1"},
        {0, 2, [](cEdCmd& c) { M(c).m_cDirMode = 1, M(c).m_nTargetX = 9; }, "0 ◆ 直線移動 ◆ 目標(-,-) 時0 速0"},
        {0, 2,
         [](cEdCmd& c) {
             c.m_nTime = 10;
             // Time mode 1 shows the stored time, angle 45 follows the direction word, and
             // distance unit 1 adds dot to the distance.
             M(c).m_nAngle = 45, M(c).m_cTimeMode = 1, M(c).m_nDistance = 64, M(c).m_cDistanceUnit = 1;
         },
         "10 ◆ 直線移動 ◆ 前45 時10 距64dot"},
        {0, 3, [](cEdCmd& c) { c.m_nTime = 5, M(c).m_nSpeed = 2; }, "5 ◆ 地上折り返し移動 ◆ 時5 速2"},
        {0, 4,
         [](cEdCmd& c) { M(c).m_cTimeMode = 1, M(c).m_nAngle = 0, M(c).m_nDistance = 360, M(c).m_nSpeed = 10; },
         "60.0? ◆ 円移動 ◆ 速10 角0～360"},
        {0, 4, [](cEdCmd& c) { c.m_nTime = 20, M(c).m_nAngle = 90, M(c).m_nDistance = 180; },
         "20 ◆ 円移動 ◆ 時20 角90～180"},
        {0, 5,
         [](cEdCmd& c) { c.m_nTime = 8, M(c).m_cTarget = 2, M(c).m_cTimeMode = 1, M(c).m_nDistance = 3; },
         "8 ◆ 突撃移動 ◆ ターゲット3 時8 距3"},
        {0, 6,
         [](cEdCmd& c) {
             // Distance 6 in unit 1 at speed 10 gives 1.0?, matching EstimateMoveTime(10, 6, 1).
             // m_cTarget is shown one higher: 2 reads as target 3 in the case above, and the
             // default 0 reads as target 1 here.
             M(c).m_cTimeMode = 2, M(c).m_nSpeed = 10, M(c).m_nDistance = 6, M(c).m_cDistanceUnit = 1;
         },
         "1.0? ◆ 誘導移動 ◆ ターゲット1 速10 距6dot"},
        {0, 7,
         [](cEdCmd& c) {
             c.m_nTime = 3;
             // Both targets read as set in (1,2) even though the use switches stay 0, unlike the
             // straight-move cases.
             M(c).m_cDirMode = 1, M(c).m_nTargetX = 1, M(c).m_nTargetY = 2, M(c).m_nSpeed = 1;
         },
         "3 ◆ 画面外回避移動 ◆ 目標(1,2) 時3 速1"},
        {0, 8, [](cEdCmd& c) { c.m_nTime = 15; }, "15 ◆ 移動の無効化 ◆"},
        {0, 9, [](cEdCmd& c) { c.m_nTime = 1, Params(c, {11}); },
         "1 ◆ 向き変更 ◆ 最後にブロックが当たった方の逆を向く"},
        {0, 9, [](cEdCmd& c) { c.m_nTime = 1, Params(c, {99}); }, "1 ◆ 向き変更 ◆ "},
        {0, 10, [](cEdCmd& c) { c.m_cParallel = 1, Params(c, {0, 100, 7, 0, 4}); }, "P-? ◆ ジャンプ ◆ 高さ7"},
        {0, 10, [](cEdCmd& c) { Params(c, {2, 100, 7, 0, 4}); }, "? ◆ ジャンプ ◆ 高さ4～7"},
        {0, 10, [](cEdCmd& c) { Params(c, {5, 100, 7, 0, 4}); }, "? ◆ ジャンプ ◆"},
        {0, 11,
         [](cEdCmd& c) {
             c.m_nTime = 2;
             // The line shows formation, the count with the clone count in parentheses, direction
             // with offset -15, speed, power and the move-type text.
             S(c).m_cFormation = 2, S(c).m_cCount = 3, S(c).m_cCloneCount = 1, S(c).m_cDir = 4;
             S(c).m_nAngleOffset = -15, S(c).m_nSpeed = 8, S(c).m_nPower = 100, S(c).m_cMoveType = 1;
         },
         "2 ◆ ショット ◆ 拡散 数3(1) 前Y-15 速8 威100 主人公を狙う"},
        {0, 12, [](cEdCmd& c) { c.m_nTime = 4, S(c).m_cMoveType = 1, S(c).m_nPower = 50; }, "4 ◆ ソード ◆ 長剣 威50"},
        {0, 13, [](cEdCmd& c) { S(c).m_nSummonEntry = 1; }, "0 ◆ ブロック召喚 ◆ 「001 岩」"},
        {0, 13, [](cEdCmd& c) { S(c).m_nSummonEntry = 250; }, "0 ◆ ブロック召喚 ◆ 「250 」"},
        {0, 13, [](cEdCmd& c) { S(c).m_cBlockSummonType = 1; }, "0 ◆ ブロック召喚 ◆ ブロックを消す"},
        {0, 13,
         [](cEdCmd& c) { S(c).m_cBlockSummonType = 2, S(c).m_cSummonPalette = 1, S(c).m_nSummonEntry = 1; },
         "0 ◆ ブロック召喚 ◆ 「001 壁」"},
        {0, 13, [](cEdCmd& c) { S(c).m_cSummonPalette = 2, S(c).m_nSummonEntry = 1; }, "0 ◆ ブロック召喚 ◆ 「001 」"},
        {0, 13, [](cEdCmd& c) { S(c).m_cBlockSummonType = 3; }, "0 ◆ ブロック召喚 ◆"},
        {0, 14, [](cEdCmd& c) { S(c).m_cSummonPalette = 1, S(c).m_nSummonEntry = 1; }, "0 ◆ キャラ召喚 ◆ 「001 蝙蝠」"},
        {0, 15, [](cEdCmd& c) { S(c).m_nSummonEntry = 1; }, "0 ◆ アイテム召喚 ◆ 「001 コイン」"},
        {0, 16,
         [](cEdCmd& c) {
             Params(c, {0, 2, 3, 1});
             // A condition list whose use byte is 1 adds the trailing marker. The list needs no
             // conditions for this.
             c.m_pCondList = std::make_shared<cCondList>();
             c.m_pCondList->m_cUseCond = 1;
         },
         "0 ◆ フローの操作 ◆ ターゲット1 の 指定IDのフロー を 開始 (ID:C)  ★条件あり★"},
        {0, 16, [](cEdCmd& c) { c.m_cParallel = 1, Params(c, {5, 0, 0, 0}); },
         "P-0 ◆ フローの操作 ◆ 自分 の このフロー を 永久停止"},
        {0, 17, [](cEdCmd&) {}, "0 ◆ ステージクリア ◆"},
        {0, 18, [](cEdCmd& c) { Params(c, {90}); }, "90 ◆ ゲームウエイト ◆"},
        {0, 19, [](cEdCmd& c) { Param(c, 6, 1), c.m_sText = J("こんにちは"); }, "P-0(∞) ◆ メッセージ ◆ こんにちは"},
        {0, 19, [](cEdCmd& c) { Param(c, 6, 2), Param(c, 7, 50), c.m_sText = J("やあ"); },
         "0(50) ◆ メッセージ ◆ やあ"},
        {0, 19, [](cEdCmd& c) { Param(c, 6, 0), c.m_sText = J("やあ"); }, "? ◆ メッセージ ◆ やあ"},
        {0, 19, [](cEdCmd& c) { Param(c, 6, 7), c.m_sText = J("やあ"); }, " ◆ メッセージ ◆ やあ"},
        {0, 19, [](cEdCmd& c) { Param(c, 15, 1), c.m_sText = J("やあ"); }, "P-0 ◆ メッセージ ◆ メッセージの消去"},
        {0, 20, [](cEdCmd& c) { M(c).m_cDir = 6, M(c).m_nDistance = 4; }, "0 ◆ ワープ ◆ 方向と距離で指定 上 距4"},
        {0, 20,
         [](cEdCmd& c) { M(c).m_cDirMode = 5, M(c).m_cTargetCoord = 2, M(c).m_cUseTargetY = 1, M(c).m_nTargetY = 100; },
         "0 ◆ ワープ ◆ 目標座標で指定 画面座標 (-,100)"},
        {0, 21, [](cEdCmd& c) { Params(c, {1, 2}); }, "0 ◆ ターゲットの設定 ◆ ターゲット2 を 最も近いキャラ にする"},
        {0, 22, [](cEdCmd& c) { Params(c, {0, 0, 0, 0, 1, 1, 0, 10}); }, "0 ◆ ステータスの操作 ◆ 自分 の HP を ＋ 10"},
        {0, 22, [](cEdCmd& c) { Params(c, {1, 0, 5, 0, 0, 0, 1, 0, 1, 6}); },
         "0 ◆ ステータスの操作 ◆ 「005 得点」を ＝ 1～6"},
        {0, 22,
         [](cEdCmd& c) {
             Params(c, {0, 0, 3, 2, 0, 3, 2});
             // Parameters past the first few are set one by one with Param, leaving those in
             // between at 0.
             Param(c, 12, 5), Param(c, 13, 3), Param(c, 14, 1);
         },
         "0 ◆ ステータスの操作 ◆ ターゲット2 の 「3 キャラ変数-3」を × スコア%"},
        {0, 22,
         [](cEdCmd& c) {
             Params(c, {0, 0, 0, 0, 6, 0, 2});
             Param(c, 12, 1), Param(c, 13, 7), Param(c, 18, 1), Param(c, 19, 2);
         },
         "0 ◆ ステータスの操作 ◆ 自分 の X座標 (絶対座標) を ＝ ターゲット1 の Y座標 (画面座標)"},
        {0, 22,
         [](cEdCmd& c) {
             Params(c, {0, 0, 0, 5, 0, 2, 3});
             // The 003 entry named here is entry 3 of the stage variable names set in SetUp, so
             // this case reads a name through the installed sources.
             Param(c, 10, 1), Param(c, 11, 3);
         },
         "0 ◆ ステータスの操作 ◆ 時間 を － 「003 鍵」"},
        {0, 22,
         [](cEdCmd& c) {
             Params(c, {1, 1, 3, 0, 0, 6, 2});
             Param(c, 11, 2), Param(c, 12, 0), Param(c, 13, 0);
         },
         "0 ◆ ステータスの操作 ◆ 「003 鍵」を X ％ 自分 の 「2 キャラ変数-2」"},
        {0, 23, [](cEdCmd& c) { Params(c, {0, 5, 2}); }, "0 ◆ ステータスの操作2 ◆ 自分 の 巨大化 を ×4 にする"},
        {0, 23, [](cEdCmd& c) { Params(c, {3, 3, 1}); },
         "0 ◆ ステータスの操作2 ◆ ターゲット3 の 飛行 を ON (ブロックをすり抜ける) にする"},
        {0, 23, [](cEdCmd& c) { Params(c, {5, 0, 1}); }, "0 ◆ ステータスの操作2 ◆ 横スクロール を オートスクロール にする"},
        {0, 24, [](cEdCmd& c) { Params(c, {1, 2, 0}); }, "0 ◆ 消滅 ◆ ショット 画面内 対象勢力2"},
        {0, 24, [](cEdCmd& c) { Params(c, {4, 2, 1}); }, "0 ◆ 消滅 ◆ 子以下のキャラと子以下のショット"},
        {0, 25, [](cEdCmd& c) { c.m_nTime = 3, Params(c, {1, 1}); }, "3 ◆ アイテムの取得 ◆ 「001 宝箱」"},
        {0, 26, [](cEdCmd& c) { Params(c, {1, 2, 3}); }, "0 ◆ グラフィックの変更 ◆"},
        {0, 27, [](cEdCmd& c) { Params(c, {1}); }, "0 ◆ 基本アニメセットの変更 ◆ 歩き"},
        {0, 28, [](cEdCmd& c) { Params(c, {2, 0}); }, "0(7) ◆ アニメの実行 ◆ 跳ぶ"},
        {0, 28, [](cEdCmd& c) { Params(c, {1, 0}); }, "0(9999) ◆ アニメの実行 ◆ 走る"},
        {0, 28, [](cEdCmd& c) { Params(c, {2, 1}); }, "P-0 ◆ アニメの実行 ◆ 跳ぶ を 終了"},
        {0, 29, [](cEdCmd& c) { Params(c, {0}); }, "P-0 ◆ エフェクトの実行 ◆ エフェクトの消去"},
        {0, 29, [](cEdCmd& c) { Params(c, {1}); }, "0(5) ◆ エフェクトの実行 ◆ 爆発"},
        {0, 29, [](cEdCmd& c) { Params(c, {2}); }, "0(9999) ◆ エフェクトの実行 ◆ 長い"},
        {0, 30, [](cEdCmd& c) { Params(c, {1, 2, 1}); }, "0(60) ◆ キャラエフェクトの実行 ◆ 点滅 往復実行 ループ実行"},
        {0, 30, [](cEdCmd& c) { Params(c, {0, 0, 0}); }, "0(0) ◆ キャラエフェクトの実行 ◆ なし"},
        {0, 31, [](cEdCmd& c) { Params(c, {1, 1, 0}); }, "0(12) ◆ 画面エフェクトの実行 ◆ 揺れ 反転実行"},
        {0, 32, [](cEdCmd& c) { Params(c, {0}); }, "P-0 ◆ ピクチャーの表示 ◆ ピクチャーの消去"},
        {0, 32, [](cEdCmd& c) { Param(c, 0, 1), Param(c, 8, 2), Param(c, 9, 40); }, "0(40) ◆ ピクチャーの表示 ◆ 空"},
        {0, 32, [](cEdCmd& c) { Param(c, 0, 1), Param(c, 8, 1); }, "P-0(∞) ◆ ピクチャーの表示 ◆ 空"},
        {0, 33, [](cEdCmd& c) { Params(c, {255, 128, 0, 50, 0, 10, 1, 3}); },
         "0(30) ◆ 画面の色を変更 ◆ R255 G128 B0 50% 瞬間表示 × 3"},
        {0, 33, [](cEdCmd& c) { Params(c, {1, 2, 3, 4, 1, 10, 0, 3}); }, "0(10) ◆ 画面の色を変更 ◆ 元に戻す"},
        {0, 34, [](cEdCmd& c) { Params(c, {2, 2}); }, "0 ◆ 背景の変更 ◆ 2番 を 反転(表示⇔非表示)"},
        {0, 35, [](cEdCmd& c) { Params(c, {1}); }, "0 ◆ 効果音の再生 ◆ ジャンプ音"},
        {0, 36, [](cEdCmd& c) { Params(c, {1, 0}); }, "0 ◆ BGMの再生 ◆ テーマ"},
        {0, 37, [](cEdCmd& c) { c.m_sText = "a = 1"; }, "0 ◆ コードの実行 ◆ a = 1"},
        {0, 38, [](cEdCmd& c) { Params(c, {2, 4, 1, 0, 5}); }, "0 ◆ アレンジ ◆ 次の 「直線移動」 の 角度 ＋ 「005 得点」"},
        {0, 38, [](cEdCmd& c) { Params(c, {2, 4, 1, 2, 2}); },
         "0 ◆ アレンジ ◆ 次の 「直線移動」 の 角度 ＋ 「002 2 キャラ変数-2」"},
        {0, 38, [](cEdCmd& c) { Params(c, {1, 0, 0, 0, 0}); }, "0 ◆ アレンジ ◆ ※不正です。設定を見直して下さい。"},
        {0, 38, [](cEdCmd& c) { Params(c, {-7, 0, 0, 0, 0}); }, "0 ◆ アレンジ ◆ ※不正です。設定を見直して下さい。"},
        {0, 39, [](cEdCmd& c) { Params(c, {3, 2}); }, "0 ◆ ループ ◆ 後続 2 個のコマンドを 3 回繰り返す"},
        {1, 1, [](cEdCmd&) {}, "0 ◆ フローの変更 ◆"},
        {1, 2, [](cEdCmd& c) { c.m_nTime = 9; }, "0 ◆ ステージクリア ◆"},
        {1, 3, [](cEdCmd& c) { Params(c, {45}); }, "45 ◆ ゲームウエイト ◆"},
        {1, 24, [](cEdCmd& c) { Params(c, {1, 4}); }, "0 ◆ ループ ◆ 後続 4 個のコマンドを 1 回繰り返す"},
        {0, 0, [](cEdCmd&) {}, ""},
        {0, 40, [](cEdCmd&) {}, ""},
        {0, -3, [](cEdCmd&) {}, ""},
        {1, 25, [](cEdCmd&) {}, ""},
    };
    // Each case gets a fresh command, so no part or parameter carries over between rows. List byte
    // and kind are narrowed to int8_t, the type the fields hold.
    for (const Case& t : cases) {
        cEdCmd cmd;
        cmd.m_cItemCmd = static_cast<std::int8_t>(t.item);
        cmd.m_cCmdKind = static_cast<std::int8_t>(t.kind);
        t.setup(cmd);
        SCOPED_TRACE(testing::Message() << "item " << t.item << " kind " << t.kind);
        EXPECT_EQ(Line(cmd), t.line);
    }
}

// Every kind's builder copes with a command that holds no parameters and
// none of its parts (file data): the line begins as the kind's table says.
TEST_F(CommandText, BareCommandsOfEveryKind) {
    // Kind 0 is skipped because its line is empty. Every other kind runs with an empty parameter
    // vector and no move, shot or condition list, and must still show its table name between the
    // markers.
    for (int kind = 1; kind < kCommandKindCount; ++kind) {
        cEdCmd cmd;
        cmd.m_cCmdKind = static_cast<std::int8_t>(kind);
        std::string line = Line(cmd);
        SCOPED_TRACE(kind);
        // The table name is passed to CP932 and back, so it is compared in the same form as the
        // converted line.
        std::string name = std::string(" ◆ ") + platform::Cp932ToUtf8(J(CommandKindTable[kind].name)) + " ◆";
        EXPECT_NE(line.find(name), std::string::npos) << line;
    }
}

TEST(CommandTextParts, Estimates) {
    // Unit 0 gives 80/2/6 for speed 20 over distance 5, and unit 1 gives 1.0 for speed 10 over 6.
    // Zero speed yields 0.0 for the move and circle estimates alike, while the circle cases give
    // 60 for 360 degrees at speed 10 and 30 for 0 to 90 at speed -5.
    EXPECT_DOUBLE_EQ(EstimateMoveTime(20, 5, 0), 80.0 / 2.0 / 6.0);
    EXPECT_DOUBLE_EQ(EstimateMoveTime(10, 6, 1), 1.0);
    EXPECT_DOUBLE_EQ(EstimateMoveTime(0, 60, 1), 0.0);
    EXPECT_DOUBLE_EQ(EstimateCircleTime(360, 0, 10), 60.0);
    EXPECT_DOUBLE_EQ(EstimateCircleTime(0, 90, -5), 30.0);
    EXPECT_DOUBLE_EQ(EstimateCircleTime(360, 0, 0), 0.0);
}

}  // namespace
