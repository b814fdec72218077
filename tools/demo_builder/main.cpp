// Writes the factory data of a new project and the demo project.
// Usage: demo_builder <output folder>
// Makes <output>/default and <output>/demo.
#include <cstdio>
#include <string>

#include "platform/sys/files.h"
#include "tools/demo_builder/demo_project.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    // The argument is a native path; the writers take program paths.
    const std::string native = argv[1];
    std::string out;
    if (!platform::ProgramPath(native, &out)) {
        std::fprintf(stderr, "demo_builder: %s is named with characters that code page 932 cannot hold\n",
                     native.c_str());
        return 1;
    }
    if (!demo::WriteDefaultData(out + "/default")) {
        std::fprintf(stderr, "demo_builder: could not write %s/default\n", native.c_str());
        return 1;
    }
    if (!demo::WriteDemoProject(out + "/demo")) {
        std::fprintf(stderr, "demo_builder: could not write %s/demo\n", native.c_str());
        return 1;
    }
    return 0;
}
