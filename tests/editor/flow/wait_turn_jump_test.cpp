/*
 * Runs the wait, change-direction and jump command dialogs through the fixture's Run, which opens
 * the given dialog on a cEdCmd and returns 1 for OK and 0 for cancel or the close box. The last
 * argument is a script that drives the controls while the dialog is up. The argument before it is
 * 0 for an existing command and 1 for a new one, whose kind's defaults are written into the
 * record. Results are checked on the record's fields and on its raw bytes from ct::RecordBytes.
 * Sound previews and error boxes are checked through the fixture's PlayedFiles and
 * platform::ShownMessageBoxes.
 */
#include "editor/flow/wait_turn_jump_dialogs.h"

#include <cstdlib>
#include <filesystem>

#include "command_fixture.h"
#include "platform/audio/audio_output.h"

namespace {

using namespace flow_test;

// Adds ChangeEverything, which the cancel and close-box scripts call so that every control has
// moved before the dialog is dismissed.
class WaitTurnJump : public CommandTest {
protected:
    // Changes every control the dialog has.
    static void ChangeEverything(HWND h);
};

// Builds an existing record whose times are 42 and -7, unlike the new-command default time of 1,
// so a dialog that reloaded defaults instead of the record would be caught.
cEdCmd Command(int kind, std::initializer_list<int> params) {
    cEdCmd cmd;
    cmd.m_cCmdKind = static_cast<std::int8_t>(kind);
    cmd.m_vnParam.assign(params.begin(), params.end());
    cmd.m_nTime = 42;
    cmd.m_nTimeClone = -7;
    cmd.m_nAnime = 1;
    cmd.m_nSound = 1;
    return cmd;
}

// The GetDlgItem checks are needed because each dialog has only some of these controls; the jump
// dialog, for one, has no kIdCmdTime.
void WaitTurnJump::ChangeEverything(HWND h) {
    for (int id : {kIdCmdTime, kIdCmdTimeClone, kIdJumpMaxSpeed, kIdJumpMaxHeight, kIdJumpMinSpeed, kIdJumpMinHeight})
        if (GetDlgItem(h, id)) Type(h, id, "3");
    for (int id : {kIdCmdFacing, kIdCmdAnime, kIdJumpType})
        if (GetDlgItem(h, id)) Pick(h, id, 0);
    // Row 0 of the sound list is "なし", and the record holds 1, so this is a change that plays no
    // file; the first test relies on that to expect no preview at all.
    if (GetDlgItem(h, kIdCmdSound)) Pick(h, kIdCmdSound, 0);
    for (int id : {kIdCmdParallel, kIdCmdSoundOnScreen})
        if (GetDlgItem(h, id)) Click(h, id);
}

// OK without changes, and cancel or the close box after changes, leave the
// stored bytes as they were.
TEST_F(WaitTurnJump, UnchangedOkAndCancelledChangesKeepTheBytes) {
    struct Case {
        WORD dialog;
        cEdCmd cmd;
    };
    Case cases[] = {
        {kIdCmdWaitDialog, Command(1, {})},
        {kIdCmdChangeDirectionDialog, Command(9, {4})},
        {kIdCmdJumpDialog, Command(10, {2, 150, 9, 20, 3})},
    };
    // The two flags differ from the other cases, so the byte comparison also covers records where
    // the clicked checkboxes start from a set parallel flag and a cleared sound-on-screen flag.
    cases[0].cmd.m_cParallel = 1;
    cases[2].cmd.m_cSoundOnScreen = 0;
    for (Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // The snapshot must not be empty, or each equality check below would pass without
        // comparing anything.
        const std::vector<unsigned char> before = ct::RecordBytes(c.cmd);
        ASSERT_FALSE(before.empty());
        // OK with nothing touched must return 1 and write back exactly the bytes that were loaded.
        EXPECT_EQ(Run(c.dialog, c.cmd, 0, [](HWND h) { Click(h, kIdEdOk); }), 1);
        EXPECT_EQ(ct::RecordBytes(c.cmd), before);
        // Cancel after every control changed returns 0 and must leave all bytes as they were.
        EXPECT_EQ(Run(c.dialog, c.cmd, 0,
                      [](HWND h) {
                          ChangeEverything(h);
                          Click(h, kIdEdCancel);
                      }),
                  0);
        EXPECT_EQ(ct::RecordBytes(c.cmd), before);
        // The close box behaves like cancel: result 0, and no byte written.
        EXPECT_EQ(Run(c.dialog, c.cmd, 0,
                      [](HWND h) {
                          ChangeEverything(h);
                          SendMessage(h, WM_CLOSE, 0, 0);
                      }),
                  0);
        EXPECT_EQ(ct::RecordBytes(c.cmd), before);
    }
    // No sound was chosen with a file to play ("なし" plays nothing).
    EXPECT_TRUE(PlayedFiles().empty());
}

TEST_F(WaitTurnJump, EditsLandOnOk) {
    cEdCmd wait = Command(1, {});
    EXPECT_EQ(Run(kIdCmdWaitDialog, wait, 0,
                  [](HWND h) {
                      // The edit fields show the loaded values, the negative clone time included.
                      EXPECT_EQ(Text(h, kIdCmdTime), "42");
                      EXPECT_EQ(Text(h, kIdCmdTimeClone), "-7");
                      Type(h, kIdCmdTime, "25");
                      Type(h, kIdCmdTimeClone, "-3");
                      // The parallel box starts unchecked for this record, so one click stores
                      // m_cParallel 1.
                      Click(h, kIdCmdParallel);
                      Click(h, kIdEdOk);
                  }),
              1);
    EXPECT_EQ(wait.m_nTime, 25);
    EXPECT_EQ(wait.m_nTimeClone, -3);
    EXPECT_EQ(wait.m_cParallel, 1);

    cEdCmd turn = Command(9, {0});
    EXPECT_EQ(Run(kIdCmdChangeDirectionDialog, turn, 0,
                  [](HWND h) {
                      // The facing list has 12 rows and the animation list 3; row 2 of the
                      // animation list and row 0 of the sound list are checked by their text.
                      EXPECT_EQ(SendDlgItemMessageA(h, kIdCmdFacing, CB_GETCOUNT, 0, 0), 12);
                      EXPECT_EQ(SendDlgItemMessageA(h, kIdCmdAnime, CB_GETCOUNT, 0, 0), 3);
                      char row[64];
                      SendDlgItemMessageA(h, kIdCmdAnime, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(row));
                      EXPECT_EQ(std::string(row), J("02 跳ぶ"));
                      SendDlgItemMessageA(h, kIdCmdSound, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(row));
                      EXPECT_EQ(std::string(row), J("なし"));
                      Pick(h, kIdCmdFacing, 3);
                      Pick(h, kIdCmdAnime, 2);
                      Pick(h, kIdCmdSound, 0);
                      Click(h, kIdEdOk);
                  }),
              1);
    // The facing row index is stored as the only parameter: picking row 3 gives {3}.
    EXPECT_EQ(turn.m_vnParam, std::vector<std::int32_t>{3});
    EXPECT_EQ(turn.m_nAnime, 2);
    EXPECT_EQ(turn.m_nSound, 0);

    // The thresholds and the minimum height can be edited once type 2 is
    // chosen; the maximum height always.
    cEdCmd jump = Command(10, {0, 100, 7, 0, 4});
    // Parameters are ordered type, maximum speed, maximum height, minimum speed, minimum height.
    // With type 0 only the maximum height field is enabled.
    EXPECT_EQ(Run(kIdCmdJumpDialog, jump, 0,
                  [](HWND h) {
                      for (int id : {kIdJumpMaxSpeed, kIdJumpMinSpeed, kIdJumpMinHeight})
                          EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, id))) << id;
                      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, kIdJumpMaxHeight)));
                      Pick(h, kIdJumpType, 2);
                      for (int id : {kIdJumpMaxSpeed, kIdJumpMinSpeed, kIdJumpMinHeight, kIdJumpMaxHeight})
                          EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, id))) << id;
                      Type(h, kIdJumpMaxSpeed, "150");
                      Type(h, kIdJumpMaxHeight, "10");
                      Type(h, kIdJumpMinSpeed, "20");
                      Type(h, kIdJumpMinHeight, "3");
                      Click(h, kIdCmdSoundOnScreen);
                      // Switching to type 1 disables the minimum height again, yet the 3 typed
                      // into it is still stored, as the expected {1, 150, 10, 20, 3} shows.
                      Pick(h, kIdJumpType, 1);
                      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, kIdJumpMinHeight)));
                      Click(h, kIdEdOk);
                  }),
              1);
    EXPECT_EQ(jump.m_vnParam, (std::vector<std::int32_t>{1, 150, 10, 20, 3}));
    // One click leaves 0, so the sound-on-screen box started checked for this record.
    EXPECT_EQ(jump.m_cSoundOnScreen, 0);
    // Values outside the ranges are kept to them.
    EXPECT_EQ(Run(kIdCmdJumpDialog, jump, 0,
                  [](HWND h) {
                      // Both typed values are above their ranges: 99 for the maximum height comes
                      // back as 20, and 900 for the maximum speed as 200.
                      Type(h, kIdJumpMaxHeight, "99");
                      Type(h, kIdJumpMaxSpeed, "900");
                      Click(h, kIdEdOk);
                  }),
              1);
    EXPECT_EQ(jump.m_vnParam[2], 20);
    EXPECT_EQ(jump.m_vnParam[1], 200);
}

