// Writes the factory data of a new project and the demo project.
// Usage: demo_builder <output folder>
// Makes <output>/default and <output>/demo.
#include <cstdio>
#include <filesystem>

#include "tools/demo_builder/demo_project.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    if (!demo::WriteDefaultData(out / "default")) {
        std::fprintf(stderr, "demo_builder: could not write %s\n", (out / "default").c_str());
        return 1;
    }
    if (!demo::WriteDemoProject(out / "demo")) {
        std::fprintf(stderr, "demo_builder: could not write %s\n", (out / "demo").c_str());
        return 1;
    }
    return 0;
}
