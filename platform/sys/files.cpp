/*
 * Maps program paths (code page 932 bytes with '\' or '/') to native UTF-8 paths and wraps the
 * POSIX file calls with that mapping. NativePath converts the text, then walks the components,
 * replacing each missing one with a case-insensitive match from its folder until one cannot be
 * found. Each public call converts its path first, and ListDirectory and CurrentFolder convert
 * names back. A process-wide write-fault record lets tests make changes under one folder fail. It
 * is guarded by a mutex, with an atomic flag as the fast path, and OpenFile, MakeDirectory,
 * RenamePath and WriteFileAtomic consult it before touching the disk.
 */
#include "platform/sys/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/sys/text.h"

namespace platform {
namespace {

// Any byte at or above 0x80 makes the text non-ASCII; callers pass ASCII text through without
// calling the converter.
bool IsAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// Conversion comes before the separator swap because in code page 932 a 0x5C byte can be the
// second byte of a double-byte character, while in UTF-8 every byte of a multi-byte sequence is at
// or above 0x80, so only real separators are turned into '/'.
std::string ToNativeBytes(std::string_view path) {
    std::string s = NativeText(path);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

// lstat, so a dangling link counts as existing and NativePath does not go looking for another name
// in its place.
bool Exists(const std::string& native) {
    struct stat st;
    return lstat(native.c_str(), &st) == 0;
}

// Folds only A to Z, by adding 32; bytes above 0x7F must match exactly. So "Data" matches "DATA",
// but non-ASCII names match only byte for byte. Lengths are compared first.
bool EqualsNoCase(const char* a, const std::string& b) {
    std::size_t n = std::strlen(a);
    if (n != b.size()) return false;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// Finds a name in a folder regardless of ASCII case.
bool FindNoCase(const std::string& folder, const std::string& name, std::string& found) {
    // An empty folder means the current one. When several entries differ only in case, the first
    // one readdir returns wins.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    bool ok = false;
    while (dirent* e = readdir(dir)) {
        if (EqualsNoCase(e->d_name, name)) {
            found = e->d_name;
            ok = true;
            break;
        }
    }
    closedir(dir);
    return ok;
}

// `on` is read without the mutex as a fast path. `folder` always ends in '/' so that a prefix test
// matches whole components only.
struct WriteFault {
    std::mutex mutex;
    std::atomic<bool> on{false};
    std::string folder;  // absolute, ending in '/'
    int error = ENOSPC;
};

WriteFault& Fault() {
    static WriteFault fault;
    return fault;
}

// A relative path gets the working folder in front of it, e.g. cwd "/home/u" and "a/b" give
// "/home/u/a/b". "." gives the folder itself with a trailing '/'. ".." components are not
// collapsed. If getcwd fails, the path comes back unchanged.
std::string Absolute(const std::string& native) {
    if (!native.empty() && native[0] == '/') return native;
    char buf[4096];
    if (!getcwd(buf, sizeof buf)) return native;
    std::string out(buf);
    if (out.back() != '/') out += '/';
    return native == "." ? out : out + native;
}

}  // namespace

// The folder goes through NativePath so it is resolved the same way as the paths tested later. The
// trailing '/' keeps "/x/out" from also covering "/x/output". An empty folder turns the seam off.
void SetWriteFault(std::string_view folder, int error) {
    WriteFault& f = Fault();
    std::lock_guard<std::mutex> hold(f.mutex);
    if (folder.empty()) {
        f.on = false;
        f.folder.clear();
        return;
    }
    f.folder = Absolute(NativePath(folder));
    if (f.folder.back() != '/') f.folder += '/';
    f.error = error;
    f.on = true;
}

// Without a fault set, only one atomic load is paid. The tested path also gets a trailing '/', so
// the fault folder itself matches: "/x/out" becomes "/x/out/", which equals the prefix. errno is
// set so that callers can report the failure as a real one.
bool WriteFaultAt(const std::string& native) {
    WriteFault& f = Fault();
    if (!f.on.load()) return false;
    std::lock_guard<std::mutex> hold(f.mutex);
    std::string path = Absolute(native);
    if (path.back() != '/') path += '/';
    if (path.compare(0, f.folder.size(), f.folder) != 0) return false;
    errno = f.error;
    return true;
}

// A path that exists as converted is returned at once, with no folder scans.
std::string NativePath(std::string_view path) {
    std::string native = ToNativeBytes(path);
    if (native.empty() || Exists(native)) return native;

    std::string out;
    std::size_t pos = 0;
    // An absolute path keeps its root, and the walk starts after it.
    if (native[0] == '/') {
        out = "/";
        pos = 1;
    }
    // Once one component is not found, later ones are kept as given, since their folder cannot be
    // listed.
    bool resolving = true;
    // The "<=" lets the text after the last '/' be handled. Empty components are skipped, so
    // "a//b" becomes "a/b".
    while (pos <= native.size()) {
        std::size_t next = native.find('/', pos);
        if (next == std::string::npos) next = native.size();
        std::string comp = native.substr(pos, next - pos);
        if (!comp.empty()) {
            std::string base = out;
            std::string candidate = base.empty() ? comp : (base.back() == '/' ? base + comp : base + "/" + comp);
            // "." and ".." are kept as they are. Example: "Data\Img.PNG" with "data/img.png" on
            // disk becomes "Data/Img.PNG". "Data" is missing, so "data" is found; "data/Img.PNG"
            // is missing, so "img.png" is found.
            if (resolving && !Exists(candidate) && comp != "." && comp != "..") {
                std::string found;
                std::string folder = base.empty() ? "." : base;
                if (FindNoCase(folder, comp, found))
                    candidate = base.empty() ? found : (base.back() == '/' ? base + found : base + "/" + found);
                else
                    resolving = false;
            }
            out = candidate;
        }
        if (next == native.size()) {
            // A trailing '/' in the input survives the rebuild.
            if (!native.empty() && native.back() == '/' && out.back() != '/') out += '/';
            break;
        }
        pos = next + 1;
    }
    return out;
}

// ASCII text is taken unchanged. Other text must survive UTF-8 to code page 932 and back byte for
// byte. On failure `program` is left untouched.
bool ProgramPath(std::string_view native, std::string* program) {
    if (IsAscii(native)) {
        program->assign(native);
        return true;
    }
    std::string converted = Utf8ToCp932(native);
    // Only a path that comes back whole names the same file again.
    if (Cp932ToUtf8(converted) != native) return false;
    *program = std::move(converted);
    return true;
}

// Only the characters are converted; separators and case stay as given.
std::string NativeText(std::string_view path) { return IsAscii(path) ? std::string(path) : Cp932ToUtf8(path); }

// Any mode not starting with 'r', or one containing '+', writes, and only such opens are checked
// against the seam.
std::FILE* OpenFile(std::string_view path, const char* mode) {
    if (path.empty()) return nullptr;
    std::string native = NativePath(path);
    if (mode && (mode[0] != 'r' || std::strchr(mode, '+')) && WriteFaultAt(native)) return nullptr;
    return std::fopen(native.c_str(), mode);
}

// Uses lstat through Exists, so a link counts even when its target is gone.
bool FileExists(std::string_view path) { return !path.empty() && Exists(NativePath(path)); }

bool IsRegularFile(std::string_view path) {
    struct stat st;
    return !path.empty() && stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(std::string_view path) {
    struct stat st;
    return !path.empty() && stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsSymlink(std::string_view path) {
    struct stat st;
    return !path.empty() && lstat(NativePath(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The seam is only consulted when the path is missing, so an existing folder still reports true.
// If mkdir fails, for instance because the folder already exists, the result is whether a folder
// is there now. Mode 0777 is narrowed by the umask.
bool MakeDirectory(std::string_view path) {
    if (path.empty()) return false;
    std::string native = NativePath(path);
    if (!Exists(native) && WriteFaultAt(native)) return false;
    if (mkdir(native.c_str(), 0777) == 0) return true;
    return IsDirectory(path);
}

// Not checked against the seam, so removals still work while a fault is set.
bool RemoveFile(std::string_view path) { return !path.empty() && unlink(NativePath(path).c_str()) == 0; }

bool RemoveDirectory(std::string_view path) { return !path.empty() && rmdir(NativePath(path).c_str()) == 0; }

// Both ends are checked, so a rename into or out of the fault folder fails.
bool RenamePath(std::string_view from, std::string_view to) {
    std::string nativeFrom = NativePath(from), nativeTo = NativePath(to);
    if (WriteFaultAt(nativeFrom) || WriteFaultAt(nativeTo)) return false;
    return std::rename(nativeFrom.c_str(), nativeTo.c_str()) == 0;
}

// `names` is cleared first, so on failure it is empty. Non-ASCII entries are converted to code
// page 932.
bool ListDirectory(std::string_view folder, std::vector<std::string>& names) {
    names.clear();
    std::string native = folder.empty() ? std::string(".") : NativePath(folder);
    DIR* dir = opendir(native.c_str());
    if (!dir) return false;
    while (dirent* e = readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        std::string_view name(e->d_name);
        names.push_back(IsAscii(name) ? std::string(name) : Utf8ToCp932(name));
    }
    closedir(dir);
    return true;
}

bool ReadWholeFile(std::string_view path, std::vector<std::uint8_t>& out) {
    out.clear();
    // A folder opens as a stream but has no contents to read.
    if (IsDirectory(path)) return false;
    std::FILE* f = OpenFile(path, "rb");
    if (!f) return false;
    bool ok = true;
    // One read of the size the file has now; the loop takes whatever follows.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        // If fseek fails, or ftell gives 0 or -1, nothing is preallocated and the loop below reads
        // everything. The resize after fread trims to what was actually read.
        long size = std::ftell(f);
        std::rewind(f);
        if (size > 0) {
            out.resize(static_cast<std::size_t>(size));
            out.resize(std::fread(out.data(), 1, out.size(), f));
        }
    }
    std::uint8_t buf[65536];
    // A read shorter than the buffer ends the loop, and ferror tells a read error from end of
    // file. Example: for a 100000-byte file, the first read takes it all, then the loop reads 0
    // bytes and stops.
    for (;;) {
        std::size_t n = std::fread(buf, 1, sizeof buf, f);
        out.insert(out.end(), buf, buf + n);
        if (n < sizeof buf) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    return ok;
}

bool WriteFileAtomic(std::string_view path, const void* data, std::size_t size) {
    if (path.empty()) return false;
    static std::atomic<unsigned> counter{0};
    std::string target = NativePath(path);
    // The pid and a per-process counter give every writer its own temp file, e.g.
    // "save.dat.tmp1234_0", so threads and processes writing the same target do not share one.
    std::string temp = target + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    // O_TRUNC empties any temp file left from an earlier run with the same name.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const char* p = static_cast<const char*>(data);
    std::size_t left = size;
    bool ok = true;
    // The seam lets half the bytes through, then the disk is full.
    const bool faulted = WriteFaultAt(target);
    if (faulted) left = size / 2;
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0) {
            // A write interrupted by a signal is retried; any other error stops the copy.
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (faulted) ok = false;
    // fsync before rename, so the data is on disk before the new file takes the target's name.
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) ok = false;
    // On any failure the temp file is unlinked and the target is never renamed over.
    if (!ok) unlink(temp.c_str());
    return ok;
}

std::string CurrentFolder() {
    std::string folder;
    // Empty both when getcwd fails and when code page 932 cannot hold the path.
    return ProgramPath(CurrentNativeFolder(), &folder) ? folder : std::string();
}

std::string CurrentNativeFolder() {
    char buf[4096];
    // A path longer than the 4096-byte buffer makes getcwd fail, and the result is empty.
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

}  // namespace platform
