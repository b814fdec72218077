// The seven movement dialogs: stored bytes kept by an unchanged OK and by a
// cancel, new-command defaults, edits landing with their list line, the
// ratio refusal and warning, the direction rules and the three controls of
// template 273.
#include "editor/flow/movement_dialogs.h"

#include "dialog_scripts.h"

namespace {

using namespace flow_test;

class MovementDialogs : public CommandDialogTest {};

// A movement command as its dialog would have written it.
cEdCmd MoveCommand(int kind) {
    cEdCmd cmd;
    cmd.m_cCmdKind = static_cast<std::int8_t>(kind);
    cmd.NewMove();
    cEdMove& m = *cmd.m_pMove;
    m.m_cDirMode = 1;
    m.m_cDir = 3;
    m.m_nAngle = 45;
    m.m_nAngleClone = -2;
    m.m_cUseTargetX = 1;
    m.m_cUseTargetY = 0;
    m.m_nTargetX = 5;
    m.m_nTargetY = -3;
    m.m_nTargetXDot = 7;
    m.m_nTargetYDot = -8;
    m.m_cTargetCoord = 1;
    m.m_cTargetUnit = 1;
    m.m_cNoMoveX = 1;
    m.m_cFlipY = 1;
    m.m_cTurnReverse = 0;
    m.m_cNoJitter = 1;
    m.m_cKeepFacing = 1;
    m.m_cTimeMode = kind == 4 ? 1 : 2;
    m.m_nSpeed = 30;
    m.m_nSpeedClone = -4;
    m.m_nDistance = 9;
    m.m_nDistanceClone = 3;
    m.m_nRadius = 4;
    m.m_nRadiusClone = 2;
    m.m_cInertia = 1;
    m.m_nMaxSpeed = 150;
    m.m_dTurnFactor = 1.5;
    m.m_cAnimeMode = 2;
    m.m_cTarget = 2;
    cmd.m_nTime = 12;
    cmd.m_nTimeClone = -3;
    cmd.m_cParallel = 1;
    cmd.m_nAnime = 2;
    return cmd;
}

struct Kind {
    int kind;
    WORD dialog;
};
constexpr Kind kKinds[] = {
    {2, kIdCmdStraightMoveDialog},  {3, kIdCmdGroundTurnMoveDialog},     {4, kIdCmdCircleMoveDialog},
    {5, kIdCmdChargeMoveDialog},    {6, kIdCmdHomingMoveDialog},         {7, kIdCmdOffscreenAvoidMoveDialog},
    {8, kIdCmdNoMoveDialog},
};

}  // namespace

TEST_F(MovementDialogs, UnchangedOkAndCancelledChangesKeepTheBytes) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.dialog);
        cEdCmd cmd = MoveCommand(k.kind);
        ExpectBytesKept(Runner(), k.dialog, cmd);
    }
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}

// Every new movement command gets a fresh movement record, time 1 and the
// kind's defaults, shown by the controls; they stay after cancel.
TEST_F(MovementDialogs, NewCommandDefaults) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.dialog);
        cEdCmd cmd;
        cmd.m_cCmdKind = static_cast<std::int8_t>(k.kind);
        std::string time, speed, maxSpeed, factor, end, radius;
        EXPECT_EQ(Run(k.dialog, cmd, 1,
                      [&](HWND h) {
                          time = Text(h, kIdCmdTime);
                          speed = Text(h, kIdMoveSpeed);
                          maxSpeed = Text(h, kIdMoveMaxSpeed);
                          factor = Text(h, kIdMoveTurnFactor);
                          end = Text(h, kIdCircleEnd);
                          radius = Text(h, kIdCircleRadius);
                          Click(h, kIdEdCancel);
                      }),
                  0);
        ASSERT_TRUE(cmd.m_pMove);
        const cEdMove& m = *cmd.m_pMove;
        EXPECT_EQ(time, "1");
        EXPECT_EQ(cmd.m_nTime, 1);
        EXPECT_EQ(m.m_cUseTargetX, 1);
        EXPECT_EQ(m.m_cUntilTarget, 1);
        EXPECT_EQ(m.m_cFlipX, 1);
        EXPECT_EQ(m.m_dTurnFactor, 1.0);
        if (k.kind == 4) {
            EXPECT_EQ(m.m_cTimeMode, 1);
            EXPECT_EQ(speed, "20");
            EXPECT_EQ(end, "360");
            EXPECT_EQ(radius, "6");
            EXPECT_EQ(m.m_nMaxSpeed, 0);
        } else {
            EXPECT_EQ(m.m_nMaxSpeed, 200);
            EXPECT_EQ(m.m_nSpeed, 10);
            if (k.kind != 8) {
                EXPECT_EQ(speed, "10");
                EXPECT_EQ(maxSpeed, "200");
                EXPECT_EQ(factor, "1.0");
            } else {
                EXPECT_EQ(speed, "");  // template 273 shows only the time
            }
        }
    }
}