// A new command carries its kind's defaults from the start, also after
// cancel; the controls show them.
TEST_F(WaitTurnJump, NewCommandDefaults) {
    // A new command, passed with 1, gets its defaults written into the record even when the dialog
    // is cancelled.
    cEdCmd wait;
    wait.m_cCmdKind = 1;
    EXPECT_EQ(Run(kIdCmdWaitDialog, wait, 1,
                  [](HWND h) {
                      EXPECT_EQ(Text(h, kIdCmdTime), "1");
                      Click(h, kIdEdCancel);
                  }),
              0);
    EXPECT_EQ(wait.m_nTime, 1);

    cEdCmd turn;
    turn.m_cCmdKind = 9;
    EXPECT_EQ(Run(kIdCmdChangeDirectionDialog, turn, 1,
                  [](HWND h) {
                      // A new turn command selects facing row 11 and stores it as {11}.
                      EXPECT_EQ(Sel(h, kIdCmdFacing), 11);
                      EXPECT_EQ(Text(h, kIdCmdTime), "1");
                      Click(h, kIdEdOk);
                  }),
              1);
    EXPECT_EQ(turn.m_vnParam, std::vector<std::int32_t>{11});

    cEdCmd jump;
    jump.m_cCmdKind = 10;
    // The new jump defaults are type 0 and {100, 7, 0, 4}. The minimum speed starts disabled, and
    // there is no time field, yet m_nTime and m_cParallel still get defaults of 1.
    EXPECT_EQ(Run(kIdCmdJumpDialog, jump, 1,
                  [](HWND h) {
                      EXPECT_EQ(Sel(h, kIdJumpType), 0);
                      EXPECT_EQ(Text(h, kIdJumpMaxSpeed), "100");
                      EXPECT_EQ(Text(h, kIdJumpMaxHeight), "7");
                      EXPECT_EQ(Text(h, kIdJumpMinSpeed), "0");
                      EXPECT_EQ(Text(h, kIdJumpMinHeight), "4");
                      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, kIdJumpMinSpeed)));
                      EXPECT_EQ(GetDlgItem(h, kIdCmdTime), nullptr);
                      Click(h, kIdEdCancel);
                  }),
              0);
    EXPECT_EQ(jump.m_vnParam, (std::vector<std::int32_t>{0, 100, 7, 0, 4}));
    EXPECT_EQ(jump.m_nTime, 1);
    EXPECT_EQ(jump.m_cParallel, 1);
}

