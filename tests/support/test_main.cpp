// The main function of every test program: the tests run headless, with the
// shared test data found without a wrapper around the command, and a test
// fails when a program it started left a sanitizer report.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "child_reports.h"

namespace {

class ChildReportCheck : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        const std::string reports = testing_support::TakeChildReports();
        if (!reports.empty()) ADD_FAILURE() << "a program this test started reported a fault:\n" << reports;
    }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("TESSALY_TEST_DATA", TESSALY_TEST_DATA_DIR, 0);
    // Each test program talks only to itself over the copy-data sockets.
    setenv("TESSALY_COPYDATA_SCOPE", std::to_string(getpid()).c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    testing_support::StartChildReports();
    testing::UnitTest::GetInstance()->listeners().Append(new ChildReportCheck);
    int code = RUN_ALL_TESTS();
    // A child that outlived its test and reported after it.
    const std::string late = testing_support::TakeChildReports();
    if (!late.empty()) {
        std::fprintf(stderr, "a program started by a test reported a fault after its test:\n%s", late.c_str());
        code = 1;
    }
    testing_support::EndChildReports();
    return code;
}
