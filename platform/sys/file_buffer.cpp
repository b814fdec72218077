#include "platform/sys/file_buffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/sys/files.h"

namespace platform {
namespace {

// Below this a plain buffer is cheaper than a mapping.
constexpr std::size_t kMapThreshold = 1 << 20;

}  // namespace

void FileBuffer::Release() {
    if (map_) munmap(map_, mapSize_);
    map_ = nullptr;
    mapSize_ = 0;
    bytes_.clear();
    data_ = nullptr;
    size_ = 0;
}

void FileBuffer::Assign(std::vector<std::uint8_t> bytes) {
    Release();
    bytes_ = std::move(bytes);
    data_ = bytes_.data();
    size_ = bytes_.size();
}

bool FileBuffer::Load(std::string_view path) {
    Release();
    if (path.empty()) return false;
    int fd = open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    const std::size_t expected = static_cast<std::size_t>(st.st_size);
    if (expected < kMapThreshold) {
        // Read from the file already open: the size it has now, then
        // whatever follows.
        std::vector<std::uint8_t> bytes(expected);
        std::size_t got = 0;
        bool ok = true;
        std::uint8_t more[4096];
        for (;;) {
            const bool inPlace = got < bytes.size();
            ssize_t n = inPlace ? read(fd, bytes.data() + got, bytes.size() - got) : read(fd, more, sizeof more);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ok = false;
            if (n <= 0) break;
            if (!inPlace) bytes.insert(bytes.end(), more, more + n);
            got += static_cast<std::size_t>(n);
        }
        close(fd);
        if (!ok) return false;
        bytes.resize(got);
        Assign(std::move(bytes));
        return true;
    }
    void* map = mmap(nullptr, expected, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (map == MAP_FAILED) {
        close(fd);
        return false;
    }
    auto* p = static_cast<std::uint8_t*>(map);
    std::size_t got = 0;
    bool ok = true;
    while (got < expected) {
        ssize_t n = read(fd, p + got, expected - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    if (!ok) {
        munmap(map, expected);
        return false;
    }
    // A file that shrank meanwhile is taken as far as it was read.
    map_ = map;
    mapSize_ = expected;
    data_ = p;
    size_ = got;
    return true;
}

}  // namespace platform