// A new sound choice plays at once: "なし" plays nothing, an entry plays its
// file, a file that cannot be played says so.
TEST_F(WaitTurnJump, ChoosingASoundPreviewsIt) {
    for (WORD dialog : {kIdCmdChangeDirectionDialog, kIdCmdJumpDialog}) {
        SCOPED_TRACE(dialog);
        // The recorders are cleared for each dialog because the lists are compared exactly.
        PlayedFiles().clear();
        platform::ClearShownMessageBoxes();
        cEdCmd cmd = Command(dialog == kIdCmdJumpDialog ? 10 : 9, {});
        // Picking row 1, then 0, then 2 should try two files. Row 1 plays its file, row 0 plays
        // nothing, and row 2's file fails and raises one error box.
        cmd.m_nSound = 0;
        EXPECT_EQ(Run(dialog, cmd, 0,
                      [](HWND h) {
                          Pick(h, kIdCmdSound, 1);
                          Pick(h, kIdCmdSound, 0);
                          Pick(h, kIdCmdSound, 2);
                          Click(h, kIdEdCancel);
                      }),
                  0);
        // The failed file still appears among the played files, after the one that played.
        EXPECT_EQ(PlayedFiles(), (std::vector<std::string>{"wave\\pon.wav", "wave\\broken.wav"}));
        auto boxes = platform::ShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "読み込み失敗！");
        EXPECT_EQ(boxes[0].caption, "エラー");
        // Cancel discards the sound choice, so previews never change the record.
        EXPECT_EQ(cmd.m_nSound, 0);
    }
}

