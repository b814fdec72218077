/*
 * File operations on the open stage. Palette files are saved and loaded, with the old palettes put
 * back when a file is damaged. A stage file's end marker is checked, and a damaged stage is
 * replaced by its work copy. A stage is read on the loading thread, and the result comes back
 * through an atomic flag. Paths stay in CP932 and are converted to UTF-8 only for message boxes.
 */
#include "editor/model/stage_files.h"

#include <atomic>
#include <cstdio>
#include <vector>

#include "engine/core/data_file.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "game/records/project_paths.h"
#include "game/records/record_lists.h"
#include "game/records/stage_loader.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "platform/thread/thread.h"
#include "platform/win/message_box.h"

namespace {

std::string Shown(const std::string& path) { return platform::Cp932ToUtf8(path); }

bool IsSep(char c) { return c == '\\' || c == '/'; }

template <class T>
void StripAll(std::vector<T>& list) {
    for (T& r : list) {
        // Registration comes first so that StripCR can reach the record's strings.
        r.RegisterFields(DataVersion);
        r.StripCR();
    }
}

// The success of the last threaded read, written by the loading thread.
std::atomic<bool> LoadSucceeded{false};

// Puts the file at `from` in the place of `to`. The old `to` stays until the
// new one is complete; on failure both files stay as they were.
bool MoveOver(const std::string& from, const std::string& to) {
    // A rename replaces the target in one step. If it fails, the fallback below copies the bytes
    // instead.
    if (platform::RenamePath(from, to)) return true;
    // Another file system: copy beside the target, then replace it.
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadWholeFile(from, bytes)) return false;
    if (!platform::WriteFileAtomic(to, bytes.data(), bytes.size())) return false;
    // A failure to remove the source is ignored, because the target already holds the new content.
    platform::RemoveFile(from);
    return true;
}

}  // namespace

bool SaveStagePalette(cStageData& stage, const char* path) {
    // A null path becomes an empty string, and CreateDataFile decides what happens with it.
    DataFile* file = CreateDataFile(path ? path : "");
    if (!file) return false;
    WriteRecordVector(stage.m_vPaletteBlock, file);
    WriteRecordVector(stage.m_vPaletteChara, file);
    WriteRecordVector(stage.m_vPaletteItem, file);
    return CloseDataFile(file);
}

bool LoadStagePalette(cStageData& stage, const char* path, int stripCR) {
    DataFile* file = OpenDataFile(path ? path : "");
    if (!file) return false;
    // Entries read in place see the palettes as the file builds them; a
    // damaged file puts the old palettes back.
    std::vector<cEdBlock> oldBlocks = stage.m_vPaletteBlock;
    std::vector<cEdChara> oldCharas = stage.m_vPaletteChara;
    std::vector<cEdItem> oldItems = stage.m_vPaletteItem;
    ReadRecordVector(stage.m_vPaletteBlock, file);
    ReadRecordVector(stage.m_vPaletteChara, file);
    ReadRecordVector(stage.m_vPaletteItem, file);
    // Damage is checked before the file is closed.
    const bool damaged = file->Damaged();
    CloseDataFile(file);
    if (damaged) {
        stage.m_vPaletteBlock = std::move(oldBlocks);
        stage.m_vPaletteChara = std::move(oldCharas);
        stage.m_vPaletteItem = std::move(oldItems);
        return false;
    }
    if (stripCR) {
        StripAll(stage.m_vPaletteBlock);
        StripAll(stage.m_vPaletteChara);
        StripAll(stage.m_vPaletteItem);
    }
    // Inheritance is reapplied for block, character and item cells once the new palettes are in
    // place.
    for (int type = 0; type < 3; ++type) stage.RefreshStageInherit(type);
    return true;
}