// Main fields typed in land in the record, and the list line reads them.
TEST_F(MovementDialogs, EditsLandAndTheLineReadsThem) {
    struct Case {
        int kind;
        WORD dialog;
        std::function<void(HWND)> edit;
        const char* line;
    } cases[] = {
        {2, kIdCmdStraightMoveDialog,
         [](HWND h) {
             Pick(h, kIdMoveDirMode, 0);
             Pick(h, kIdMoveDir, 2);
             Type(h, kIdMoveAngle, "45");
             Pick(h, kIdMoveSetting, 0);
             Type(h, kIdCmdTime, "25");
             Type(h, kIdMoveSpeed, "30");
         },
         "P-25 ◆ 直線移動 ◆ 左45 時25 速30"},
        {3, kIdCmdGroundTurnMoveDialog,
         [](HWND h) {
             Pick(h, kIdMoveSetting, 2);
             Type(h, kIdMoveSpeed, "20");
             Type(h, kIdMoveDistance, "5");
             Pick(h, kIdMoveUnit, 0);
             Click(h, kIdCmdParallel);
         },
         "6.7? ◆ 地上折り返し移動 ◆ 速20 距5"},
        {4, kIdCmdCircleMoveDialog,
         [](HWND h) {
             Pick(h, kIdMoveSetting, 1);
             Type(h, kIdMoveSpeed, "10");
             Type(h, kIdCircleStart, "0");
             Type(h, kIdCircleEnd, "360");
         },
         "P-60.0? ◆ 円移動 ◆ 速10 角0～360"},
        {5, kIdCmdChargeMoveDialog,
         [](HWND h) {
             Pick(h, kIdMoveTarget, 3);
             Pick(h, kIdMoveSetting, 1);
             Type(h, kIdCmdTime, "40");
             Type(h, kIdMoveDistance, "12");
             Pick(h, kIdMoveUnit, 1);
         },
         "P-40 ◆ 突撃移動 ◆ ターゲット4 時40 距12dot"},
        {6, kIdCmdHomingMoveDialog,
         [](HWND h) {
             Pick(h, kIdMoveTarget, 0);
             Pick(h, kIdMoveSetting, 0);
             Type(h, kIdCmdTime, "8");
             Type(h, kIdMoveSpeed, "-15");
             Click(h, kIdCmdParallel);
         },
         "8 ◆ 誘導移動 ◆ ターゲット1 時8 速-15"},
        {7, kIdCmdOffscreenAvoidMoveDialog,
         [](HWND h) {
             Pick(h, kIdMoveDir, 6);
             Pick(h, kIdMoveSetting, 0);
             Type(h, kIdCmdTime, "3");
         },
         "P-3 ◆ 画面外回避移動 ◆ 上45 時3 速30"},
        {8, kIdCmdNoMoveDialog,
         [](HWND h) {
             Type(h, kIdCmdTime, "77");
             Click(h, kIdCmdParallel);
         },
         "77 ◆ 移動の無効化 ◆"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        cEdCmd cmd = MoveCommand(c.kind);
        cmd.m_pMove->m_cDirMode = 0;  // dialog 262 shows the direction only
        EXPECT_EQ(Run(c.dialog, cmd, 0,
                      [&](HWND h) {
                          c.edit(h);
                          Click(h, kIdEdOk);
                      }),
                  1);
        EXPECT_EQ(Line(cmd), J(c.line));
    }
}

// "速度と距離を指定" refuses a ratio under 0.10 either way; "時間と距離を指定"
// asks before a ratio beyond 600 and stores only on Yes.
TEST_F(MovementDialogs, RatioRefusalsAndWarning) {
    struct Case {
        int setting;
        const char* distance;
        int unit;
        const char* speedOrTime;
        int answer;  // the warning's answer; 0 when no box is expected
        bool accepted;
    } cases[] = {
        {2, "1", 0, "160", 0, true},  {2, "1", 0, "161", 0, false}, {2, "1", 1, "10", 0, true},
        {2, "1", 1, "-10", 0, true},  {2, "1", 1, "11", 0, false},  {2, "1", 1, "0", 0, false},
        {1, "64", 0, "1", IDYES, true}, {1, "64", 0, "1", IDNO, false}, {1, "37", 0, "1", 0, true},
        {1, "38", 0, "1", IDYES, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.distance) + "/" + c.speedOrTime);
        platform::ClearShownMessageBoxes();
        if (c.answer) platform::ScriptMessageBoxAnswers({c.answer});
        cEdCmd cmd = MoveCommand(3);
        cmd.m_pMove->m_cTimeMode = 0;
        const std::vector<unsigned char> before = ct::RecordBytes(cmd);
        int stillOpen = -1;
        int result = Run(kIdCmdGroundTurnMoveDialog, cmd, 0, [&](HWND h) {
            Pick(h, kIdMoveSetting, c.setting);
            Type(h, kIdMoveDistance, c.distance);
            Pick(h, kIdMoveUnit, c.unit);
            Type(h, c.setting == 2 ? int{kIdMoveSpeed} : int{kIdCmdTime}, c.speedOrTime);
            Click(h, kIdEdOk);
            stillOpen = IsWindow(h) && IsWindowVisible(h) ? 1 : 0;
            if (stillOpen) Click(h, kIdEdCancel);
        });
        auto boxes = platform::ShownMessageBoxes();
        EXPECT_EQ(result, c.accepted ? 1 : 0);
        if (c.accepted) {
            EXPECT_EQ(cmd.m_pMove->m_cTimeMode, c.setting);
        } else {
            EXPECT_EQ(ct::RecordBytes(cmd), before);
        }
        if (c.setting == 2 && !c.accepted) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "「距離÷速度」を0.10以上、または-0.10以下にして下さい！");
            EXPECT_EQ(boxes[0].caption, "エラー");
        } else if (c.answer) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, "警告");
            EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO));
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

