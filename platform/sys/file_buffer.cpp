#include "platform/sys/file_buffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/sys/files.h"

namespace platform {
namespace {

// Below this a plain buffer is cheaper than a mapping.
constexpr std::size_t kMapThreshold = 1 << 20;

// A writable anonymous mapping of at least `size` bytes on a 2 MiB boundary,
// asked to be backed by huge pages (a large file's buffer then costs a few
// page faults, not one per 4 KiB). Null when nothing could be mapped.
void* MapLargeBuffer(std::size_t size, std::size_t& mapped) {
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t length = (size + page - 1) / page * page;
    const std::size_t span = length + kHuge;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto base = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = (base + kHuge - 1) & ~static_cast<std::uintptr_t>(kHuge - 1);
    const std::size_t head = start - base, tail = span - head - length;
    if (head) munmap(raw, head);
    if (tail) munmap(reinterpret_cast<void*>(start + length), tail);
    void* map = reinterpret_cast<void*>(start);
    // Only advice: without huge pages the buffer fills page by page.
    madvise(map, length, MADV_HUGEPAGE);
    mapped = length;
    return map;
}

// The buffer of the small file this thread read last, kept for the next one.
// Once the thread's spare went, buffers are freed as they come back.
struct SpareBuffer {
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
    ~SpareBuffer();
};
thread_local bool SpareGone = false;

SpareBuffer::~SpareBuffer() {
    delete[] data;
    data = nullptr;
    SpareGone = true;
}

SpareBuffer* Spare() {
    if (SpareGone) return nullptr;
    thread_local SpareBuffer spare;
    return &spare;
}

// A buffer of at least `size` bytes, its contents undefined.
std::uint8_t* TakeBuffer(std::size_t size, std::size_t& got) {
    SpareBuffer* spare = Spare();
    if (spare && spare->data && spare->size >= size) {
        std::uint8_t* data = spare->data;
        got = spare->size;
        spare->data = nullptr;
        spare->size = 0;
        return data;
    }
    got = std::max<std::size_t>(size, 4096);
    return new std::uint8_t[got];
}

void GiveBuffer(std::uint8_t* data, std::size_t size) {
    SpareBuffer* spare = Spare();
    if (spare && size <= kMapThreshold && size > spare->size) {
        delete[] spare->data;
        spare->data = data;
        spare->size = size;
        return;
    }
    delete[] data;
}

}  // namespace

bool LargeMemory::Allocate(std::size_t size) {
    Release();
    if (size == 0) return false;
    std::size_t mapped = 0;
    void* map = MapLargeBuffer(size, mapped);
    if (!map) return false;
    map_ = map;
    mapSize_ = mapped;
    size_ = size;
    return true;
}

void LargeMemory::Release() {
    if (map_) munmap(map_, mapSize_);
    map_ = nullptr;
    mapSize_ = 0;
    size_ = 0;
}

void FileBuffer::Release() {
    if (map_) munmap(map_, mapSize_);
    if (owned_) GiveBuffer(owned_, ownedSize_);
    owned_ = nullptr;
    ownedSize_ = 0;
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
        // whatever follows (room for one byte more shows the end).
        std::size_t room = 0;
        std::uint8_t* data = TakeBuffer(expected + 1, room);
        std::size_t got = 0;
        bool ok = true;
        for (;;) {
            if (got == room) {
                auto* bigger = new std::uint8_t[room * 2];
                std::memcpy(bigger, data, got);
                delete[] data;
                data = bigger;
                room *= 2;
            }
            ssize_t n = read(fd, data + got, room - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ok = false;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        close(fd);
        owned_ = data;
        ownedSize_ = room;
        if (!ok) {
            Release();
            return false;
        }
        data_ = data;
        size_ = got;
        return true;
    }
    std::size_t mapSize = 0;
    void* map = MapLargeBuffer(expected, mapSize);
    if (!map) {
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
        munmap(map, mapSize);
        return false;
    }
    // A file that shrank meanwhile is taken as far as it was read.
    map_ = map;
    mapSize_ = mapSize;
    data_ = p;
    size_ = got;
    return true;
}

}  // namespace platform
