// Path and file-name helpers. Paths are code page 932 byte strings in which
// both '\' and '/' separate folders; the buffer forms work on 260-byte
// buffers and never write past them.
#pragma once

#include <string>

constexpr int kPathBuffer = 260;

int DeleteFolder(const char* folder);
int ToRelativePath(std::string& path);
int ToRelativePath(char* path);
int ToAbsolutePath(std::string& path);
int ToAbsolutePath(char* path);
void CutFolder(std::string& path);
void CutFolder(char* path);
int ReplaceExt(std::string& target, const std::string& source, const char* ext);
int ReplaceExt(char* target, const char* source, const char* ext);
int CutExt(std::string& path);
int CutExt(char* path);
int GetExt(std::string& target, const std::string& path);
int GetExt(char* target, const char* path);
int MakeNumberedName(std::string& target, const std::string& source, int n);
int MakeNumberedName(char* target, const char* source, int n);
// Finds the newest "<base>_NNN" of source with its extension replaced by ext.
int FindVersionedFile(std::string& target, const std::string& source, const char* ext);
int FindVersionedFile(char* target, const char* source, const char* ext);

// The current folder as a program path. Empty when its path holds characters
// that code page 932 cannot: the user is told which folder, and `why` gets
// the line for the start-up failure.
std::string ProgramFolderOrRefuse(std::string& why);

// Copies a string into a 260-byte buffer, cut to fit.
void CopyToPathBuffer(char* target, const std::string& source);