// The hints follow the edits: two decimals for speeds, one for times; type
// 0 hides them.
TEST_F(MovementDialogs, HintFollowsEachKeystroke) {
    cEdCmd cmd = MoveCommand(7);
    Run(kIdCmdOffscreenAvoidMoveDialog, cmd, 0, [](HWND h) {
        Pick(h, kIdMoveSetting, 2);
        Type(h, kIdMoveDistance, "1");
        Pick(h, kIdMoveUnit, 0);
        Type(h, kIdMoveSpeed, "161");
        EXPECT_EQ(Text(h, kIdMoveRatioHint), J("距離(dot)÷速度　＝　0.10 (※分身は無視)"));
        Type(h, kIdMoveSpeed, "3");
        EXPECT_EQ(Text(h, kIdMoveRatioHint), J("距離(dot)÷速度　＝　5.33 (※分身は無視)"));
        EXPECT_FALSE(Enabled(h, kIdCmdTime));
        Pick(h, kIdMoveSetting, 1);
        Type(h, kIdCmdTime, "3");
        EXPECT_EQ(Text(h, kIdMoveRatioHint), J("距離(dot)÷時間　＝　5.3 (※分身は無視)"));
        EXPECT_EQ(Text(h, kIdMoveRuleHint), J("※距離(dot)÷時間を-600～600にすること"));
        EXPECT_FALSE(Enabled(h, kIdMoveSpeed));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(h, kIdMoveRatioHint)));
        Pick(h, kIdMoveSetting, 0);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, kIdMoveRatioHint)));
        EXPECT_FALSE(Enabled(h, kIdMoveDistance));
        // Inertia and the animation list follow their switches.
        Click(h, kIdMoveInertia);
        EXPECT_FALSE(Enabled(h, kIdMoveMaxSpeed));
        EXPECT_FALSE(Enabled(h, kIdMoveTurnFactor));
        Pick(h, kIdMoveAnimeType, 0);
        EXPECT_FALSE(Enabled(h, kIdCmdAnime));
        Click(h, kIdEdOk);
    });
    // Disabled controls still store their values.
    EXPECT_EQ(cmd.m_pMove->m_nMaxSpeed, 150);
    EXPECT_EQ(cmd.m_nAnime, 2);
    EXPECT_EQ(cmd.m_pMove->m_cInertia, 0);
}

// The direction group of "直線移動": 入力方向 disables the mirrored rotation;
// an absolute target unchecks both mirror boxes, which OK then stores.
TEST_F(MovementDialogs, StraightMoveDirectionRules) {
    cEdCmd cmd = MoveCommand(2);
    cmd.m_pMove->m_cFlipX = 1;
    cmd.m_pMove->m_cFlipY = 1;
    Run(kIdCmdStraightMoveDialog, cmd, 0, [](HWND h) {
        // Target mode, relative, 目標X on and 目標Y off.
        EXPECT_TRUE(Enabled(h, kIdMoveTargetX));
        EXPECT_TRUE(Enabled(h, kIdMoveFlipX));
        EXPECT_FALSE(Enabled(h, kIdMoveTargetY));
        EXPECT_FALSE(Enabled(h, kIdMoveFlipY));
        EXPECT_FALSE(Enabled(h, kIdMoveDir));
        Pick(h, kIdMoveDirMode, 0);
        EXPECT_TRUE(Enabled(h, kIdMoveDir));
        EXPECT_FALSE(Enabled(h, kIdMoveTargetType));
        Pick(h, kIdMoveDir, 12);
        EXPECT_FALSE(Enabled(h, kIdMoveMirrorRot));
        Pick(h, kIdMoveDir, 0);
        EXPECT_TRUE(Enabled(h, kIdMoveMirrorRot));
        Pick(h, kIdMoveDirMode, 1);
        Pick(h, kIdMoveTargetType, 3);
        EXPECT_FALSE(Checked(h, kIdMoveFlipX));
        EXPECT_FALSE(Checked(h, kIdMoveFlipY));
        EXPECT_FALSE(Enabled(h, kIdMoveFlipX));
        // Angle and the movement switches are never disabled.
        for (int id : {kIdMoveAngle, kIdMoveAngleClone, kIdMoveNoMoveX, kIdMoveNoMoveY, kIdMoveKeepFacing})
            EXPECT_TRUE(Enabled(h, id)) << id;
        Click(h, kIdEdOk);
    });
    EXPECT_EQ(cmd.m_pMove->m_cTargetCoord, 3);
    EXPECT_EQ(cmd.m_pMove->m_cFlipX, 0);
    EXPECT_EQ(cmd.m_pMove->m_cFlipY, 0);
}