std::string StageWorkCopyPath(const std::string& stagePath) {
    std::string full = stagePath;
    ToAbsolutePath(full);
    // The whole path, folders resolved, below "data\work".
    std::vector<std::string> parts;
    std::string part;
    // A ".." part removes the previous part, while "." and empty parts are skipped. For example,
    // "C:\a\.\b\..\s.stg" gives "C:", "a", "s.stg", and the result is the work folder followed by
    // "C:\a\s.stg".
    auto flush = [&] {
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    };
    for (char c : full) {
        if (IsSep(c))
            flush();
        else
            part += c;
    }
    flush();
    std::string out = ProjectPathTable[kPathWork];
    // The first part is appended with no separator, so the work-folder entry must already end with
    // one.
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
    return out;
}

bool CheckAndRecoverFile(const char* path) {
    const std::string stage = path ? path : "";
    std::FILE* fp = platform::OpenFile(stage, "rb");
    // A missing file has nothing to check.
    if (!fp) return true;
    std::uint32_t version = 0;
    std::int32_t marker = 0;
    bool ok = std::fread(&version, 4, 1, fp) == 1;
    version = DataFile::FromLittle(version);
    // Files whose version is newer than DataVersion or older than 174 are not checked here; the
    // reader deals with them.
    if (!ok || version > DataVersion || version < 174) {
        std::fclose(fp);
        return true;
    }
    // The last four bytes, read as little-endian, must equal kStageEndMarker.
    ok = std::fseek(fp, -4, SEEK_END) == 0 && std::fread(&marker, 4, 1, fp) == 1;
    std::fclose(fp);
    if (ok && DataFile::FromLittle(marker) == kStageEndMarker) return true;

    // Without a copy the damaged file stays; reading it fails and says so.
    const std::string copy = StageWorkCopyPath(stage);
    if (!platform::FileExists(copy)) return true;
    // If the move fails, both files stay as they were and the user is told.
    if (!MoveOver(copy, stage)) {
        ErrBoxF("破損ファイル %s の復旧に失敗しました！", Shown(stage).c_str());
        return true;
    }
    std::string text = "破損ファイル " + Shown(stage) + " を復旧しました！\n※ただし、前回の更新内容が保存されていない可能性があります…";
    MesBox(text.c_str(), "ファイルの復旧", MB_OK);
    return true;
}

bool LoadStageFileThreaded(const char* path, int findNewest, const std::function<void()>& beforeFailureBox) {
    std::string chosen = path ? path : "";
    if (findNewest) {
        std::string found;
        // When no versioned file exists, the function returns before the stage is touched.
        if (!FindVersionedFile(found, chosen, FileExtTable[kExtStage])) return false;
        chosen = found;
    }
    // Recovery runs before the read so that the read sees the restored file. It always returns
    // true.
    CheckAndRecoverFile(chosen.c_str());

    CurrentStage.m_strPath = chosen;
    // Cleared first so that a success left from an earlier read cannot be seen.
    LoadSucceeded.store(false);
    // Messages that arrive meanwhile are handled once the stage is still.
    bool quit = false;
    // The lambda captures the path by value and reports success only through the atomic flag.
    if (!ReadOnLoadThread([chosen] { LoadSucceeded.store(CurrentStage.Load(chosen.c_str()) != 0); }, true, quit))
        return false;
    // A quit seen while waiting ends the load with false and shows no failure message.
    if (quit) return false;
    if (!LoadSucceeded.load()) {
        if (beforeFailureBox) beforeFailureBox();
        ErrBoxF("ステージファイル %s の読み込みに失敗しました！", Shown(chosen).c_str());
        return false;
    }
    return true;
}

// For "abcdef": start -2 with length 4 gives length 2 from 0, so "ab". Start 10 gives "", and
// length -1 gives the rest from start.
std::string StrMid(const std::string& text, int start, int length) {
    if (start < 0) {
        // A negative length is left as is, so it still means "to the end".
        if (length >= 0) length = std::max(0, length + start);
        start = 0;
    }
    if (static_cast<std::size_t>(start) >= text.size() || length == 0) return std::string();
    if (length < 0) return text.substr(static_cast<std::size_t>(start));
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
}
