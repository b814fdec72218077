// The dialogs of command kinds 20 to 39 as a command list uses them: what
// OK, cancel and the close box leave in the record, the defaults of a new
// command, and the description line after the main fields are edited.
#include <cstdlib>

#include "action_dialogs_fixture.h"
#include "editor/flow/code_arrange_loop_dialogs.h"
#include "editor/flow/effect_dialogs.h"
#include "editor/flow/graphic_anime_dialogs.h"
#include "editor/flow/picture_color_dialogs.h"
#include "editor/flow/sound_music_dialogs.h"
#include "editor/flow/status_dialogs.h"
#include "editor/flow/vanish_item_dialogs.h"
#include "editor/flow/warp_target_dialogs.h"
#include "platform/win/common_controls.h"

namespace {

using namespace flow_test;

// The controls of one kind's dialog that a user can change.
struct KindControls {
    // The command kind in the character list's numbering; the tests find a kind's entry at index
    // kind − 20.
    int kind;
    // The dialog id the kind is expected to open; the first test checks it against CommandDialogId
    // for both lists before running anything.
    WORD dialog;
    // Control ids grouped by how ChangeEverything works them; an empty list means the dialog has
    // nothing of that sort to change.
    std::vector<WORD> edits, combos, checks, sliders;
    const char* text = nullptr;  // typed into the code edit
};

// Built once, on the first call, and shared by every test. The entries must stay in order from
// kind 20 to 39 in steps of one, because the tests use kind − 20 as the index without searching.
const std::vector<KindControls>& AllKinds() {
    static const std::vector<KindControls> kinds = {
        {20, 264, {1122, 11240, 1135, 1137, 1388, 1390}, {1127, 1128, 1129, 1151, 1130}, {1397, 1144, 1149, 1145}, {}},
        {21, 265, {1261, 1263, 1477}, {1483, 1390, 1391, 1429, 1479, 1399}, {1397, 1395, 1398, 1392, 1393, 1396, 1394},
         {}},
        {22, 215, {1403, 1048, 1054},
         {11175, 1400, 1401, 11176, 1402, 1498, 1500, 1174, 11177, 11178, 1176, 11179, 1051, 11180, 1499, 1501},
         {1398, 1399, 1175}, {}},
        {23, 266, {}, {11174, 1173, 1397}, {1492, 1493}, {}},
        {24, 281, {1261}, {11175, 1391}, {}, {}},
        {25, 268, {}, {1408, 1409}, {}, {}},
        {26, 232, {1036, 1038}, {1254}, {}, {}},
        {27, 230, {}, {1223}, {}, {}},
        {28, 227, {}, {1263}, {1496}, {}},
        {29, 234, {1206, 1210, 1040, 1048, 1208}, {1230, 1232, 1499}, {1231}, {}},
        {30, 213, {}, {1264, 1178}, {1168}, {}},
        {31, 231, {}, {1235, 1178}, {1168}, {}},
        {32, 233, {1461, 1206, 1210, 1040, 1048, 1208, 1113}, {1234, 1232, 1499, 1233}, {1460, 1181, 1456, 1239, 1231},
         {}},
        {33, 238, {1113, 1208}, {}, {1241, 1248}, {1245, 1246, 1247, 1251}},
        {34, 240, {1259}, {1261}, {}, {}},
        {35, 228, {}, {1131}, {1435}, {}},
        {36, 229, {}, {11222}, {1168}, {}},
        {37, 252, {}, {1045, 1049}, {}, {}, "C2 = C2 + 1"},
        {38, 279, {}, {1473, 1470, 1174, 1471, 1472}, {}, {}},
        {39, 280, {1183, 1261}, {}, {}, {}},
    };
    return kinds;
}

// Adds a helper to the shared fixture that works every listed control of a kind in one pass.
class ActionDialogs : public ActionDialogTest {
protected:
    // Changes every control of the kind: edits get 3, combos their second
    // item, check boxes flip, sliders move to 40.
    static void ChangeEverything(HWND h, const KindControls& k) {
        for (WORD id : k.edits) Type(h, id, "3");
        // A combo with one item or none gets index 0, so Pick is never asked for an item past the
        // end.
        for (WORD id : k.combos) Pick(h, id, Count(h, id) > 1 ? 1 : 0);
        for (WORD id : k.checks) Click(h, id);
        // Sends the scroll notification a dragged thumb would send, so the dialog reads the new
        // position as a user change.
        for (WORD id : k.sliders) platform::UserScroll(GetDlgItem(h, id), TB_THUMBPOSITION, 40);
        // Only kind 37 sets text; for the others the code edit is left alone.
        if (k.text) Type(h, code_ids::kCode, k.text);
    }
};

// A command as its dialog wrote it, opened through the picker of either
// list and OK'd without changes, writes the same bytes; cancel and the
// close box after changes write nothing.
TEST_F(ActionDialogs, UnchangedOkAndCancelledChangesKeepTheBytes) {
    // List 0 is the character list and 1 the item list. In the item list KindCommand stores the
    // kind less kItemKindOffset, so both numberings must reach the same dialog.
    for (int list = 0; list < 2; ++list) {
        for (const KindControls& k : AllKinds()) {
            SCOPED_TRACE(testing::Message() << "list " << list << " kind " << k.kind);
            cEdCmd cmd = KindCommand(list, k.kind);
            // An ASSERT ends the whole test body, not just this kind, so a wrong dialog id stops
            // the remaining kinds too.
            ASSERT_EQ(CommandDialogId(list, cmd.m_cCmdKind), k.dialog);
            // The first run is of a new command with every control changed and OK pressed. The
            // record it leaves is the baseline the later runs compare against.
            EXPECT_EQ(Run(k.dialog, cmd, 1,
                          [&](HWND h) {
                              ChangeEverything(h, k);
                              Ok(h);
                          }),
                      1);
            const std::vector<unsigned char> written = ct::RecordBytes(cmd);
            // A non-empty baseline keeps the byte comparisons below from passing on two empty
            // records.
            ASSERT_FALSE(written.empty());
            // Reopened as an existing command through the picker, the kind goes straight to its
            // dialog. Pressing OK without touching anything must write back exactly the same
            // bytes.
            EXPECT_EQ(RunPicker(cmd, 0, [](HWND h) { Ok(h); }), 1);
            EXPECT_EQ(ct::RecordBytes(cmd), written);
            EXPECT_EQ(RunPicker(cmd, 0,
                                [&](HWND h) {
                                    ChangeEverything(h, k);
                                    Cancel(h);
                                }),
                      0);
            EXPECT_EQ(ct::RecordBytes(cmd), written);
            // The close box must behave like cancel, even after every control has been changed.
            EXPECT_EQ(RunPicker(cmd, 0,
                                [&](HWND h) {
                                    ChangeEverything(h, k);
                                    SendMessage(h, WM_CLOSE, 0, 0);
                                }),
                      0);
            EXPECT_EQ(ct::RecordBytes(cmd), written);
            // The list byte must survive all four runs unchanged, including the run through the
            // item picker.
            EXPECT_EQ(cmd.m_cItemCmd, list);
        }
    }
}

// The defaults of a new command are in the record from the start, and stay
// when the dialog is cancelled.
TEST_F(ActionDialogs, NewCommandDefaults) {
    // Each case gives the parameters a new command of that kind holds after the dialog is
    // cancelled; kinds 20 and 37 expect no parameters at all.
    struct Case {
        int kind;
        std::vector<std::int32_t> params;
    } cases[] = {
        {20, {}},
        {21, {0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0}},
        {22, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0}},
        {23, {0, 0, 0, 0, 0}},
        {24, {0, 0, 0}},
        {25, {0, 1}},
        {26, {1, 1, 0}},
        {27, {0}},
        {28, {1, 0}},
        {29, {1, 0, 0, 0, 0, 0, 100, 0, 0}},
        {30, {1, 0, 0}},
        {31, {1, 0, 0}},
        {32, {1, 0, 0, 0, 0, 0, 1, 100, 0, 10, 0, 0, 0, 0, 0, 0}},
        {33, {0, 0, 0, 50, 0, 0, 0, 0}},
        {34, {1, 0}},
        {35, {1}},
        {36, {1, 0}},
        {37, {}},
        {38, {2, 0, 0, 0, 1}},
        {39, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // For example, kind 33 gives index 13, the entry with dialog 238.
        const KindControls& k = AllKinds()[static_cast<std::size_t>(c.kind - 20)];
        cEdCmd cmd = KindCommand(0, c.kind);
        // The time is set to 33 beforehand and expected to be 0 afterwards. This shows the
        // new-command defaults are written when the dialog is made, not on OK.
        cmd.m_nTime = 33;
        EXPECT_EQ(Run(k.dialog, cmd, 1, [](HWND h) { Cancel(h); }), 0);
        EXPECT_EQ(cmd.m_vnParam, c.params);
        EXPECT_EQ(cmd.m_nTime, 0);
        EXPECT_EQ(cmd.m_cParallel, 1);
    }
    // The warp gets a movement record of its own with distance 2 and the
    // giant anchor "歩行なら中央下、飛行なら中心"; a new sound command keeps
    // the off-screen box of the new record.
    cEdCmd warp = KindCommand(0, 20);
    // The warp starts with a movement record whose distance and flip are not the defaults. The old
    // pointer is kept so the test can show the dialog swaps in a record of its own.
    warp.NewMove();
    warp.m_pMove->m_nDistance = 9;
    warp.m_pMove->m_cFlipX = 1;
    auto old = warp.m_pMove;
    EXPECT_EQ(Run(kIdCmdWarpDialog, warp, 1,
                  [](HWND h) {
                      EXPECT_EQ(Item(h, warp_ids::kSetType, Sel(h, warp_ids::kSetType)), J("方向と距離で指定"));
                      EXPECT_EQ(Text(h, warp_ids::kDistance), "2");
                      // With the set type on direction and distance, every control of the
                      // target-coordinate mode is disabled.
                      for (WORD id : {warp_ids::kUseX, warp_ids::kTargetX, warp_ids::kUseY, warp_ids::kTargetY,
                                      warp_ids::kTargetType, warp_ids::kGiantAnchor})
                          EXPECT_FALSE(Enabled(h, id)) << id;
                      Cancel(h);
                  }),
              0);
    ASSERT_TRUE(warp.m_pMove);
    // The dialog replaced the movement record even though it was cancelled, so the stale distance
    // 9 and flip 1 are gone.
    EXPECT_NE(warp.m_pMove, old);
    EXPECT_EQ(warp.m_pMove->m_nDistance, 2);
    EXPECT_EQ(warp.m_pMove->m_cFlipX, 0);
    EXPECT_EQ(warp.m_pMove->m_cWarpPos, 2);
    // Kind 35 is the sound command. The fixture's sound table has "ポン" at index 1, which the combo
    // shows as "001 ポン".
    cEdCmd sound = KindCommand(0, 35);
    EXPECT_EQ(Run(kIdCmdPlaySoundDialog, sound, 1,
                  [](HWND h) {
                      EXPECT_TRUE(Checked(h, sound_ids::kOffScreen));
                      EXPECT_EQ(Item(h, sound_ids::kSound, Sel(h, sound_ids::kSound)), J("001 ポン"));
                      Ok(h);
                  }),
              1);
    EXPECT_EQ(sound.m_cSoundOnScreen, 1);
}

// The main fields of each kind land in the record, and the command line
// reads as written by hand.
TEST_F(ActionDialogs, EditsLandAndDescribe) {
    // Each case pairs a script that edits the main fields with the description line expected after
    // OK.
    struct Case {
        int kind;
        std::function<void(HWND)> edit;
        const char* line;
    } cases[] = {
        {20,
         [](HWND h) {
             Pick(h, warp_ids::kDirection, 0);
             Type(h, warp_ids::kDistance, "2");
         },
         "P-0 ◆ ワープ ◆ 方向と距離で指定 前 距2"},
        {20,
         [](HWND h) {
             // Set type 5 switches the warp to target coordinates. Unchecking Y below is what
             // makes the line read "(12,-)".
             Pick(h, warp_ids::kSetType, 5);
             // A new movement record targets both coordinates.
             EXPECT_TRUE(Checked(h, warp_ids::kUseX));
             Click(h, warp_ids::kUseY);
             Type(h, warp_ids::kTargetX, "12");
             Pick(h, warp_ids::kTargetType, 1);
         },
         "P-0 ◆ ワープ ◆ 目標座標で指定 絶対座標 (12,-)"},
        {21,
         [](HWND h) {
             // Combo index 2 of each combo appears as "ターゲット3" in the line, one more than the
             // index.
             Pick(h, target_ids::kSlot, 2);
             Pick(h, target_ids::kPick, 2);
         },
         "P-0 ◆ ターゲットの設定 ◆ ターゲット3 を 最も近いキャラ にする"},
        {22,
         [](HWND h) {
             Pick(h, status_ids::kLeftStatus, 1);
             Pick(h, status_ids::kOperator, 1);
             Type(h, status_ids::kConstant, "25");
         },
         "P-0 ◆ ステータスの操作 ◆ 自分 の HP を ＋ 25"},
        {22,
         [](HWND h) {
             Pick(h, status_ids::kLeftSide, 1);
             Pick(h, status_ids::kLeftVar, 1);
             Pick(h, status_ids::kOperand, 1);
             // A negative lower bound and a positive upper bound give the range "-5～5" in the
             // line.
             Type(h, status_ids::kRandMin, "-5");
             Type(h, status_ids::kRandMax, "5");
         },
         "P-0 ◆ ステータスの操作 ◆ 「002 鍵」を ＝ -5～5"},
        {23,
         [](HWND h) {
             Pick(h, status2_ids::kStatus, 3);
             Pick(h, status2_ids::kValue, 2);
         },
         "P-0 ◆ ステータスの操作2 ◆ 自分 の 飛行 を ON (ブロックに当たる) にする"},
        {24,
         [](HWND h) {
             Pick(h, vanish_ids::kRange, 1);
             Type(h, vanish_ids::kForce, "4");
         },
         "P-0 ◆ 消滅 ◆ キャラ 全範囲 対象勢力4"},
        {25, [](HWND h) { Pick(h, get_item_ids::kItem, 1); }, "P-0 ◆ アイテムの取得 ◆ 「002 鍵」"},
        {27, [](HWND h) { Pick(h, graphic_ids::kAnimeSet, 2); }, "P-0 ◆ 基本アニメセットの変更 ◆ 重装"},
        {28, [](HWND h) { Click(h, graphic_ids::kEndAnime); }, "P-0 ◆ アニメの実行 ◆ 走る を 終了"},
        {30,
         [](HWND h) {
             Pick(h, effect_ids::kRunType, 1);
             Click(h, effect_ids::kLoop);
         },
         "P-0(0) ◆ キャラエフェクトの実行 ◆ 点滅 反転実行 ループ実行"},
        {33,
         [](HWND h) {
             // Red goes to 200 and blue to 16, while green keeps 0. The "50%" comes from the
             // default 50 in the fourth parameter of kind 33, and the typed time of 7 shows as
             // "P-0(7)".
             platform::UserScroll(GetDlgItem(h, color_ids::kRed), TB_THUMBPOSITION, 200);
             platform::UserScroll(GetDlgItem(h, color_ids::kBlue), TB_THUMBPOSITION, 16);
             Type(h, color_ids::kTime, "7");
         },
         "P-0(7) ◆ 画面の色を変更 ◆ R200 G0 B16 50%"},
        {34,
         [](HWND h) {
             Type(h, color_ids::kBackground, "5");
             Pick(h, color_ids::kShow, 2);
         },
         "P-0 ◆ 背景の変更 ◆ 5番 を 反転(表示⇔非表示)"},
        {36, [](HWND h) { Pick(h, sound_ids::kBgm, 2); }, "P-0 ◆ BGMの再生 ◆ 壊れ"},
        {37, [](HWND h) { Type(h, code_ids::kCode, "hp = hp + 10"); }, "P-0 ◆ コードの実行 ◆ hp = hp + 10"},
        {38,
         [](HWND h) {
             Pick(h, arrange_ids::kKind, 8);
             Pick(h, arrange_ids::kOperator, 2);
             Pick(h, arrange_ids::kVarKind, 2);
             // Variable index 3 appears as "004" in the line, one more than the index.
             Pick(h, arrange_ids::kVar, 3);
         },
         "P-0 ◆ アレンジ ◆ 次の 「向き変更」 の 効果音 － 「004 4 キャラ変数-4」"},
        {39,
         [](HWND h) {
             Type(h, loop_ids::kFollowing, "3");
             Type(h, loop_ids::kRepeats, "5");
         },
         "P-0 ◆ ループ ◆ 後続 3 個のコマンドを 5 回繰り返す"},
    };
    // Each case starts from a new character-list command opened straight into its dialog, without
    // going through the picker.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const KindControls& k = AllKinds()[static_cast<std::size_t>(c.kind - 20)];
        cEdCmd cmd = KindCommand(0, c.kind);
        EXPECT_EQ(Run(k.dialog, cmd, 1,
                      [&](HWND h) {
                          c.edit(h);
                          Ok(h);
                      }),
                  1);
        // The expected text goes through J, as the fixture's database names do, so both sides of
        // the comparison are in the same encoding.
        EXPECT_EQ(Describe(cmd), J(c.line));
    }
}

}  // namespace
