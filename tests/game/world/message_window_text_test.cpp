#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/state/save_data.h"
#include "game/world/message_window.h"
#include "game/world/message_window_overlay.h"
#include "game/world/world_stage.h"
#include "platform/sys/text.h"

namespace {

std::string Sjis(const char* utf8) { return platform::Utf8ToCp932(utf8); }

class Stage : public cWorldStage {
public:
    int TestSolid(const cEdBlock&, int) const override { return 0; }
};

// Common variables 1 to 1000 and stage variables 0 to 999, as in play.
class MessageCodes : public ::testing::Test {
protected:
    void SetUp() override {
        StopFlag = 0;
        saved = SaveData.m_vCommon;
        SaveData.m_vCommon.assign(1001, 0);
        stage.m_vStageVars.assign(1000, 0);
        before = SetWorldStage(&stage);
    }
    void TearDown() override {
        SetWorldStage(before);
        SaveData.m_vCommon = saved;
        StopFlag = 0;
    }
    static std::string Expanded(std::string text) {
        ExpandMessageText(text);
        return text;
    }

    std::vector<std::int32_t> saved;
    Stage stage;
    cWorldStage* before = nullptr;
};

TEST_F(MessageCodes, CodesShowTheVariableWithWidthZerosAndSign) {
    struct Case {
        std::int32_t value;  // common variable 1
        const char* text;
        const char* shown;
    } cases[] = {
        {7, "#C1.", "7"},
        {7, "#C1_3z.", "007"},
        {7, "#C1_3.", "  7"},
        {7, "#C1_3zp.", "+007"},
        {7, "x#c1", "x7"},
        {7, "#C1a", "7a"},
        {7, "#1C.", "7"},
        {7, "#C1_3zC", "007C"},
        {7, "#C1_", "7"},
        {7, "[#C1.][#C1_2Z.]", "[7][07]"},
        {-7, "#C1_3.", "-  7"},
        {-7, "#C1_3zp.", "-007"},
        {-7, "#C1p.", "-7p."},
        {0, "#C1_p.", "+0"},
        {0, "#C1p.", "0p."},
        {0, "#C1_12.", " 0"},
        {0, "#C1_0.", "0"},
        {12345, "#C1_3.", "12345"},
        {12345, "#C1_9p.", "+    12345"},
        {INT_MIN, "#C1.", "-2147483648"},
        {INT_MAX, "#C1_p.", "+2147483647"},
    };
    for (const Case& c : cases) {
        SaveData.m_vCommon[1] = c.value;
        EXPECT_EQ(Expanded(c.text), c.shown) << c.text << " with " << c.value;
    }
    EXPECT_EQ(StopFlag.load(), 0);
}

TEST_F(MessageCodes, StageVariablesAndTheFirstAndLastNumbers) {
    SaveData.m_vCommon[1] = 7;
    SaveData.m_vCommon[15] = 150;
    SaveData.m_vCommon[1000] = 99;
    stage.m_vStageVars[1] = 11;
    stage.m_vStageVars[5] = 55;
    stage.m_vStageVars[999] = -3;
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"#S5.", "55"},
        {"#s5", "55"},
        {"#S999_2z.", "-03"},
        {"#C1000.", "99"},
        // Common is tested first.
        {"#C1S.", "7"},
        {"#S1C.", "7"},
        // The digits make one number wherever the letters are.
        {"#1S5C.", "150"},
        // Each code is read once; the scan goes on after the value.
        {"#C1.#S5.#C1000", "75599"},
    };
    for (const Case& c : cases) EXPECT_EQ(Expanded(c.text), c.shown) << c.text;
    EXPECT_EQ(StopFlag.load(), 0);
}

