/*
 * Serves the open and save dialogs. Run turns the caller's OPENFILENAMEA into an OpenFileRequest,
 * records it as the last request, and asks the back end for files. It then adds the default
 * extension on save, rejects missing files when they must exist, and packs the result into the
 * caller's buffer. For the headless back end, scripted answers wait in a queue. g_mutex guards
 * that queue and the last request.
 */
#include "platform/win/common_dialogs.h"

#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>

#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "platform/win/message_box.h"
#include "platform/win/window_backend.h"

namespace platform {
namespace {

std::mutex g_mutex;
std::deque<std::vector<std::string>> g_answers;
OpenFileRequest g_last;

// The filter is a series of NUL-ended label and pattern strings, closed by an empty string.
// "Text\0*.txt\0\0" gives ("Text", "*.txt"). A label with no patterns after it ends the parse.
std::vector<std::pair<std::string, std::string>> ParseFilter(const char* filter) {
    std::vector<std::pair<std::string, std::string>> out;
    if (!filter) return out;
    while (*filter) {
        std::string label = filter;
        filter += label.size() + 1;
        if (!*filter) break;
        std::string patterns = filter;
        filter += patterns.size() + 1;
        out.emplace_back(label, patterns);
    }
    return out;
}

std::size_t LastSeparator(const std::string& path) {
    auto pos = path.find_last_of("\\/");
    return pos == std::string::npos ? 0 : pos;
}

bool HasExtension(const std::string& path) {
    auto dot = path.find_last_of('.');
    // A dot counts only after the last separator: "/dir.x/file" has no extension.
    return dot != std::string::npos && dot > LastSeparator(path);
}

// Writes the answer in the buffer the caller gave; false when it does not fit.
bool WriteAnswer(OPENFILENAMEA* ofn, const std::vector<std::string>& files) {
    std::string out;
    if (files.size() == 1 || !(ofn->Flags & OFN_ALLOWMULTISELECT)) {
        out = files.front();
        out.push_back('\0');
    } else {
        std::size_t sep = LastSeparator(files.front());
        // For a multiple selection the folder of the first file comes first, then each base name.
        // "/d/a.txt" and "/d/b.txt" give "/d\0a.txt\0b.txt\0\0", and nFileOffset is 3.
        out = files.front().substr(0, sep);
        out.push_back('\0');
        for (const auto& f : files) {
            out += f.substr(LastSeparator(f) + 1);
            out.push_back('\0');
        }
    }
    out.push_back('\0');
    // The size counts the closing NUL, so a single name needs nMaxFile of at least its length plus
    // two.
    if (!ofn->lpstrFile || out.size() > ofn->nMaxFile) return false;
    std::memcpy(ofn->lpstrFile, out.data(), out.size());
    ofn->nFileOffset = static_cast<WORD>(files.size() == 1 ? LastSeparator(files.front()) + 1 : std::strlen(ofn->lpstrFile) + 1);
    return true;
}

BOOL Run(OPENFILENAMEA* ofn, bool save) {
    if (!ofn) return FALSE;
    OpenFileRequest request;
    request.owner = ofn->hwndOwner;
    request.save = save;
    request.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    request.initialDir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
    request.defaultExt = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    // What the caller left in the buffer, never read past its size.
    if (ofn->lpstrFile && ofn->nMaxFile > 0)
        request.initialName.assign(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    request.filters = ParseFilter(ofn->lpstrFilter);
    platform::CheckCp932Text(request.title);
    for (const auto& filter : request.filters) platform::CheckCp932Text(filter.first);
    request.flags = ofn->Flags;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The request is recorded before the back end answers, so a cancelled dialog can still be
        // inspected.
        g_last = request;
    }
    std::vector<std::string> files;
    if (!Backend().ChooseFiles(request, &files) || files.empty()) return FALSE;
    for (auto& f : files) {
        // The default extension is added only when saving, and only to a name that has no
        // extension.
        if (save && !request.defaultExt.empty() && !HasExtension(f)) f += "." + request.defaultExt;
        // A dialog that wants existing files refuses any other.
        if ((ofn->Flags & OFN_FILEMUSTEXIST) && !FileExists(f)) return FALSE;
    }
    return WriteAnswer(ofn, files) ? TRUE : FALSE;
}

}  // namespace

std::string DialogFolder(const std::string& programPath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path folder = programPath.empty() ? fs::path() : fs::path(NativePath(programPath));
    // Errors go to ec instead of throwing; an empty or non-folder path falls back to the current
    // folder.
    if (folder.empty() || !fs::is_directory(folder, ec)) folder = fs::current_path(ec);
    folder = fs::absolute(folder, ec).lexically_normal();
    std::string out = folder.string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::string DialogFileName(const std::string& programPath) {
    // An empty program path proposes no name.
    if (programPath.empty()) return std::string();
    std::error_code ec;
    return std::filesystem::absolute(NativePath(programPath), ec).lexically_normal().string();
}

bool ChosenProgramPath(HWND owner, const std::string& native, std::string* program) {
    if (ProgramPath(native, program)) return true;
    const std::string text = "ファイル名に使えない文字が含まれています。\n" + native;
    MessageBoxA(owner, text.c_str(), "エラー", MB_OK | MB_ICONHAND);
    return false;
}

void ScriptFileDialog(std::vector<std::string> files) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_answers.push_back(std::move(files));
}

OpenFileRequest LastFileDialogRequest() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_last;
}

bool NextScriptedFiles(const OpenFileRequest&, std::vector<std::string>* files) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_answers.empty()) return false;
    *files = std::move(g_answers.front());
    g_answers.pop_front();
    return !files->empty();
}

}  // namespace platform

// Open and save differ only in the save flag passed to Run.
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) { return platform::Run(ofn, false); }
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) { return platform::Run(ofn, true); }
