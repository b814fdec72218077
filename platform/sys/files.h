// The one place where project files meet the file system.
//
// Paths inside the programs are code page 932 byte strings with '\' or '/'
// as separators, as stored in project files. Here they become native UTF-8
// paths with '/', and a component whose exact case is missing is found
// case-insensitively, so projects made on a case-insensitive file system load.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The native path for a program path, resolved case-insensitively where the
// exact name is missing. Components that do not exist are kept as given.
std::string NativePath(std::string_view path);

// A native path, or a text that names one (an argument, an environment
// variable, a dialog's answer), as a program path: its characters in code
// page 932, its separators as they are. False, with `program` left as it
// was, when code page 932 cannot hold one of its characters (Hangul, an
// emoji, bytes that are no UTF-8): such a path is never guessed at.
bool ProgramPath(std::string_view native, std::string* program);

// A program path as native text, for what lies outside the programs (another
// program's arguments, a message): its characters in UTF-8, its separators
// and the case of its names as they are. Nothing is looked up.
std::string NativeText(std::string_view path);

// fopen on the native path.
std::FILE* OpenFile(std::string_view path, const char* mode);

bool FileExists(std::string_view path);        // a file or a folder
bool IsRegularFile(std::string_view path);     // a file, not a folder, links followed
bool IsDirectory(std::string_view path);
bool IsSymlink(std::string_view path);
bool MakeDirectory(std::string_view path);     // one level; true when it exists afterwards
bool RemoveFile(std::string_view path);
bool RemoveDirectory(std::string_view path);   // an empty folder
bool RenamePath(std::string_view from, std::string_view to);

// Names in a folder (without "." and ".."), as program paths (UTF-8 names
// converted back to code page 932).
bool ListDirectory(std::string_view folder, std::vector<std::string>& names);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(std::string_view path, std::vector<std::uint8_t>& out);

// Writes a file so that the old one is never left half-written: the bytes go
// to a file beside it, which then replaces it. False on any error, and the old
// file stays as it was.
bool WriteFileAtomic(std::string_view path, const void* data, std::size_t size);

// The current folder as a program path; empty when it cannot be read or when
// code page 932 cannot hold its path (CurrentNativeFolder names it then).
std::string CurrentFolder();
// The current folder as a native path; empty when it cannot be read.
std::string CurrentNativeFolder();

// Test seam, off unless a test sets it: while a folder is set, every change
// to a file under it fails as on a full or failing disk (errno `error`):
// atomic writes fail after half the bytes, and so do renames to or from it,
// new folders, folder copies into it and files opened there for writing.
// Removing files still works. An empty folder lifts it.
void SetWriteFault(std::string_view folder, int error = ENOSPC);
// True, with errno set, when the seam refuses a change of the native path.
bool WriteFaultAt(const std::string& native);

}  // namespace platform