TEST_F(MessageCodes, CodesWithoutAVariableStayAsWritten) {
    SaveData.m_vCommon[1] = 7;
    const char* kept[] = {
        "#C0.", "#C1001.", "#X1.", "#C.", "#", "a#", "##", "#_3C1.", "#C99999999999.",
        // Stage variables end at 999: 1000 is not one of them.
        "#S1000.", "#s1000",
    };
    for (const char* text : kept) EXPECT_EQ(Expanded(text), text);
    // A lone "#" before a code does not hide it.
    EXPECT_EQ(Expanded("##C1."), "#7");
    EXPECT_EQ(StopFlag.load(), 0);
}

TEST_F(MessageCodes, NumbersPastAShortListOrWithoutAStageAreShownAsWritten) {
    SaveData.m_vCommon.assign(10, 4);
    EXPECT_EQ(Expanded("#C9.#C10.#C1000."), "4#C10.#C1000.");
    SetWorldStage(nullptr);
    EXPECT_EQ(Expanded("#S5."), "#S5.");
    // Nothing went to the checked access.
    EXPECT_EQ(StopFlag.load(), 0);
}

TEST_F(MessageCodes, DoubleByteCharactersAreSkippedWholeAndALastLeadByteStandsAlone) {
    SaveData.m_vCommon[1] = 7;
    const std::string a = Sjis("あ");
    struct Case {
        std::string text;
        std::string shown;
    } cases[] = {
        {a + "#C1." + a, a + "7" + a},
        // A lead byte takes the "#" after it as its second byte.
        {"\x82#C1.", "\x82#C1."},
        {"#C1.\x82", "7\x82"},
        {"\x82", "\x82"},
        {"#C1\x82", "7\x82"},
        {"#\x82", "#\x82"},
    };
    for (const Case& c : cases) EXPECT_EQ(Expanded(c.text), c.shown);
    // The lead byte at the end of a longer buffer: the text ends where its
    // size says, whatever follows in memory.
    std::string cut = std::string("#C1.\x82#C1.", 5);
    EXPECT_EQ(Expanded(cut), "7\x82");
}

TEST(PauseOverlay, EveryDisplayModeSetsTheWholeControl) {
    struct Case {
        int mode, display, frames, continued;
        int waitKey, wantFrames, delay, sound;
    } cases[] = {
        // A new message waiting for the key ignores it for 10 frames; one
        // that continues the previous one takes it at once.
        {kOverlayMessage, 0, 0, 0, 1, 0, 10, 1},
        {kOverlayMessage, 0, 0, 1, 1, 0, 0, 0},
        // Until the end of the stage: no timer ends the pause, the key does.
        {kOverlayMessage, 1, 0, 0, 1, 0, 10, 1},
        {kOverlayMessage, 1, 0, 1, 1, 0, 0, 0},
        {kOverlayMessage, 2, 18, 0, 0, 18, 0, 0},
        {kOverlayMessage, 2, 18, 1, 0, 18, 0, 0},
        {kOverlayMessage, 5, 18, 0, 1, 0, 10, 1},
        {kOverlayPicture, 0, 0, 0, 1, 0, 0, 0},
        {kOverlayPicture, 1, 0, 0, 1, 0, 0, 0},
        {kOverlayPicture, 2, 30, 0, 0, 30, 0, 0},
    };
    for (const Case& c : cases) {
        // What a previous pause left behind.
        cOverlayControl overlay{kOverlayEffect, 5, 1 - c.waitKey, 77, 9};
        const int sound = SetPauseOverlay(overlay, c.mode, c.display, c.frames, c.continued);
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " display " << c.display << " continued "
                                        << c.continued);
        EXPECT_EQ(overlay.m_nMode, c.mode);
        EXPECT_EQ(overlay.m_bWaitKey, c.waitKey);
        EXPECT_EQ(overlay.m_nFrames, c.wantFrames);
        EXPECT_EQ(overlay.m_nDelay, c.delay);
        EXPECT_EQ(overlay.m_nSpare, 0);
        EXPECT_EQ(sound, c.sound);
    }
}

}  // namespace
