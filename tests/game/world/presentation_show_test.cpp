/*
 * Checks the commands that show pictures and message windows. It covers what each puts on the
 * stage, which surfaces it holds in Off_Picture and Off_Msg, and how IDs replace or remove
 * entries. It also checks what overlay control a pausing command leaves and which sounds reach the
 * main window. ShowTest adds a renderer, picture files, a message font and a recording main window
 * on top of PresentationTest. It takes these down in TearDown before the base fixture restores its
 * globals.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/font/font.h"
#include "game/state/game_fonts.h"
#include "game/state/requests.h"
#include "platform/gfx/display.h"
#include "platform/win/window_core.h"
#include "presentation_fixture.h"

using namespace presentation_test;
using namespace render_test;

namespace {

std::vector<std::pair<UINT, WPARAM>> g_sent;

// Records user messages only, so MessageSounds can pick the sound requests out of what the window
// receives.
LRESULT RecordProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg >= WM_USER) g_sent.emplace_back(msg, wParam);
    return 0;
}

// A renderer of 640 by 480, font 1 for messages, pictures 1 ("a.bmp", 8 by
// 4) and 2 ("b.bmp", 6 by 6), picture 3 naming a missing file, and a main
// window that records the sounds asked for.
class ShowTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        W = 640;
        H = 480;
        platform::gfx::Options().desktop.width = 1024;
        platform::gfx::Options().desktop.height = 768;
        ASSERT_TRUE(Init(0, 32, 1));
        WritePicture("a.bmp", Gradient(8, 4), 24);
        WritePicture("b.bmp", Gradient(6, 6), 24);
        // Four entries let picture numbers 1 to 3 index directly, with entry 0 left default.
        Database.m_vPicture.assign(4, cEdPicture());
        Database.m_vPicture[1].m_strFile = "a.bmp";
        Database.m_vPicture[2].m_strFile = "b.bmp";
        Database.m_vPicture[3].m_strFile = "missing.bmp";

        // The surface the message font draws from. TearDown resets the font before it releases
        // this surface.
        ASSERT_TRUE(DDCreateSurface(&windowPic, 128, 64, 1, 0, 0, nullptr, 0));
        font = std::make_unique<Font>();
        font->Create("Gothic", 0, -16, 16, 16, 1, &windowPic, 1, 3, nullptr, 0);
        // Font slot 1 is replaced by the test font and put back in TearDown.
        savedFont = GameFonts[1];
        GameFonts[1] = font.get();

        main = platform::CreateBareWindow(&RecordProc);
        savedMain = MainWindow.load();
        MainWindow = main;
        g_sent.clear();
    }
    void TearDown() override {
        // Window surfaces are freed before the lists are cleared, and all of this happens before
        // the font and the base fixture are torn down.
        for (cMessageWindow& w : stage.m_MessageWindows) w.RemoveSurface();
        stage.m_MessageWindows.clear();
        DDReleaseSurfaceList(Off_Msg);
        Off_Msg.clear();
        Off_MsgParam.clear();
        GameFonts[1] = savedFont;
        font.reset();
        DDReleaseSurface(&windowPic);
        MainWindow = savedMain;
        DestroyWindow(main);
        PresentationTest::TearDown();
    }

    // Pictures take 16 parameters and messages 19, and any parameter not listed is 0.
    static cEdCmd Picture(std::vector<std::pair<int, int>> params) { return Command(32, std::move(params), 16); }
    static cEdCmd Message(const char* text, std::vector<std::pair<int, int>> params) {
        cEdCmd cmd = Command(19, std::move(params), 19);
        cmd.m_sText = text;
        return cmd;
    }
    // Returns the addresses of the windows in list order, so a test can tell whether a window
    // object was kept or made anew.
    std::vector<const cMessageWindow*> Windows() const {
        std::vector<const cMessageWindow*> out;
        for (const cMessageWindow& w : stage.m_MessageWindows) out.push_back(&w);
        return out;
    }
    std::vector<std::pair<UINT, WPARAM>> MessageSounds() const {
        std::vector<std::pair<UINT, WPARAM>> out;
        for (auto m : g_sent)
            if (m.first == WM_GAME_PLAYSE) out.push_back(m);
        return out;
    }

    DDSURFACEDATA windowPic;
    std::unique_ptr<Font> font;
    Font* savedFont = nullptr;
    HWND main = nullptr;
    HWND savedMain = nullptr;
};

}  // namespace

TEST_F(ShowTest, ShowPictureTakesItsSettings) {
    // Screen top-left in dots at (10, 20), offsets (3, -2), in front of the
    // characters, 150 %, for 2 tenths, following the screen.
    Run(Picture({{0, 1}, {1, 3}, {2, 10}, {3, 20}, {4, 3}, {5, -2}, {6, 1}, {7, 150}, {8, 2}, {9, 2}, {11, 1},
                 {15, 1}}));
    ASSERT_EQ(stage.m_lPictures.size(), 1u);
    ASSERT_EQ(Off_Picture.size(), 1u);
    const cPicture& p = stage.m_lPictures.front();
    EXPECT_EQ(p.m_pSurface, &Off_Picture.front());
    EXPECT_EQ(p.m_nPicture, 1);
    EXPECT_EQ(p.m_nPlacement, 3);
    EXPECT_EQ(p.m_nUnit, 1);
    EXPECT_EQ(p.m_nX, 10);
    EXPECT_EQ(p.m_nY, 20);
    EXPECT_EQ(p.m_nOffsetX, 3);
    EXPECT_EQ(p.m_nOffsetY, -2);
    // The 8 by 4 bitmap at 150 % gives 12 by 6, and 12 frames are 2 tenths at 6 frames a tenth.
    EXPECT_EQ(p.m_nWidth, 12);
    EXPECT_EQ(p.m_nHeight, 6);
    EXPECT_EQ(p.m_bScaled, 1);
    EXPECT_EQ(p.m_nLayer, 1);
    EXPECT_EQ(p.m_nTimeKind, kShowForTime);
    EXPECT_EQ(p.m_nFrames, 12);
    EXPECT_EQ(p.m_bScreenFollow, 1);
    EXPECT_EQ(p.m_bUseId, 0);
    // Parameter 10 is not set, so the picture does not pause.
    EXPECT_TRUE(stage.overlays.empty());

    // "瞬間表示(1/60s)" shows it for one frame.
    Run(Picture({{0, 2}, {7, 100}, {8, 2}, {9, 2}, {14, 1}}));
    // The one-frame flag wins over the 2 tenths. At 100 % the 6-wide bitmap keeps its width, and
    // each picture holds its own surface.
    EXPECT_EQ(stage.m_lPictures.back().m_nFrames, 1);
    EXPECT_EQ(stage.m_lPictures.back().m_nWidth, 6);
    EXPECT_EQ(Off_Picture.size(), 2u);
}

TEST_F(ShowTest, PictureIdsReplaceAndRemove) {
    // Parameter 12 turns the ID on and parameter 13 holds it, here 5.
    Run(Picture({{0, 1}, {7, 100}, {12, 1}, {13, 5}}));
    ASSERT_EQ(stage.m_lPictures.size(), 1u);
    const DDSURFACEDATA* first = stage.m_lPictures.front().m_pSurface;

    // The same picture with the same ID: the bitmap is reused.
    Run(Picture({{0, 1}, {2, 7}, {7, 100}, {12, 1}, {13, 5}}));
    ASSERT_EQ(stage.m_lPictures.size(), 1u);
    EXPECT_EQ(stage.m_lPictures.front().m_pSurface, first);
    EXPECT_EQ(stage.m_lPictures.front().m_nX, 7);
    // No new surface was made; only settings such as X changed.
    EXPECT_EQ(Off_Picture.size(), 1u);

    // Another picture with the same ID: its bitmap replaces the old one.
    Run(Picture({{0, 2}, {7, 100}, {12, 1}, {13, 5}}));
    ASSERT_EQ(stage.m_lPictures.size(), 1u);
    EXPECT_EQ(stage.m_lPictures.front().m_nPicture, 2);
    EXPECT_EQ(stage.m_lPictures.front().m_nWidth, 6);
    // Off_Picture still holds a single surface, now the second picture's, so the first bitmap was
    // released.
    ASSERT_EQ(Off_Picture.size(), 1u);
    EXPECT_EQ(stage.m_lPictures.front().m_pSurface, &Off_Picture.front());

    // Without an ID a picture is added; picture 0 with the ID removes only
    // that one, without an ID all of them.
    Run(Picture({{0, 1}, {7, 100}}));
    Run(Picture({{0, 1}, {7, 100}, {12, 1}, {13, 6}}));
    // The list order is now ID 5 (picture 2), then no ID, then ID 6. Removing ID 5 leaves the
    // unmarked picture at the front.
    EXPECT_EQ(stage.m_lPictures.size(), 3u);
    Run(Picture({{0, 0}, {12, 1}, {13, 5}}));
    ASSERT_EQ(stage.m_lPictures.size(), 2u);
    EXPECT_EQ(Off_Picture.size(), 2u);
    EXPECT_EQ(stage.m_lPictures.front().m_nPicture, 1);
    EXPECT_EQ(stage.m_lPictures.front().m_bUseId, 0);
    // ID 9 names nothing shown, so nothing is removed.
    Run(Picture({{0, 0}, {12, 1}, {13, 9}}));
    EXPECT_EQ(stage.m_lPictures.size(), 2u);
    Run(Picture({{0, 0}}));
    EXPECT_TRUE(stage.m_lPictures.empty());
    // Removing every picture also frees each surface and its parameters.
    EXPECT_TRUE(Off_Picture.empty());
    EXPECT_TRUE(Off_PictureParam.empty());
}

TEST_F(ShowTest, PictureFollowingACharacterIsCentredOnIt) {
    struct Case {
        int placement, compat;
        std::int32_t key, x, y;
    };
    // The acting character's body centre is (216, 124), the player's
    // (416, 316); the bitmap is 8 by 4; offsets (3, -2).
    const Case cases[] = {
        {1, 0, 3, 216 - 4 + 3, 124 - 2 - 2},
        {2, 0, 1, 416 - 4 + 3, 316 - 2 - 2},
        {1, 1, 3, 216 + 3, 124 - 2},  // older projects: no size correction
    };
    // For the first case the X is the body centre 216, less half the 8-wide bitmap, plus offset 3,
    // which gives 215, and the Y is 124 − 2 − 2 = 120. With the compat flag the half-size step is
    // skipped, giving 219 and 122. The follow key is the followed character's key, 3 or 1 from
    // Place.
    for (const Case& c : cases) {
        SystemData.m_bCompat817To832 = c.compat;
        Run(Picture({{0, 1}, {1, c.placement}, {4, 3}, {5, -2}, {7, 100}}));
        const cPicture& p = stage.m_lPictures.back();
        EXPECT_EQ(p.m_nFollowKey, c.key) << c.placement;
        EXPECT_EQ(p.m_nX, c.x) << c.placement << " " << c.compat;
        EXPECT_EQ(p.m_nY, c.y) << c.placement << " " << c.compat;
    }
}

TEST_F(ShowTest, PausingPictureSetsOverlayThenGoes) {
    struct Case {
        int display;
        cOverlayControl want;
    };
    const Case cases[] = {
        {kShowUntilKey, {3, 0, 1, 0, 0}},
        {kShowForTime, {3, 0, 0, 18, 0}},
        // Shown until the stage ends: the control is set, to the advance key.
        {kShowUntilStageEnd, {3, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        stage.overlays.clear();
        // Every field is preset so the command must overwrite it. For the timed case, 18 frames
        // are 3 tenths at 6 frames a tenth.
        stage.m_Overlay = cOverlayControl{1, 7, 0, 99, 1};
        Run(Picture({{0, 1}, {7, 100}, {8, c.display}, {9, 3}, {10, 1}}));
        ASSERT_EQ(stage.overlays.size(), 1u) << c.display;
        const OverlayRun& o = stage.overlays[0];
        EXPECT_EQ(o.control.m_nMode, c.want.m_nMode);
        EXPECT_EQ(o.control.m_bWaitKey, c.want.m_bWaitKey) << c.display;
        EXPECT_EQ(o.control.m_nFrames, c.want.m_nFrames) << c.display;
        // A picture takes the key at once.
        EXPECT_EQ(o.control.m_nDelay, 0);
        EXPECT_EQ(o.control.m_nSpare, 0);
        EXPECT_EQ(o.pictures, 1u);
        // The picture is shown for the pause and then removed with its surface, so after Run the
        // list and Off_Picture are empty.
        EXPECT_TRUE(stage.m_lPictures.empty()) << c.display;
        EXPECT_TRUE(Off_Picture.empty()) << c.display;
    }
}

TEST_F(ShowTest, PictureThatCannotBeLoadedStopsOnceInOrder) {
    // Picture 1 loads. Picture 3 names a file that does not exist and is run twice.
    Run(Picture({{0, 1}, {7, 100}}));
    Run(Picture({{0, 3}, {7, 100}}));
    Run(Picture({{0, 3}, {7, 100}}));
    EXPECT_EQ(StopFlag.load(), 1);
    const auto boxes = platform::ShownMessageBoxes();
    // Only one box appears, although picture 3 ran twice.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "missing.bmp 読み込み失敗！");
    EXPECT_EQ(boxes[0].caption, "エラー");
    EXPECT_NE(Report().find("missing.bmp 読み込み失敗！"), std::string::npos);
    // The shown picture stays; nothing half-made is left.
    EXPECT_EQ(stage.m_lPictures.size(), 1u);
    EXPECT_EQ(Off_Picture.size(), 1u);
    EXPECT_EQ(Off_PictureParam.size(), 1u);
    // Reset so the stop does not reach other tests.
    StopFlag = 0;
}

TEST_F(ShowTest, NothingIsShownWhileTheStageEnds) {
    Run(Picture({{0, 1}, {7, 100}}));
    Run(Message("AB", {}));
    stage.m_bEnding = 1;
    Run(Picture({{0, 2}, {7, 100}}));
    Run(Picture({{0, 0}}));
    Run(Message("CD", {}));
    // The counts are those from before m_bEnding was set: nothing was added or removed, and no new
    // window appeared.
    EXPECT_EQ(stage.m_lPictures.size(), 1u);
    EXPECT_EQ(stage.m_MessageWindows.size(), 1u);
}

TEST_F(ShowTest, MessageWindowTakesTheCommandsSettings) {
    struct Case {
        int position;
        std::int32_t anchor;
        int instant, frames;
    };
    // The anchor is expected per position as 0 → 0, 2 → 3, 6 → 1 and 8 → 0. With parameter 17 set
    // the window lasts one frame; otherwise parameter 7's 3 tenths give 18 frames.
    const Case cases[] = {{0, 0, 0, 18}, {2, 3, 0, 18}, {6, 1, 1, 1}, {8, 0, 1, 1}};
    for (const Case& c : cases) {
        // Windows and their surfaces are dropped before each case, so Off_Msg counts only this
        // case's window.
        stage.m_MessageWindows.clear();
        DDReleaseSurfaceList(Off_Msg);
        Off_Msg.clear();
        Off_MsgParam.clear();
        Run(Message("AB", {{0, c.position}, {1, 4}, {2, 5}, {3, 6}, {4, -7}, {5, 1}, {6, 2}, {7, 3}, {9, 1}, {10, 1},
                           {11, 1}, {14, 1}, {16, 30}, {17, c.instant}, {18, 1}}));
        ASSERT_EQ(stage.m_MessageWindows.size(), 1u);
        const cMessageWindow& w = stage.m_MessageWindows.front();
        EXPECT_EQ(w.m_nKind, cMessageWindow::kText);
        EXPECT_EQ(w.m_sText, "AB");
        EXPECT_EQ(w.m_nPositionMode, c.position);
        EXPECT_EQ(w.m_nAnchor, c.anchor) << c.position;
        EXPECT_EQ(w.m_nFrames, c.frames) << c.position;
        EXPECT_EQ(w.m_nUnit, 1);
        EXPECT_EQ(w.m_nPosX, 4);
        EXPECT_EQ(w.m_nPosY, 5);
        EXPECT_EQ(w.m_nOffsetX, 6);
        EXPECT_EQ(w.m_nOffsetY, -7);
        EXPECT_EQ(w.m_bKeepOnScreen, 1);
        EXPECT_EQ(w.m_nDisplayMode, cMessageWindow::kTimed);
        EXPECT_EQ(w.m_bShowCodes, 1);
        EXPECT_EQ(w.m_bFixedOnScreen, 1);
        EXPECT_EQ(w.m_bAutoUpdate, 1);
        EXPECT_EQ(w.m_nUpdateInterval, 30);
        EXPECT_EQ(w.m_bFramed, 1);
        EXPECT_EQ(w.m_bHasId, 0);
        EXPECT_EQ(w.m_bPausesGame, 0);
        EXPECT_NE(w.m_lpSurface, nullptr);
        EXPECT_EQ(Off_Msg.size(), 1u);
    }
    EXPECT_TRUE(stage.overlays.empty());
}

TEST_F(ShowTest, MessageIdReplacesInPlaceOrErases) {
    Run(Message("X", {}));
    Run(Message("AB", {{12, 1}, {13, 4}}));
    Run(Message("Y", {}));
    const auto before = Windows();
    ASSERT_EQ(before.size(), 3u);
    // The ID-4 window is the middle one, and its surface is kept to check reuse.
    const DDSURFACEDATA* surface = before[1]->m_lpSurface;

    // A text of the same size is set into the same window.
    Run(Message("CD", {{12, 1}, {13, 4}, {0, 7}}));
    EXPECT_EQ(Windows(), before);
    EXPECT_EQ(before[1]->m_sText, "CD");
    EXPECT_EQ(before[1]->m_nPositionMode, 7);
    EXPECT_EQ(before[1]->m_lpSurface, surface);
    // No surface was added for the same-size text.
    EXPECT_EQ(Off_Msg.size(), 3u);

    // Another size: a new window at the same place.
    Run(Message("ABCDEF", {{12, 1}, {13, 4}}));
    const auto after = Windows();
    ASSERT_EQ(after.size(), 3u);
    // The neighbours keep their objects, and position 1 now holds the longer text. Off_Msg staying
    // at three means the old surface went with the old window.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(after[1]->m_sText, "ABCDEF");
    EXPECT_GT(after[1]->m_nWidth, before[0]->m_nWidth);
    EXPECT_EQ(Off_Msg.size(), 3u);

    // Erasing: without an ID, or with an ID not shown, nothing happens.
    Run(Message("", {{15, 1}}));
    Run(Message("", {{15, 1}, {12, 1}, {13, 9}}));
    EXPECT_EQ(Windows().size(), 3u);
    Run(Message("", {{15, 1}, {12, 1}, {13, 4}}));
    // Only the ID-4 window and its surface are gone.
    EXPECT_EQ(Windows(), (std::vector<const cMessageWindow*>{before[0], before[2]}));
    EXPECT_EQ(Off_Msg.size(), 2u);
}

TEST_F(ShowTest, PausingMessageSetsOverlayAndSound) {
    struct Case {
        int display, continued;
        cOverlayControl want;
        bool sound;
    };
    const Case cases[] = {
        {0, 0, {1, 10, 1, 0, 0}, true},
        {0, 1, {1, 0, 1, 0, 0}, false},
        {2, 0, {1, 0, 0, 12, 0}, false},
        // Shown until the stage ends: the control is set, to the advance key.
        {1, 0, {1, 10, 1, 0, 0}, true},
    };
    for (const Case& c : cases) {
        stage.overlays.clear();
        g_sent.clear();
        // Every field is preset so the command must overwrite it.
        stage.m_Overlay = cOverlayControl{3, 7, 0, 99, 1};
        const cEdCmd cmd = Message("AB", {{6, c.display}, {7, 2}, {8, 1}});
        // Called directly so the continued flag can be set. Uncontinued, displays 0 and 1 wait 10
        // frames before taking the key and play sound 11, while a continued message drops both.
        // Display 2 runs for 12 frames, parameter 7's 2 tenths at 6 a tenth, without the key.
        DoMessage(me, cmd, c.continued);
        ASSERT_EQ(stage.overlays.size(), 1u);
        const OverlayRun& o = stage.overlays[0];
        EXPECT_EQ(o.control.m_nMode, c.want.m_nMode);
        EXPECT_EQ(o.control.m_bWaitKey, c.want.m_bWaitKey) << c.display;
        EXPECT_EQ(o.control.m_nFrames, c.want.m_nFrames) << c.display;
        EXPECT_EQ(o.control.m_nDelay, c.want.m_nDelay) << c.display;
        EXPECT_EQ(o.control.m_nSpare, 0) << c.display;
        using Sounds = std::vector<std::pair<UINT, WPARAM>>;
        const Sounds want = c.sound ? Sounds{{WM_GAME_PLAYSE, 11}} : Sounds{};
        EXPECT_EQ(MessageSounds(), want) << c.display;
        // The window was shown during the pause and is gone after it.
        EXPECT_TRUE(stage.m_MessageWindows.empty());
        EXPECT_TRUE(Off_Msg.empty());
    }
}

TEST_F(ShowTest, SecondPlainMessageOfAFlowContinuesTheFirst) {
    const cEdCmd first = Message("AB", {{8, 1}});
    const cEdCmd second = Message("CD", {{8, 1}});
    cFlowRun flow;
    flow.m_vCmds.resize(2);
    flow.m_vCmds[0].m_lpCmd = &first;
    flow.m_vCmds[1].m_lpCmd = &second;
    for (cCmdRun& r : flow.m_vCmds) r.m_nUseTime = 1;
    const cFlowContext saved = FlowContext;
    FlowContext.object = &me;
    // Start and then two Steps run the two commands in order, and Step is expected to return 0 and
    // then 1.
    flow.Start();
    EXPECT_EQ(flow.Step(), 0);
    EXPECT_EQ(flow.Step(), 1);
    FlowContext = saved;
    ASSERT_EQ(stage.overlays.size(), 2u);
    // The first waits 10 frames before it takes the key; the second,
    // continuing it, takes the key at once.
    EXPECT_EQ(stage.overlays[0].control.m_nDelay, 10);
    EXPECT_EQ(stage.overlays[1].control.m_nDelay, 0);
    // There is one sound only, because the continuing message plays none.
    EXPECT_EQ(MessageSounds(), (std::vector<std::pair<UINT, WPARAM>>{{WM_GAME_PLAYSE, 11}}));
}
