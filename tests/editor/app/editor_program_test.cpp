#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The editor program beside the tests in the build tree.
fs::path EditorProgram() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return self.parent_path().parent_path().parent_path().parent_path() / "apps" / "editor" / "Tessaly";
}

// The real program in a folder without a project: it names the missing
// folders and ends with a failure code, headless.
TEST(EditorProgram, WithoutAProjectItSaysWhatIsMissingAndFails) {
    const fs::path program = EditorProgram();
    if (!fs::exists(program)) GTEST_SKIP() << "the editor program is not built: " << program;
    testing_support::TempDir dir;
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + program.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 512> buffer;
    while (fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(output.find("no \"data\" and no \"default\" folder in " + fs::current_path().string()), std::string::npos)
        << output;
    EXPECT_NE(output.find("「data」フォルダが見つかりません！"), std::string::npos) << output;
    // Nothing of a project was made.
    EXPECT_FALSE(fs::exists("data"));
    EXPECT_FALSE(fs::exists("e_data"));
}

}  // namespace
