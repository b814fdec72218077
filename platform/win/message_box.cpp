/*
 * Emulates MessageBoxA and MessageBeep over a replaceable back end. MessageBoxA turns a null text
 * or caption into an empty string and calls the installed back end; with none set, the headless
 * path records the box, echoes it to standard error and answers from the scripted queue or, when
 * that is empty, from the box type. MessageBeep counts every call and forwards it to the beep
 * callback if one is set. All state sits under one mutex, and callbacks are copied out and called
 * after it is released.
 */
#include "platform/win/message_box.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex g_mutex;
platform::MessageBoxBackend g_backend;
std::vector<platform::ShownMessageBox> g_shown;
std::deque<int> g_answers;
int g_beeps = 0;
std::function<void(UINT)> g_beep;

// With no scripted answer, the first button the type offers: MB_YESNOCANCEL gives IDYES,
// MB_RETRYCANCEL IDRETRY, any type without a case IDOK.
int DefaultAnswer(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_ABORTRETRYIGNORE: return IDABORT;
        case MB_YESNO:
        case MB_YESNOCANCEL: return IDYES;
        case MB_RETRYCANCEL: return IDRETRY;
        default: return IDOK;
    }
}

int Headless(const std::string& text, const std::string& caption, UINT type) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Each box is recorded even when a scripted answer is used.
    g_shown.push_back({text, caption, type});
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    if (!g_answers.empty()) {
        int answer = g_answers.front();
        g_answers.pop_front();
        return answer;
    }
    return DefaultAnswer(type);
}

}  // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    std::string t = text ? text : "";
    std::string c = caption ? caption : "";
    platform::MessageBoxBackend backend;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Copied under the lock and called without it, so the back end can call
        // SetMessageBoxBackend or the other setters without relocking g_mutex.
        backend = g_backend;
    }
    if (backend) return backend(owner, t, c, type);
    return Headless(t, c, type);
}

BOOL MessageBeep(UINT type) {
    std::function<void(UINT)> beep;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Counted whether or not a beep callback is installed.
        ++g_beeps;
        beep = g_beep;
    }
    if (beep) beep(type);
    return TRUE;
}

namespace platform {

int MessageBeepCount() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_beeps;
}

void SetMessageBeepBackend(std::function<void(UINT)> beep) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_beep = std::move(beep);
}

void SetMessageBoxBackend(MessageBoxBackend backend) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_backend = std::move(backend);
}

std::vector<ShownMessageBox> ShownMessageBoxes() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_shown;
}

void ClearShownMessageBoxes() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_shown.clear();
    // Pending scripted answers are dropped together with the record.
    g_answers.clear();
}

void ScriptMessageBoxAnswers(std::deque<int> answers) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_answers = std::move(answers);
}

}  // namespace platform
