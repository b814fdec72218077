// The environment report written to the report log at start-up.
#pragma once

#include <string>

struct CpuInfo {
    char brand[256] = {};
    char vendor[256] = {};
    int mmx = 0;
    int sse = 0;
    int sse2 = 0;
    int now3d = 0;
    int now3dExt = 0;
    double clock = 0.0;
};

struct MemoryStatus {
    unsigned long long totalPhys = 0;
    unsigned long long availPhys = 0;
    unsigned long long totalVirtual = 0;
    unsigned long long availVirtual = 0;
};

int ReportSystem();
// The version numbers GetOSName reports, the same on every machine.
constexpr int kOSMajor = 10;
constexpr int kOSMinor = 0;
// The operating system's name line and version numbers (any pointer may be null).
void GetOSName(std::string* text, int* major, int* minor);
int IsOSVersionAtLeast(int major, int minor);
void GetMemoryStatus(MemoryStatus* status);
void GetCpuName(CpuInfo* info);
double GetCpuClock();
// Free bytes for the caller on the disk of the folder, capped at 2147483647.
long long GetDiskFree(const char* folder);
// The version of the drawing interface our renderer offers (9).
int GetDirectXVersion();

namespace engine {
// The screen size and system font named in the report; the window system
// fills them in when it starts.
struct DisplayFacts {
    int width = 0;
    int height = 0;
    std::string fontFace = "IPAGothic";
    int fontWidth = 0;
    int fontHeight = -12;
    unsigned pitchAndFamily = 0;
};
void SetDisplayFacts(const DisplayFacts& facts);
}  // namespace engine
