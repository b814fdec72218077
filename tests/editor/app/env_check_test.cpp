// The environment check: the sheet's client size gives the sheet scale.
#include <gtest/gtest.h>

#include "editor/app/env_check.h"
#include "engine/core/log.h"
#include "platform/win/property_sheet.h"

namespace {

class EnvCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopFlag = 0;
        owner_.Setup(0, nullptr, 1, &group_);
        DialogSheetScaleX = DialogSheetScaleY = 0.75;  // whatever an earlier run left
    }
    void TearDown() override {
        DialogSheetScaleX = DialogSheetScaleY = 1.0;
        group_.sheets.clear();
    }
    cWindowGroup group_;
    cDialog owner_;
};

// The sheet as made here comes out at the design size; resized to other
// client sizes, it measures the rates that bring pages back to that size.
TEST_F(EnvCheckTest, RatesComeFromTheSheetsClientSize) {
    struct Case {
        int width, height;  // 0: as the sheet is made
        double rateX, rateY;
    } cases[] = {
        {0, 0, 1.0, 1.0},
        {393, 235, 1.0, 1.0},
        {786, 470, 0.5, 0.5},
        {262, 470, 1.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        cEnvInfoSheet* slot = nullptr;
        slot = new cEnvInfoSheet(&owner_, &group_, &slot);
        ASSERT_TRUE(slot->CreatePages());
        HWND sheet = slot->hSheet;
        RECT client{}, frame{};
        GetClientRect(sheet, &client);
        if (c.width == 0) {
            EXPECT_EQ(client.right - client.left, 393);
            EXPECT_EQ(client.bottom - client.top, 235);
        } else {
            GetWindowRect(sheet, &frame);
            const int extraX = (frame.right - frame.left) - (client.right - client.left);
            const int extraY = (frame.bottom - frame.top) - (client.bottom - client.top);
            SetWindowPos(sheet, nullptr, 0, 0, c.width + extraX, c.height + extraY, SWP_NOMOVE | SWP_NOZORDER);
        }
        slot->Measure();
        EXPECT_DOUBLE_EQ(DialogSheetScaleX, c.rateX);
        EXPECT_DOUBLE_EQ(DialogSheetScaleY, c.rateY);
        delete slot;
        EXPECT_TRUE(group_.sheets.empty());
    }
}

// The whole check leaves the rates measured and no sheet behind.
TEST_F(EnvCheckTest, RunningTheCheckClosesItsSheet) {
    ASSERT_TRUE(RunEnvironmentCheck(&owner_, &group_));
    EXPECT_EQ(DialogSheetScaleX, 1.0);
    EXPECT_EQ(DialogSheetScaleY, 1.0);
    EXPECT_TRUE(group_.sheets.empty());
}

}  // namespace
