/*
 * Reads and writes data files through one DataFile object per open file. A read file is loaded
 * whole into memory, and the version is read first by StartReading. A written file collects its
 * bytes, the version first, and reaches disk only in CloseDataFile. The functions share
 * FileVersion, FileTooNew and a thread reservation that stops a second thread from opening data
 * files.
 */
#include "engine/core/data_file.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "engine/core/log.h"
#include "platform/sys/files.h"
#include "platform/thread/thread.h"

std::uint32_t DataVersion = kCurrentDataVersion;
std::uint32_t FileVersion = 0;
int FileTooNew = 0;
int StripCROnRead = 0;

namespace {

// The id of the only thread that may open data files; 0 means no reservation.
std::atomic<DWORD> g_reservedFor{0};

// True when the calling thread may open a data file now.
bool MayOpenDataFile(const std::string& name) {
    DWORD owner = g_reservedFor.load();
    if (owner == 0 || owner == GetCurrentThreadId()) return true;
    EcLogF("data file %s refused: another file is being read", name.c_str());
    return false;
}

}  // namespace

void ReserveDataFiles(DWORD threadId) { g_reservedFor.store(threadId); }

bool DataFile::ReadBytes(void* dst, std::size_t n) {
    if (n == 0) return true;
    // Comparing n with the bytes left, not pos_ + n with the size, cannot overflow. For example,
    // size 10, pos 8 and n 4 fail, since 4 > 2.
    if (damaged_ || writing_ || n > in_.Size() - pos_) {
        // A failed read gives zeros and moves to the end, so Remaining is 0 from now on.
        std::memset(dst, 0, n);
        damaged_ = true;
        pos_ = in_.Size();
        return false;
    }
    std::memcpy(dst, in_.Data() + pos_, n);
    pos_ += n;
    return true;
}

std::int32_t DataFile::ReadCount(std::size_t minBytes) {
    std::int32_t n = ReadInt32();
    if (damaged_) return 0;
    // The product is taken in 64 bits so that a huge count cannot wrap. For example, 1000 elements
    // of at least 8 bytes with 100 bytes left are refused. minBytes 0 checks only the sign.
    if (n < 0 || (minBytes > 0 && static_cast<std::uint64_t>(n) * minBytes > Remaining())) {
        damaged_ = true;
        pos_ = in_.Size();
        return 0;
    }
    return n;
}

void DataFile::SkipPastEnd() {
    damaged_ = true;
    pos_ = in_.Size();
}

void DataFile::RepeatBytes(std::size_t from, std::size_t n) {
    // The source range must lie inside what is written already. For example, with 10 bytes
    // written, from 4 and n 3 append bytes 4 to 6, giving 13 bytes.
    if (!writing_ || n == 0 || from > data_.size() || n > data_.size() - from) return;
    std::size_t end = data_.size();
    data_.resize(end + n);
    // The pointer is taken after resize, so the copy uses the buffer as it is after any
    // reallocation.
    std::memcpy(data_.data() + end, data_.data() + from, n);
}

void DataFile::WriteBytes(const void* src, std::size_t n) {
    if (!writing_ || n == 0) return;
    const auto* p = static_cast<const std::uint8_t*>(src);
    data_.insert(data_.end(), p, p + n);
}

void DataFile::SwapElements(void* data, std::size_t count, std::size_t size) {
    auto* p = static_cast<std::uint8_t*>(data);
    // Reverses the bytes of each element in place; FromLittle calls it only on a big-endian host.
    for (std::size_t i = 0; i < count; ++i, p += size) std::reverse(p, p + size);
}

static DataFile* StartReading(DataFile* file);

DataFile* OpenDataFile(const char* path) {
    std::string name = (path && *path) ? path : "err";
    // The reservation is checked before anything is loaded.
    if (!MayOpenDataFile(name)) return nullptr;
    auto* file = new DataFile;
    if (!file->in_.Load(name)) {
        delete file;
        return nullptr;
    }
    file->path_ = name;
    return StartReading(file);
}

DataFile* OpenDataFileFromMemory(std::vector<std::uint8_t> bytes, const char* name) {
    if (!MayOpenDataFile(name ? name : "")) return nullptr;
    auto* file = new DataFile;
    file->in_.Assign(std::move(bytes));
    file->path_ = name ? name : "";
    return StartReading(file);
}

// Reads the version; a newer file is refused.
static DataFile* StartReading(DataFile* file) {
    // A file shorter than 4 bytes reads version 0 and is damaged; it is still returned, so loaders
    // must check Damaged.
    FileVersion = file->ReadValue<std::uint32_t>();
    if (FileVersion > DataVersion) {
        FileTooNew = 1;
        // The file is deleted here, so the caller only sees null.
        delete file;
        return nullptr;
    }
    // FileTooNew changes only after a version was read; a file that fails to load leaves it as it
    // was.
    FileTooNew = 0;
    return file;
}

DataFile* CreateDataFile(const char* path) {
    if (StopFlag.load() || !path || !*path) return nullptr;
    // The folder must exist and take files; the bytes go to disk at close.
    std::string native = platform::NativePath(path);
    std::size_t slash = native.rfind('/');
    // For example, "a/b.dat" checks "a", "/x.dat" checks "/", and "x.dat" checks the current
    // folder.
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : native.substr(0, slash));
    if (access(folder.c_str(), W_OK) != 0) return nullptr;
    if (platform::IsDirectory(path)) return nullptr;
    auto* file = new DataFile;
    file->writing_ = true;
    file->path_ = path;
    // Every written file starts with the version, so OpenDataFile can read it back first.
    file->WriteValue<std::uint32_t>(DataVersion);
    return file;
}

bool CloseDataFile(DataFile* file) {
    if (!file) return false;
    bool ok = true;
    // A file being read has nothing to put in place and closes with true.
    if (file->writing_) {
        // A stop raised while the file was written keeps the old file.
        ok = !StopFlag.load() && platform::WriteFileAtomic(file->path_, file->data_.data(), file->data_.size());
    }
    delete file;
    return ok;
}

void SetDataVersion(std::uint32_t version, int stripCR) {
    DataVersion = version;
    StripCROnRead = stripCR;
    // A new version clears FileTooNew, since the last refusal was measured against the old one.
    FileTooNew = 0;
}
