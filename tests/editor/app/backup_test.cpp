#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "editor/app/backup.h"
#include "editor/dialogs/editor_project.h"
#include "engine/core/log.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::TempDir;

void WriteText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    testing_support::WriteBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

class BackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrjOption = cPrjOption();
        StopFlag.store(0);
        WriteText("data/System.dat", "one");
        WriteText("data/brek/a.brek_921", "stage");
        WriteText("e_data/EditConfig.dat", "config");
        ASSERT_TRUE(ReportInit((dir_.Path() + "/Report_Editor.txt").c_str()));
    }
    void TearDown() override {
        engine::ResetLogsForTest();
        PrjOption = cPrjOption();
        StopFlag.store(0);
    }
    TempDir dir_;
};

// The clock is the wall clock in minutes, not the time since boot.
TEST_F(BackupTest, TheBackupClockIsWallClockMinutes) {
    const auto now = std::chrono::duration_cast<std::chrono::minutes>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    EXPECT_NEAR(static_cast<double>(BackupClockMinutes()), static_cast<double>(now), 1.0);
    // Far past what a 32-bit millisecond clock could count (49.7 days).
    EXPECT_GT(BackupClockMinutes(), 49 * 24 * 60 * 10);
}

TEST_F(BackupTest, ABackupIsMadeWhenItsIntervalHasPassedOrTheClockIsBehind) {
    struct Case {
        int on, hours, last, now;
        bool due;
    } cases[] = {
        {1, 0, 500, 500, true},              // interval 0: every start
        {1, 2, 1000, 1000 + 119, false},     // one minute early
        {1, 2, 1000, 1000 + 120, true},      // exactly two hours later
        {1, 2, 5000, 10, true},              // the clock is behind the last backup
        {0, 0, 500, 900, false},             // switched off
        {1, 24 * 365 * 3000, 0, 100, false}, // a huge interval does not overflow
    };
    for (const auto& c : cases) {
        fs::remove_all("data_backup");
        fs::remove_all("e_data_backup");
        PrjOption.m_nBackupOnStart = c.on;
        PrjOption.m_nBackupInterval = c.hours;
        PrjOption.m_nLastBackup = c.last;
        EXPECT_EQ(RunBackupSchedule(nullptr, c.now), c.due) << c.hours << " " << c.last << " " << c.now;
        EXPECT_EQ(fs::exists("data_backup/brek/a.brek_921"), c.due) << c.now;
        EXPECT_EQ(fs::exists("e_data_backup/EditConfig.dat"), c.due) << c.now;
        EXPECT_EQ(PrjOption.m_nLastBackup, c.due ? c.now : c.last) << c.now;
        if (c.due) {
            // The new time is in the saved options.
            cPrjOption saved;
            ASSERT_TRUE(saved.Load("data/PrjOption.dat"));
            EXPECT_EQ(saved.m_nLastBackup, c.now);
        }
    }
}

// One generation: the second backup replaces the first whole; a backup that
// fails leaves the previous one as it was.
TEST_F(BackupTest, TheLastGoodBackupIsKept) {
    ASSERT_TRUE(BackupProjectData(nullptr));
    EXPECT_EQ(ReadText("data_backup/System.dat"), "one");

    WriteText("data/System.dat", "two");
    fs::remove("data/brek/a.brek_921");
    ASSERT_TRUE(BackupProjectData(nullptr));
    EXPECT_EQ(ReadText("data_backup/System.dat"), "two");
    EXPECT_FALSE(fs::exists("data_backup/brek/a.brek_921"));

    // Something that cannot be copied: the copy fails, the backup stays.
    ASSERT_EQ(mkfifo("data/pipe", 0600), 0);
    WriteText("data/System.dat", "three");
    PrjOption.m_nBackupOnStart = 1;
    PrjOption.m_nBackupInterval = 0;
    EXPECT_TRUE(RunBackupSchedule(nullptr, 42));
    EXPECT_EQ(ReadText("data_backup/System.dat"), "two");
    EXPECT_FALSE(fs::exists("data_backup/pipe"));
    EXPECT_NE(ReadText(dir_.Path() + "/Report_Editor.txt").find("「data」フォルダのバックアップに失敗…"),
              std::string::npos);
    // The editor's settings were still backed up.
    EXPECT_EQ(ReadText("e_data_backup/EditConfig.dat"), "config");

    // While the stop flag is set nothing is copied.
    fs::remove("data/pipe");
    StopFlag.store(1);
    EXPECT_FALSE(BackupProjectData(nullptr));
    EXPECT_FALSE(BackupEditorData(nullptr));
    EXPECT_EQ(ReadText("data_backup/System.dat"), "two");
    StopFlag.store(0);
    fs::remove_all("data");
    EXPECT_FALSE(BackupProjectData(nullptr));
}

}  // namespace
