// The whole content of a file held in memory for reading. A large file is read
// into memory mapped for it in one piece, so its pages are not faulted in one
// at a time; a small one into a buffer that the thread's next small file
// reads into again (files are read one after another by the dozen).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A block of memory in one mapping of its own, asked to be backed by huge
// pages where the system has them: a large table then costs a few page
// faults and TLB entries, not one for each 4 KiB. Fresh memory reads as zero.
class LargeMemory {
public:
    LargeMemory() = default;
    LargeMemory(const LargeMemory&) = delete;
    LargeMemory& operator=(const LargeMemory&) = delete;
    ~LargeMemory() { Release(); }

    // Replaces the block with a fresh one of at least `size` bytes; false
    // (and no block) when nothing could be mapped.
    bool Allocate(std::size_t size);
    void Release();
    void Swap(LargeMemory& other) noexcept {
        std::swap(map_, other.map_);
        std::swap(mapSize_, other.mapSize_);
        std::swap(size_, other.size_);
    }
    void* Data() const { return map_; }
    std::size_t Size() const { return size_; }

private:
    void* map_ = nullptr;
    std::size_t mapSize_ = 0;
    std::size_t size_ = 0;
};

class FileBuffer {
public:
    FileBuffer() = default;
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;
    ~FileBuffer() { Release(); }

    // False when the file cannot be opened or read.
    bool Load(std::string_view path);
    void Assign(std::vector<std::uint8_t> bytes);
    const std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    void Release();

    std::vector<std::uint8_t> bytes_;
    std::uint8_t* owned_ = nullptr;  // a small file's buffer
    std::size_t ownedSize_ = 0;
    void* map_ = nullptr;
    std::size_t mapSize_ = 0;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace platform
