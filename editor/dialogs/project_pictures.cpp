/*
 * Checks that bitmap paths stay inside the project folder and loads the special character bitmaps,
 * a plain and a mirrored picture per table entry, refusing any path that leaves the folder.
 */
#include "editor/dialogs/project_pictures.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"

bool IsProjectLocalPath(const std::string& path) {
    if (path.empty() || path[0] == '\\' || path[0] == '/') return false;
    if (path.size() >= 2 && path[1] == ':') return false;
    // No step above the start, counted component by component.
    std::size_t start = 0;
    // The <= also visits a trailing empty component; bmp/../x.bmp fails at its .. component.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    // Links inside the project may not lead out of it.
    std::error_code ec;
    // Both sides are resolved through links, and every component of the current folder must begin
    // the resolved path, so a link pointing outside fails.
    const std::filesystem::path root = std::filesystem::canonical(".", ec);
    if (ec) return false;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(platform::NativePath(path), ec);
    if (ec) return false;
    auto r = root.begin();
    auto p = resolved.begin();
    for (; r != root.end(); ++r, ++p)
        if (p == resolved.end() || *p != *r) return false;
    return true;
}

bool LoadCharaBitmaps(cCharaBitmaps& pictures, const std::vector<cEdCharaExcBmp>& table) {
    // Entry i owns pictures 2i (plain) and 2i+1 (mirrored); entry 0 and entries without a file
    // stay empty.
    pictures.Reset(2 * table.size());
    for (std::size_t i = 1; i < table.size(); ++i) {
        const cEdCharaExcBmp& entry = table[i];
        if (entry.m_strFile.empty()) continue;
        // A giant entry of size 3 uses 96-pixel cells, and a size below 1 counts as 1; the
        // mirrored picture is read starting cell pixels to the right.
        const int size = entry.m_nGiant ? std::max(1, static_cast<int>(entry.m_nGiantSize)) : 1;
        const int cell = size * 32;
        const bool local = IsProjectLocalPath(entry.m_strFile);
        for (int mirrored = 0; mirrored < 2; ++mirrored) {
            cMemDC* picture = pictures.At(2 * i + static_cast<std::size_t>(mirrored));
            if (!local || !picture->Load(entry.m_strFile.c_str(), 8, 1, mirrored ? cell : 0, 0, size, cell, cell)) {
                ErrBoxF("%s の読み込みに失敗！", platform::Cp932ToUtf8(entry.m_strFile).c_str());
                // Half of an entry is never drawn.
                pictures.At(2 * i)->Release();
                pictures.At(2 * i + 1)->Release();
                // Loading stops at the first failure; entries loaded before it keep their
                // pictures.
                return false;
            }
        }
    }
    return true;
}
