/*
 * Path and folder helpers. CopyFolder builds the copy in a sibling ".copying" folder, moves the
 * existing destination aside to ".previous", renames the copy into place and only then deletes the
 * old folder. If the final rename fails, the old folder is put back. The path helpers walk code
 * page 932 text byte pair by byte pair. The folder picker's callback preselects the starting
 * folder.
 */
#include "editor/dialogs/folder_tools.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/sjis_text.h"
#include "platform/sys/files.h"
#include "platform/sys/folder_copy.h"
#include "platform/win/folder_picker.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string AbsoluteFolder(const std::string& path) {
    std::string p = path;
    ToAbsolutePath(p);
    while (p.size() > 1 && IsSeparator(p.back())) p.pop_back();
    return p;
}

void RemoveTree(const std::string& path) {
    if (platform::IsDirectory(path) && !DeleteFolder(path.c_str())) DebugErrBoxF("削除失敗！");
}

int BrowseCallback(HWND picker, UINT msg, LPARAM item, LPARAM data) {
    if (msg == BFFM_INITIALIZED) {
        // data is the initial folder passed in BROWSEINFO.lParam.
        SendMessage(picker, BFFM_SETSELECTIONA, TRUE, data);
    } else if (msg == BFFM_SELCHANGED) {
        char path[MAX_PATH];
        if (SHGetPathFromIDListA(reinterpret_cast<PIDLIST_ABSOLUTE>(item), path))
            SendMessage(picker, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(path));
    }
    return 0;
}

}  // namespace

int CopyFolder(HWND, const std::string& destination, const std::string& source) {
    std::string from = AbsoluteFolder(source);
    std::string to = AbsoluteFolder(destination);
    if (!platform::IsDirectory(from) || from == to) return 0;
    // The copy is made beside the destination and takes its place only once
    // it is complete.
    std::string fresh = to + ".copying";
    std::string old = to + ".previous";
    // A ".copying" folder left over from an earlier run is removed first, so the tree copy starts
    // empty.
    RemoveTree(fresh);
    std::vector<std::string> created;
    if (!platform::CopyFolderTree(from, fresh, created)) {
        platform::RemoveCreated(created);
        RemoveTree(fresh);
        return 0;
    }
    bool hadOld = platform::IsDirectory(to);
    if (hadOld) {
        RemoveTree(old);
        if (!platform::RenamePath(to, old)) {
            RemoveTree(fresh);
            return 0;
        }
    }
    if (!platform::RenamePath(fresh, to)) {
        // The old destination is moved back when the new copy cannot take its place.
        if (hadOld) platform::RenamePath(old, to);
        RemoveTree(fresh);
        return 0;
    }
    if (hadOld) RemoveTree(old);
    return 1;
}

void GetFileName(std::string* path) {
    if (path) CutFolder(*path);
}

void CutFileName(char* path) {
    if (!path) return;
    // The last separator that is not the second byte of a double-byte
    // character.
    std::size_t keep = 0;
    for (std::size_t i = 0; path[i];) {
        // A lead byte is skipped together with the byte after it, so a trail byte that equals a
        // separator is never taken for one.
        if (IsSjisLeadByte(static_cast<unsigned char>(path[i])) && path[i + 1]) {
            i += 2;
            continue;
        }
        if (IsSeparator(path[i])) keep = i + 1;
        ++i;
    }
    // Every byte after the kept folder part is zeroed; for example, "bmp\a.png" keeps "bmp\".
    std::memset(path + keep, 0, std::strlen(path + keep));
}

int HasExtension(const char* path, const char* extension) {
    if (!path || !extension) return 0;
    std::string ext;
    if (!GetExt(ext, path)) return 0;
    return ext == extension ? 1 : 0;
}

int ListFiles(std::vector<std::string>* out, const char* folder, const char* extension) {
    if (!out || !folder || !extension) return 0;
    std::vector<std::string> names;
    if (!platform::ListDirectory(folder, names)) return 0;
    std::sort(names.begin(), names.end());
    std::string suffix = std::string(".") + extension;
    int found = 0;
    for (const auto& name : names) {
        // A name must be longer than ".extension" itself, so a file named only ".png" is skipped.
        if (name.size() <= suffix.size()) continue;
        if (strcasecmp(name.c_str() + name.size() - suffix.size(), suffix.c_str()) != 0) continue;
        out->push_back(std::string(folder) + "\\" + name);
        ++found;
    }
    return found ? 1 : 0;
}

int ChooseFolder(HWND owner, char* path, const char* initialFolder, const char* title) {
    if (!path) return 0;
    std::memset(path, 0, MAX_PATH);
    std::string initial = initialFolder ? initialFolder : "";
    ToAbsolutePath(initial);
    BROWSEINFOA info;
    info.hwndOwner = owner;
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = &BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(initial.c_str());
    PIDLIST_ABSOLUTE item = SHBrowseForFolderA(&info);
    if (!item) return 0;
    BOOL ok = SHGetPathFromIDListA(item, path);
    // The shell's item list is freed whether or not a path could be read from it.
    CoTaskMemFree(item);
    return ok ? 1 : 0;
}
