/*
 * Writes texts to two logs and to message boxes, and stops the program. Report texts go to the
 * report file that ReportInit created. EcLog writes to a debug log that EcLogInit turns on, and
 * that file is emptied by the first write. Formatted texts are cut to the buffer on a whole UTF-8
 * character. A mutex guards the paths and settings, and files are opened outside it. FatalStop and
 * StopAndDestroyMainWindow raise StopFlag and close the main window. A router set by the renderer
 * may take over message boxes.
 */
#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/sys/files.h"
#include "platform/win/message_box.h"
#include "platform/win/window_core.h"

// Read by FatalStop and StopAndDestroyMainWindow; a null window is skipped and only StopFlag is
// set.
std::atomic<HWND> MainWindow{nullptr};
std::atomic<int> StopFlag{0};

namespace {

// Formatted texts longer than 1023 bytes are cut.
constexpr std::size_t kTextBuffer = 1024;

std::mutex g_pathMutex;
std::string g_reportPath;
// Guarded with g_ecPath and g_reportPath by g_pathMutex.
int g_ecEnabled = 0;
std::string g_ecPath;
// Makes the first EcLog open its file with "w" and later ones append. EcLogInit does not clear it.
bool g_ecWritten = false;
std::atomic<engine::FullscreenBoxRouter> g_router{nullptr};

// The length of the longest prefix of text that ends on a whole UTF-8
// character.
std::size_t WholeUtf8Prefix(const std::string& text) {
    std::size_t end = text.size();
    std::size_t start = end;
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
    // Nothing but continuation bytes: no lead byte to check, the text is kept.
    if (start == 0) return end;
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // For example, a text ending in a 0xE3 lead and one continuation byte has 2 of the 3 bytes, so
    // it is cut before the lead. An ASCII last byte needs 1 and is kept.
    return end - (start - 1) < need ? start - 1 : end;
}

std::string FormatV(const char* format, va_list args) {
    char buf[kTextBuffer];
    // vsnprintf returns the length the whole text would have, so n >= 1024 means it was cut.
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    std::string text = buf;
    // A text cut to the buffer ends on a whole character.
    if (n >= static_cast<int>(sizeof buf)) text.resize(WholeUtf8Prefix(text));
    return text;
}

// One open, write and close per line, so the log is complete when the
// program dies.
int AppendLine(const std::string& path, const char* text) {
    if (path.empty()) return 0;
    std::FILE* f = platform::OpenFile(path, "a");
    if (!f) return 0;
    std::fputs(text, f);
    std::fputc('\n', f);
    std::fclose(f);
    return 1;
}

std::string ReportPathCopy() {
    std::lock_guard<std::mutex> lock(g_pathMutex);
    return g_reportPath;
}

}  // namespace

int ReportInit(const char* path) {
    if (!path || !*path) return 0;
    // "w" empties an old report. A failed open keeps the previous path.
    std::FILE* f = platform::OpenFile(path, "w");
    if (!f) return 0;
    std::fclose(f);
    std::lock_guard<std::mutex> lock(g_pathMutex);
    g_reportPath = path;
    return 1;
}

int ReportText(const char* text) { return AppendLine(ReportPathCopy(), text); }

int Report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    return ReportText(text.c_str());
}

int ReportEc(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    // Only a text that reached the report also goes to the debug log.
    if (!ReportText(text.c_str())) return 0;
    EcLog(text.c_str());
    return 1;
}

int ReportBox(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    if (!ReportText(text.c_str())) return 0;
    EcLog(text.c_str());
    ErrBox(text.c_str());
    return 1;
}

void EcLogInit(int enable, const char* path) {
    std::lock_guard<std::mutex> lock(g_pathMutex);
    g_ecEnabled = enable;
    g_ecPath = path ? path : "";
}

int EcLog(const char* text) {
    std::string path;
    bool first;
    {
        std::lock_guard<std::mutex> lock(g_pathMutex);
        // The path is copied under the lock and the file is written outside it.
        if (!g_ecEnabled) return 0;
        path = g_ecPath;
        first = !g_ecWritten;
        g_ecWritten = true;
    }
    std::FILE* f = platform::OpenFile(path, first ? "w" : "a");
    if (!f) return 0;
    std::fputs(text, f);
    std::fputc('\n', f);
    std::fclose(f);
    return 1;
}