// The close box ends the dialog with 0 and stops the music that plays.
TEST_F(WaitTurnJump, CloseBoxStopsTheMusic) {
    testing_support::TempDir dir;
    // Audio goes to memory at 22050 Hz; the output is reset with 0 at the end so later tests do
    // not inherit it.
    platform::audio::UseMemoryOutput(22050);
    std::filesystem::create_directory("bgm");
    // The test data directory comes from TESSALY_TEST_DATA; the copy is placed where the relative
    // bgm\\Theme.ogg path will find it.
    std::filesystem::copy_file(std::string(std::getenv("TESSALY_TEST_DATA")) + "/tone.ogg", "bgm/Theme.ogg");
    // The track tables have static storage, so they outlive this test body.
    static OggTrack oggs[2];
    static MidiTrack midis[2];
    std::snprintf(oggs[1].fileName, MAX_PATH, "bgm\\Theme.ogg");
    ASSERT_EQ(BgmManager.Init(1, oggs, midis, 2, 0), 1);
    BgmManager.SetTrack(1, "bgm\\Theme.ogg", 100);
    ASSERT_EQ(BgmManager.Play(0, 1, 1, 0, 1), 1);
    // The current index is checked for being non-negative before it is used to pick a player.
    auto playing = [] {
        auto& ogg = BgmManager.ogg;
        return ogg.current >= 0 && ogg.players[static_cast<std::size_t>(ogg.current)]->IsPlaying();
    };
    ASSERT_TRUE(playing());
    cEdCmd wait = Command(1, {});
    EXPECT_EQ(Run(kIdCmdWaitDialog, wait, 0,
                  [&](HWND h) {
                      // The music is still playing while the dialog is open; only the close box
                      // stops it.
                      EXPECT_TRUE(playing());
                      Type(h, kIdCmdTime, "5");
                      SendMessage(h, WM_CLOSE, 0, 0);
                  }),
              0);
    EXPECT_FALSE(playing());
    // The 5 typed before closing is discarded, like any other change on the close box.
    EXPECT_EQ(wait.m_nTime, 42);
    // Releasing the manager and the memory output keeps this music out of later tests.
    BgmManager.Release();
    platform::audio::UseMemoryOutput(0);
}

}  // namespace
