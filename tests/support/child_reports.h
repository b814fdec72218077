// Sanitizer reports of the programs a test starts. A sanitized child writes
// its report into a folder of the test program's own (the log_path its
// sanitizer options name), where the test program looks after every test: a
// report there fails the test that started the child.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace testing_support {

// The folder the children's reports go to: one per test program.
inline const std::string& ChildReportFolder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = tmp && *tmp ? tmp : "/tmp";
        return base + "/tessaly_child_reports_" + std::to_string(getpid());
    }();
    return folder;
}

// Makes the folder and names it in every sanitizer's options for the
// programs started from now on (this program read its own at its start).
inline void StartChildReports() {
    std::error_code ec;
    std::filesystem::create_directories(ChildReportFolder(), ec);
    const std::string logPath = "log_path=" + ChildReportFolder() + "/report";
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
        const char* old = std::getenv(name);
        const std::string value = old && *old ? std::string(old) + ":" + logPath : logPath;
        setenv(name, value.c_str(), 1);
    }
}

// The reports written since the last look, each headed by its file's name;
// the files are removed, so each report is told once. Empty when none.
inline std::string TakeChildReports() {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(ChildReportFolder(), ec), end; !ec && it != end; it.increment(ec))
        files.push_back(it->path());
    std::sort(files.begin(), files.end());
    std::string out;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        out += "== " + file.filename().string() + "\n";
        out.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::filesystem::remove(file, ec);
    }
    return out;
}

inline void EndChildReports() {
    std::error_code ec;
    std::filesystem::remove_all(ChildReportFolder(), ec);
}

}  // namespace testing_support