int EcLogText(const char* text) { return EcLog(text); }

int EcLogF(const char* format, ...) {
    {
        std::lock_guard<std::mutex> lock(g_pathMutex);
        // Skips the formatting when the debug log is off.
        if (!g_ecEnabled) return 0;
    }
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    return EcLog(text.c_str());
}

int EcLogFatal(HWND window, const char* format, ...) {
    int result = 0;
    bool enabled;
    {
        std::lock_guard<std::mutex> lock(g_pathMutex);
        enabled = g_ecEnabled != 0;
    }
    if (enabled) {
        va_list args;
        va_start(args, format);
        std::string text = FormatV(format, args);
        va_end(args);
        result = EcLog(text.c_str());
    }
    // The stop happens even when the debug log is off. The close goes to the given window, not to
    // MainWindow.
    StopFlag.store(1);
    if (window) PostMessage(window, WM_CLOSE, 0, 0);
    return result;
}

int MesBox(const char* text, const char* caption, UINT type) {
    if (auto router = g_router.load()) {
        int result = 0;
        // The router gets the first chance; when it returns false, the system box is shown.
        if (router(text, caption, type, &result)) return result;
    }
    return MessageBoxA(GetActiveWindow(), text, caption, type);
}

int ErrBox(const char* text) { return MesBox(text, "エラー", MB_OK); }

int ShowMessage(HWND owner, const char* text, const char* caption, UINT type) {
    if (auto router = g_router.load()) {
        int result = 0;
        if (router(text, caption, type, &result)) return result;
    }
    return MessageBoxA(owner, text, caption, type);
}

int ErrorBox(HWND owner, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    return ShowMessage(owner, text.c_str(), "エラー", MB_OK);
}

void ReportResourceFailure() {
    // The box appears only while the debug log is on; the beep and the stop always happen.
    DebugErrBoxF("システムリソース不足です！");
    MessageBeep(MB_OK);
    FatalStop();
}

int ReportLine(const char* text) {
    if (!text) text = "";
    std::string path = ReportPathCopy();
    if (path.empty()) return 0;
    // "r+" needs the file that ReportInit created; without it nothing is written and the result is
    // 0.
    std::FILE* f = platform::OpenFile(path, "r+");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    std::fputs(text, f);
    std::fputc('\n', f);
    std::fclose(f);
    EcLogText(text);
    return 1;
}

int ErrBoxF(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    return ErrBox(text.c_str());
}

int DebugErrBoxF(const char* format, ...) {
    {
        std::lock_guard<std::mutex> lock(g_pathMutex);
        // A box only while the debug log is on; otherwise 0.
        if (!g_ecEnabled) return 0;
    }
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    return ErrBox(text.c_str());
}

void FatalStop() {
    StopFlag.store(1);
    // Asks the window to close through its message queue, so the caller goes on until the message
    // is handled.
    if (HWND main = MainWindow.load()) PostMessage(main, WM_CLOSE, 0, 0);
}

void StopAndDestroyMainWindow() {
    StopFlag.store(1);
    // Destroys the window at once, on the calling thread.
    if (HWND main = MainWindow.load()) DestroyWindow(main);
}

void MemoryErrorQuit() {
    ErrBox("メモリが不足しています！");
    FatalStop();
}

namespace engine {

void SetFullscreenBoxRouter(FullscreenBoxRouter router) { g_router.store(router); }

const char* ReportPath() {
    // A copy per thread: the pointer stays valid until the same thread calls ReportPath again.
    static thread_local std::string copy;
    copy = ReportPathCopy();
    return copy.c_str();
}

void ResetLogsForTest() {
    std::lock_guard<std::mutex> lock(g_pathMutex);
    g_reportPath.clear();
    g_ecEnabled = 0;
    g_ecPath.clear();
    g_ecWritten = false;
}

}  // namespace engine
