// A sanitizer report that a started program leaves is found by the test that
// started it: the programs started get the report folder in their sanitizer
// options, and every report there is told once.
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "support/child_reports.h"

namespace {

// Runs a shell that writes a report where a sanitizer of its own would, the
// log path of its options and its process id, with the option named first.
void RunReportingChild(const char* option) {
    const std::string script = std::string("o=$") + option +
                               "; p=${o##*log_path=}; p=${p%%:*}; printf 'ERROR: made-up fault\\n' > \"$p.$$\"";
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(ChildReports, EverySanitizerOfAStartedProgramReportsIntoTheFolderThatIsChecked) {
    for (const char* option : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
        EXPECT_EQ(testing_support::TakeChildReports(), "") << option;
        RunReportingChild(option);
        const std::string reports = testing_support::TakeChildReports();
        EXPECT_NE(reports.find("== report."), std::string::npos) << option << "\n" << reports;
        EXPECT_NE(reports.find("ERROR: made-up fault\n"), std::string::npos) << option << "\n" << reports;
        // Told once: taken, it is gone.
        EXPECT_EQ(testing_support::TakeChildReports(), "") << option;
    }
}

}  // namespace
