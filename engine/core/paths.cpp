/*
 * Path helpers over code page 932 byte strings: paths are split into parts on either separator
 * with double-byte characters kept whole, "." and ".." are folded, and the parts are joined again,
 * against the current folder for relative and absolute forms. Each buffer form reads at most 259
 * bytes through OnBuffer or a std::string copy, calls the string form, and writes the result back
 * cut to fit with CopyToPathBuffer.
 */
#include "engine/core/paths.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/sjis_text.h"
#include "platform/sys/files.h"

namespace {

bool IsSep(char c) { return c == '\\' || c == '/'; }

bool IsAbsolute(const std::string& p) { return !p.empty() && IsSep(p[0]); }

std::vector<std::string> SplitPath(const std::string& p) {
    std::vector<std::string> parts;
    std::string cur;
    for (std::size_t i = 0; i < p.size(); ++i) {
        // A '\' that is the second byte of a double-byte character is part of it.
        if (IsDBCSChar(p.c_str() + i)) {
            cur += p[i];
            cur += p[i + 1];
            ++i;
            continue;
        }
        if (IsSep(p[i])) {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += p[i];
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

std::vector<std::string> Normalise(const std::vector<std::string>& parts) {
    std::vector<std::string> out;
    for (const auto& s : parts) {
        if (s == ".") continue;
        // A ".." with nothing before it is dropped, so "/a/../../b" folds to just "b".
        if (s == "..") {
            if (!out.empty()) out.pop_back();
            continue;
        }
        out.push_back(s);
    }
    return out;
}

// Only ASCII letters are folded; double-byte characters must match byte for byte.
bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

std::size_t LastDot(const std::string& s) { return s.rfind('.'); }

// The buffer is rewritten even when f returns 0, with whatever f left in the string.
template <class F>
int OnBuffer(char* buf, F&& f) {
    if (!buf) return 0;
    std::string s(buf, strnlen(buf, kPathBuffer - 1));
    int r = f(s);
    CopyToPathBuffer(buf, s);
    return r;
}

}  // namespace

void CopyToPathBuffer(char* target, const std::string& source) {
    // A 300-byte source keeps its first 259 bytes, and byte 259 becomes the NUL.
    std::size_t n = source.size() < static_cast<std::size_t>(kPathBuffer - 1) ? source.size() : kPathBuffer - 1;
    std::memcpy(target, source.data(), n);
    target[n] = '\0';
}

int DeleteFolder(const char* folder) {
    if (!folder || !*folder) return 0;
    std::string base(folder);
    // The folder itself must be a real folder: a link is not followed.
    if (platform::IsSymlink(base) || !platform::IsDirectory(base)) return 0;
    std::vector<std::string> names;
    if (!platform::ListDirectory(base, names)) return 0;
    if (!IsSep(base.back())) base += '\\';
    // Stops at the first entry that cannot be removed, leaving the rest and the folder in place;
    // links inside are removed as files, never entered.
    for (const auto& name : names) {
        std::string full = base + name;
        bool ok;
        if (!platform::IsSymlink(full) && platform::IsDirectory(full))
            ok = DeleteFolder(full.c_str()) != 0;
        else
            ok = platform::RemoveFile(full);
        if (!ok) return 0;
    }
    return platform::RemoveDirectory(std::string(folder)) ? 1 : 0;
}

// A path without a leading separator is returned unchanged with 1. Parts are compared byte for
// byte, case included. With cwd "/home/p" and path "/home/q/x", one part is shared, one ".."
// climbs out of p, giving "..\q\x"; with path "/home/p/b" every cwd part is shared, giving ".\b".
int ToRelativePath(std::string& path) {
    if (!IsAbsolute(path)) return 1;
    std::string cwd = platform::CurrentFolder();
    // 0 when the current folder cannot be given as a program path; the path is then left as it
    // was.
    if (cwd.empty()) return 0;
    auto from = Normalise(SplitPath(cwd));
    auto to = Normalise(SplitPath(path));
    std::size_t common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
    std::string out;
    if (common == from.size()) {
        out = ".";
    } else {
        for (std::size_t i = common; i < from.size(); ++i) out += (out.empty() ? ".." : "\\..");
    }
    for (std::size_t i = common; i < to.size(); ++i) out += "\\" + to[i];
    path = out;
    return 1;
}

int ToRelativePath(char* path) {
    return OnBuffer(path, [](std::string& s) { return ToRelativePath(s); });
}

// Output always uses '/': with cwd "/w/p", "..\d\f.txt" becomes "/w/d/f.txt".
int ToAbsolutePath(std::string& path) {
    if (IsAbsolute(path)) return 1;
    std::string cwd = platform::CurrentFolder();
    if (cwd.empty()) return 0;
    std::string joined = cwd;
    joined += '/';
    joined += path;
    auto parts = Normalise(SplitPath(joined));
    std::string out;
    for (const auto& p : parts) {
        out += '/';
        out += p;
    }
    // Everything folded away, as for "." in cwd "/", leaves the root "/".
    if (out.empty()) out.assign(1, '/');
    path = out;
    return 1;
}

int ToAbsolutePath(char* path) {
    return OnBuffer(path, [](std::string& s) { return ToAbsolutePath(s); });
}

// The last byte is never a cut point, so a trailing separator stays: "a\b\" gives "b\". A path
// shorter than two bytes is left unchanged.
void CutFolder(std::string& path) {
    if (path.size() < 2) return;
    std::size_t cut = std::string::npos;
    // Every '\' before the last byte counts, even as a trail byte; '/' is a
    // separator here too (never a trail byte).
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        if (path[i] == '\\' || path[i] == '/') cut = i;
    if (cut != std::string::npos) path = path.substr(cut + 1);
}

void CutFolder(char* path) {
    OnBuffer(path, [](std::string& s) {
        CutFolder(s);
        return 1;
    });
}

// target always receives a copy of source first, so on 0 (no dot) it holds source unchanged. "a.b"
// with ext "c" gives "a.c"; a null ext drops the dot too, giving "a".
int ReplaceExt(std::string& target, const std::string& source, const char* ext) {
    target = source;
    std::size_t dot = LastDot(target);
    if (dot == std::string::npos) return 0;
    if (ext)
        target = target.substr(0, dot + 1) + ext;
    else
        target.resize(dot);
    return 1;
}

int ReplaceExt(char* target, const char* source, const char* ext) {
    if (!target || !source) return 0;
    std::string t;
    int r = ReplaceExt(t, std::string(source), ext);
    CopyToPathBuffer(target, t);
    return r;
}

int CutExt(std::string& path) {
    std::size_t dot = LastDot(path);
    if (dot == std::string::npos) return 0;
    path.resize(dot);
    return 1;
}

int CutExt(char* path) {
    return OnBuffer(path, [](std::string& s) { return CutExt(s); });
}

// The last dot decides: "x.tar.gz" gives "gz"; target is untouched on 0.
int GetExt(std::string& target, const std::string& path) {
    std::size_t dot = LastDot(path);
    if (dot == std::string::npos) return 0;
    target = path.substr(dot + 1);
    return 1;
}

int GetExt(char* target, const char* path) {
    if (!target || !path) return 0;
    std::string t;
    if (!GetExt(t, std::string(path))) return 0;
    CopyToPathBuffer(target, t);
    return 1;
}

// "save.dat" with n 2 gives "save (2).dat"; an extension is kept to its first 29 bytes, and a
// source without a dot gives 0.
int MakeNumberedName(std::string& target, const std::string& source, int n) {
    std::string ext;
    if (!GetExt(ext, source)) return 0;
    if (ext.size() > 29) ext.resize(29);
    std::string stem = source;
    CutExt(stem);
    target = stem + " (" + std::to_string(n) + ")." + ext;
    return 1;
}

int MakeNumberedName(char* target, const char* source, int n) {
    if (!target || !source) return 0;
    std::string t;
    if (!MakeNumberedName(t, std::string(source), n)) return 0;
    CopyToPathBuffer(target, t);
    return 1;
}

// With source "data\map.txt" and ext "dat", base is "data\map.dat"; names "MAP.DAT_004" and
// "map.dat_012" in folder "data" give "data\map.dat_012", keeping base's own case. A name must be
// the stem, '_' and exactly three bytes, all digits; a base with no separator lists ".".
int FindVersionedFile(std::string& target, const std::string& source, const char* ext) {
    std::string base;
    ReplaceExt(base, source, ext);
    // One look at the folder, then the newest of "<base>_NNN" wins.
    std::size_t sep = std::string::npos;
    for (std::size_t i = 0; i < base.size(); ++i)
        if (IsSep(base[i])) sep = i;
    std::string folder = sep == std::string::npos ? "" : base.substr(0, sep);
    std::string stem = sep == std::string::npos ? base : base.substr(sep + 1);
    std::vector<std::string> names;
    if (!platform::ListDirectory(folder.empty() ? std::string(".") : folder, names)) return 0;
    int best = -1;
    for (const auto& name : names) {
        if (name.size() != stem.size() + 4 || name[stem.size()] != '_') continue;
        if (!EqualNoCase(name.substr(0, stem.size()), stem)) continue;
        int v = 0;
        bool digits = true;
        for (std::size_t i = stem.size() + 1; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9') digits = false;
            // A non-digit byte also feeds v, but the cleared digits flag keeps that name out.
            v = v * 10 + (name[i] - '0');
        }
        if (digits && v > best) best = v;
    }
    if (best < 0) return 0;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%03d", best);
    target = base + suffix;
    return 1;
}

int FindVersionedFile(char* target, const char* source, const char* ext) {
    if (!target || !source) return 0;
    std::string t;
    if (!FindVersionedFile(t, std::string(source), ext)) return 0;
    CopyToPathBuffer(target, t);
    return 1;
}

// When CurrentFolder is empty, the box names the folder in its native form and the empty string is
// returned for the caller to refuse start-up.
std::string ProgramFolderOrRefuse(std::string& why) {
    std::string here = platform::CurrentFolder();
    if (!here.empty()) return here;
    const std::string native = platform::CurrentNativeFolder();
    ErrBoxF("フォルダのパスに使えない文字が含まれています。\n%s\n使える文字だけの名前のフォルダに移して下さい。",
            native.c_str());
    why = native.empty() ? std::string("the current folder cannot be read")
                         : "the folder " + native +
                               " is named with characters that code page 932 (Shift_JIS) cannot hold; "
                               "move the project to a folder named without them";
    return here;
}
