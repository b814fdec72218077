/*
 * Gathers facts about the machine for the report log at start-up: the system name, memory,
 * processor, free disk space, and the screen and font facts the window system handed over.
 * ReportSystem calls each query in turn and writes one line per fact. Each query fills its result
 * with defaults first, so a failed system call leaves zeros. The processor is read only on x86
 * hosts; elsewhere the processor fields stay empty and the clock reads 0.
 */
#include "engine/core/env_report.h"

#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
// Defined only where the x86 processor intrinsics are available; the processor queries read the
// CPU only under it.
#define TESSALY_X86 1
#endif

#include "engine/core/log.h"

namespace {

// Set by SetDisplayFacts; until then ReportSystem writes the defaults of DisplayFacts.
engine::DisplayFacts g_display;

// The distribution's name from /etc/os-release, when there is one.
std::string DistributionName() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        // The 12 characters of the key are cut off, then one pair of surrounding quotes, so
        // PRETTY_NAME="Some System" gives Some System.
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            std::string v = line.substr(12);
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            return v;
        }
    }
    // No file or no such line gives an empty name, and the name line then has no part in
    // parentheses.
    return {};
}

}  // namespace

void GetOSName(std::string* text, int* major, int* minor) {
    struct utsname u {};
    // Fixed numbers: a kernel update must not count as another system (the
    // editor measures its dialog scale again on another system).
    const int ma = kOSMajor, mi = kOSMinor;
    // Stands when uname fails; otherwise the line is the system name and release, plus the
    // distribution name in parentheses.
    std::string line = "Linux";
    if (uname(&u) == 0) {
        line = std::string(u.sysname) + " " + u.release;
        std::string dist = DistributionName();
        if (!dist.empty()) line += " (" + dist + ")";
    }
    if (text) *text = line;
    if (major) *major = ma;
    if (minor) *minor = mi;
}

int IsOSVersionAtLeast(int major, int minor) {
    int ma = 0, mi = 0;
    GetOSName(nullptr, &ma, &mi);
    // The numbers are the fixed kOSMajor and kOSMinor, so with 10.0 asking for 6.1 gives 1 and
    // asking for 10.1 gives 0.
    return (ma > major || (ma == major && mi >= minor)) ? 1 : 0;
}

void GetMemoryStatus(MemoryStatus* status) {
    if (!status) return;
    *status = MemoryStatus();
    struct sysinfo si {};
    if (sysinfo(&si) == 0) {
        // First from sysinfo; lines from /proc/meminfo below replace the free figure when the
        // kernel gives MemAvailable.
        status->totalPhys = static_cast<unsigned long long>(si.totalram) * si.mem_unit;
        status->availPhys = static_cast<unsigned long long>(si.freeram + si.bufferram) * si.mem_unit;
    }
    std::ifstream in("/proc/meminfo");
    std::string key;
    unsigned long long kb;
    std::string unit;
    // Each line gives a key and a number, and getline drops the rest (the unit). The loop stops at
    // the first line whose second field is not a number.
    while (in >> key >> kb) {
        std::getline(in, unit);
        if (key == "MemAvailable:") status->availPhys = kb * 1024ull;
        if (key == "CommitLimit:") status->totalVirtual = kb * 1024ull;
        // The free commit is CommitLimit minus Committed_AS, counted only when CommitLimit was
        // read earlier in the file and is the larger. Otherwise it stays 0.
        if (key == "Committed_AS:" && status->totalVirtual > kb * 1024ull)
            status->availVirtual = status->totalVirtual - kb * 1024ull;
    }
}

double GetCpuClock() {
#ifdef TESSALY_X86
    // The time-stamp counter over a short interval of the steady clock.
    auto t0 = std::chrono::steady_clock::now();
    unsigned long long c0 = __rdtsc();
    // A 50 ms busy wait, so the call blocks for that long.
    while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(50)) {
    }
    unsigned long long c1 = __rdtsc();
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Ticks per second: 150000000 ticks in 0.05 s give 3e9.
    return secs > 0 ? static_cast<double>(c1 - c0) / secs : 0.0;
#else
    return 0.0;
#endif
}

void GetCpuName(CpuInfo* info) {
    if (!info) return;
    *info = CpuInfo();
#ifdef TESSALY_X86
    unsigned a, b, c, d;
    // Leaf 0 gives the highest standard leaf in a; 0 or a failed call leaves the record empty.
    if (!__get_cpuid(0, &a, &b, &c, &d) || a == 0) return;
    // The vendor string is laid out in the order EBX, EDX, ECX.
    std::memcpy(info->vendor + 0, &b, 4);
    std::memcpy(info->vendor + 4, &d, 4);
    std::memcpy(info->vendor + 8, &c, 4);
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        info->mmx = (d >> 23) & 1;
        info->sse = (d >> 25) & 1;
        info->sse2 = (d >> 26) & 1;
    }
    // Extended leaves are read only when the processor reports them, up to 0x80000004 for the
    // 48-byte brand string.
    unsigned highest = __get_cpuid_max(0x80000000u, nullptr);
    if (highest >= 0x80000001u && __get_cpuid(0x80000001u, &a, &b, &c, &d)) {
        info->now3d = (d >> 31) & 1;
        info->now3dExt = (d >> 30) & 1;
    }
    if (highest >= 0x80000004u) {
        unsigned regs[12];
        for (unsigned i = 0; i < 3; ++i) __get_cpuid(0x80000002u + i, &regs[i * 4], &regs[i * 4 + 1], &regs[i * 4 + 2], &regs[i * 4 + 3]);
        std::memcpy(info->brand, regs, 48);
        // Ends the brand after its 48 bytes, which need not end in a zero.
        info->brand[48] = '\0';
    }
#endif
    info->clock = GetCpuClock();
}

long long GetDiskFree(const char* folder) {
    struct statvfs st {};
    if (statvfs(folder && *folder ? folder : ".", &st) != 0) return 0;
    unsigned long long bytes = static_cast<unsigned long long>(st.f_bavail) * st.f_frsize;
    // Capped to fit 32 bits: 5 GB free reports 2147483647.
    return bytes > 2147483647ull ? 2147483647ll : static_cast<long long>(bytes);
}

int GetDirectXVersion() { return 9; }

int ReportSystem() {
    std::string os;
    GetOSName(&os, nullptr, nullptr);
    // Only a failed first line gives 0; that fails when no report path is set. Later lines are
    // written without checks.
    if (!Report("OS : %s", os.c_str())) return 0;
    CpuInfo cpu;
    GetCpuName(&cpu);
    // The clock in Hz times 0.000001 gives whole MHz, for example 3e9 gives 3000.
    Report("CPU : %s %s %d", cpu.vendor, cpu.brand, static_cast<int>(cpu.clock * 0.000001));
    MemoryStatus mem;
    GetMemoryStatus(&mem);
    const double mb = 1048576.0;
    Report("Mem Total : %.3fMB", mem.totalPhys / mb);
    Report("Mem Free : %3.fMB", mem.availPhys / mb);
    Report("Vir Total : %.3fMB", mem.totalVirtual / mb);
    Report("Vir Free : %3.fMB", mem.availVirtual / mb);
    Report("HD Free : %3.fMB", static_cast<double>(GetDiskFree(nullptr)) / mb);
    Report("Display : (%d,%d)", g_display.width, g_display.height);
    Report("System Font : %s (%d,%d) %u", g_display.fontFace.c_str(), g_display.fontWidth, g_display.fontHeight,
           g_display.pitchAndFamily);
    return 1;
}

namespace engine {
void SetDisplayFacts(const DisplayFacts& facts) { g_display = facts; }
}  // namespace engine
