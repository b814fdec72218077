// The main function of every test program: the tests run headless, with the
// shared test data and tools found without a wrapper around the command, and a test
// fails when a program it started left a sanitizer report or when it gave a
// call that takes code page 932 text a UTF-8 text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "child_reports.h"
#include "platform/sys/text.h"

namespace {

class ChildReportCheck : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        const std::string reports = testing_support::TakeChildReports();
        if (!reports.empty()) ADD_FAILURE() << "a program this test started reported a fault:\n" << reports;
    }
};

class MisencodedTextCheck : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { platform::TakeMisencodedTexts(nullptr); }
    void OnTestEnd(const testing::TestInfo&) override {
        std::string last;
        if (const int given = platform::TakeMisencodedTexts(&last))
            ADD_FAILURE() << given << " UTF-8 text(s) given where code page 932 is taken, the last: \"" << last << "\"";
    }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("TESSALY_TEST_DATA", TESSALY_TEST_DATA_DIR, 0);
    setenv("TESSALY_TOOLS", TESSALY_TOOLS_DIR, 0);
    // Each test program talks only to itself over the copy-data sockets.
    setenv("TESSALY_COPYDATA_SCOPE", std::to_string(getpid()).c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    testing_support::StartChildReports();
    testing::UnitTest::GetInstance()->listeners().Append(new ChildReportCheck);
    testing::UnitTest::GetInstance()->listeners().Append(new MisencodedTextCheck);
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