// The circle move: time and speed are never enabled together, and any
// combination passes OK without a box.
TEST_F(MovementDialogs, CircleMoveTakesAnyCombination) {
    cEdCmd cmd = MoveCommand(4);
    Run(kIdCmdCircleMoveDialog, cmd, 0, [](HWND h) {
        for (int type : {0, 1, 0}) {
            Pick(h, kIdMoveSetting, type);
            EXPECT_NE(Enabled(h, kIdCmdTime), Enabled(h, kIdMoveSpeed));
            EXPECT_EQ(Enabled(h, kIdCmdTimeClone), type == 0);
        }
        Type(h, kIdMoveSpeed, "0");
        Pick(h, kIdCircleRotation, 3);
        Click(h, kIdEdOk);
    });
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    EXPECT_EQ(cmd.m_pMove->m_cDir, 3);
    EXPECT_EQ(cmd.m_pMove->m_cTimeMode, 0);
}

// Template 273 has only the parallel flag, the time and its clone factor:
// only those are bound; OK never checks a ratio and leaves every other
// movement field as it was, also on a command without a movement record.
TEST_F(MovementDialogs, NoMoveDialogBindsOnlyItsThreeControls) {
    cEdCmd cmd = MoveCommand(8);
    cmd.m_pMove->m_cTimeMode = 2;
    cmd.m_pMove->m_nSpeed = 0;  // a ratio the check would refuse
    const cEdMove moveBefore = *cmd.m_pMove;
    int items = 0;
    EXPECT_EQ(Run(kIdCmdNoMoveDialog, cmd, 0,
                  [&](HWND h) {
                      EXPECT_EQ(Caption(h), J("移動の無効化"));
                      for (int id : {int{kIdMoveSetting}, int{kIdMoveSpeed}, int{kIdMoveDir}, int{kIdCmdAnime}})
                          items += GetDlgItem(h, id) != nullptr;
                      Type(h, kIdCmdTime, "30");
                      Type(h, kIdCmdTimeClone, "4");
                      Click(h, kIdCmdParallel);
                      Click(h, kIdEdOk);
                  }),
              1);
    EXPECT_EQ(items, 0);
    EXPECT_EQ(cmd.m_nTime, 30);
    EXPECT_EQ(cmd.m_nTimeClone, 4);
    EXPECT_EQ(cmd.m_cParallel, 0);
    EXPECT_TRUE(static_cast<const MoveFields&>(*cmd.m_pMove) == moveBefore);
    EXPECT_EQ(cmd.m_nAnime, 2);
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());

    cEdCmd bare;
    bare.m_cCmdKind = 8;
    EXPECT_EQ(Run(kIdCmdNoMoveDialog, bare, 0, [](HWND h) { Click(h, kIdEdOk); }), 1);
    EXPECT_FALSE(bare.m_pMove);
}

// A movement command stored without its movement record gets one on OK,
// none on cancel.
TEST_F(MovementDialogs, MissingMovementRecordJoinsOnlyOnOk) {
    cEdCmd cmd;
    cmd.m_cCmdKind = 2;
    cmd.m_nTime = 5;
    EXPECT_EQ(Run(kIdCmdStraightMoveDialog, cmd, 0, [](HWND h) { Click(h, kIdEdCancel); }), 0);
    EXPECT_FALSE(cmd.m_pMove);
    EXPECT_EQ(Run(kIdCmdStraightMoveDialog, cmd, 0, [](HWND h) { Click(h, kIdEdOk); }), 1);
    ASSERT_TRUE(cmd.m_pMove);
    EXPECT_EQ(cmd.m_pMove->m_nSpeed, 10);
}
