// Report and debug logs, message boxes and the fatal stop.
//
// Texts here are UTF-8: the programs' own messages are UTF-8 literals, and a
// caller passing text from project data (code page 932) converts it first
// (platform::Cp932ToUtf8).
#pragma once

#include <atomic>

#include "platform/base/win_types.h"

// The program's main window; set once it exists, cleared at WM_DESTROY.
extern std::atomic<HWND> MainWindow;
// Set by every fatal path and never cleared; while set, no record is saved.
extern std::atomic<int> StopFlag;

// Report log (always on).
int ReportInit(const char* path);
int Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
int ReportEc(const char* format, ...) __attribute__((format(printf, 1, 2)));
int ReportBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Appends a text that is already formatted, unchanged.
int ReportText(const char* text);

// Debug log (off in both programs).
void EcLogInit(int enable, const char* path);
int EcLog(const char* text);
int EcLogText(const char* text);
int EcLogF(const char* format, ...) __attribute__((format(printf, 1, 2)));
int EcLogFatal(HWND window, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Message boxes.
int MesBox(const char* text, const char* caption, UINT type = MB_OK);
int ErrBox(const char* text);
int ErrBoxF(const char* format, ...) __attribute__((format(printf, 1, 2)));
int DebugErrBoxF(const char* format, ...) __attribute__((format(printf, 1, 2)));
void MemoryErrorQuit();
// A box like MesBox owned by the given window; the button pressed.
int ShowMessage(HWND owner, const char* text, const char* caption, UINT type);
// Formats into 1024 bytes; caption "エラー", MB_OK.
int ErrorBox(HWND owner, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A window could not be made: "システムリソース不足です！" while the debug
// log is on, a beep, then the stop flag and WM_CLOSE to the main window.
void ReportResourceFailure();
// Appends the text unchanged as one line to an existing report log and to
// the debug log; 0 (and nothing written) when the report log cannot be
// opened.
int ReportLine(const char* text);

// Sets StopFlag and posts WM_CLOSE to the main window.
void FatalStop();
// Sets StopFlag and destroys the main window at once (the editor's stop).
void StopAndDestroyMainWindow();

namespace engine {

// The renderer shows boxes itself while it owns a full screen: it installs a
// router that returns true (and the box's result) when it took the box.
using FullscreenBoxRouter = bool (*)(const char* text, const char* caption, UINT type, int* result);
void SetFullscreenBoxRouter(FullscreenBoxRouter router);

// For tests: the log paths in use and the debug log's state back to start.
const char* ReportPath();
void ResetLogsForTest();

}  // namespace engine
