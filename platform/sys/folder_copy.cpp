/*
 * Copies a folder tree entry by entry, recording each entry it makes so RemoveCreated can undo a
 * failed copy. CopyFolderTree checks source and target, lists the source with ListDirectory and
 * sorts the names. It then dispatches each entry by its lstat type to CopyLink, a recursive call
 * or CopyFileBytes. `created` holds program paths; RemoveCreated converts each through NativePath
 * again and walks the list newest first, so files go before their folders.
 */
#include "platform/sys/folder_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/sys/files.h"

namespace platform {
namespace {

// A '/' is added only when the folder does not already end in either separator; an empty folder
// gives the bare name.
std::string Join(std::string_view folder, const std::string& name) {
    std::string out(folder);
    if (!out.empty() && out.back() != '/' && out.back() != '\\') out += '/';
    return out + name;
}

// lstat, so a dangling link is not reported missing.
bool Missing(const std::string& native) {
    struct stat st;
    return lstat(native.c_str(), &st) != 0;
}

bool WriteAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool CopyFileBytes(const std::string& from, const std::string& to, std::vector<std::string>& created,
                   const std::string& programPath) {
    // O_NOFOLLOW refuses a link as the source. O_NONBLOCK keeps the open of a FIFO from blocking
    // before fstat rejects anything that is not a regular file.
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (in < 0) return false;
    struct stat st;
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        return false;
    }
    // Checked before the open, which would create the file.
    bool fresh = Missing(to);
    if (WriteFaultAt(to)) {
        close(in);
        return false;
    }
    // O_NOFOLLOW makes the open fail on a link at the target instead of writing through it to the
    // link's target.
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (out < 0) {
        close(in);
        return false;
    }
    // Only files the copy made are recorded, so undoing never deletes a file that was only
    // overwritten.
    if (fresh) created.push_back(programPath);
    bool ok = true;
    char buf[65536];
    for (;;) {
        ssize_t n = read(in, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        if (!WriteAll(out, buf, static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }
    close(in);
    // A failing close counts as a failed copy, since buffered writes may be reported there.
    if (close(out) != 0) ok = false;
    return ok;
}

bool CopyLink(const std::string& from, const std::string& to, std::vector<std::string>& created,
              const std::string& programPath) {
    std::string target(4096, '\0');
    ssize_t n = readlink(from.c_str(), target.data(), target.size());
    // A result that fills the whole buffer may be cut short, so it is treated as a failure.
    if (n < 0 || static_cast<std::size_t>(n) >= target.size()) return false;
    target.resize(static_cast<std::size_t>(n));
    if (!Missing(to)) return false;  // never replace something with a link
    if (WriteFaultAt(to)) return false;
    // The link text is copied as it is, so a relative target resolves from the new location.
    if (symlink(target.c_str(), to.c_str()) != 0) return false;
    created.push_back(programPath);
    return true;
}

}  // namespace

bool CopyFolderTree(std::string_view source, std::string_view target, std::vector<std::string>& created) {
    // The source must be a real folder, not a link to one.
    if (IsSymlink(source) || !IsDirectory(source)) return false;
    std::string nativeTarget = NativePath(target);
    if (Missing(nativeTarget)) {
        if (!MakeDirectory(target)) return false;
        // The target is recorded as the caller wrote it, before any of its contents.
        created.emplace_back(target);
    } else if (IsSymlink(target) || !IsDirectory(target)) {
        return false;
    }
    std::vector<std::string> names;
    if (!ListDirectory(source, names)) return false;
    // Byte order gives a fixed order of copying, and so of `created`.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        std::string from = Join(source, name);
        std::string to = Join(target, name);
        std::string nativeFrom = NativePath(from);
        struct stat st;
        // An entry that vanished after the listing stops the copy.
        if (lstat(nativeFrom.c_str(), &st) != 0) return false;
        bool ok;
        if (S_ISLNK(st.st_mode))
            ok = CopyLink(nativeFrom, NativePath(to), created, to);
        else if (S_ISDIR(st.st_mode))
            ok = CopyFolderTree(from, to, created);
        else
            ok = CopyFileBytes(nativeFrom, NativePath(to), created, to);
        // The first failure ends the copy, and what it made so far stays in `created`.
        if (!ok) return false;
    }
    return true;
}

// Entries that are already gone are skipped, and errors from rmdir and unlink are ignored.
void RemoveCreated(const std::vector<std::string>& created) {
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
        std::string native = NativePath(*it);
        struct stat st;
        if (lstat(native.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            rmdir(native.c_str());  // fails, and keeps the folder, when not empty
        else
            unlink(native.c_str());
    }
}

}  // namespace platform
