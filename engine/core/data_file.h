// Data files: a 4-byte little-endian data version, then the records.
//
// A file being read is held in memory and every read is bounded by its end: a
// read past the end gives zero bytes and marks the file damaged, and once
// damaged a file gives nothing more, so a loader can refuse it afterwards. A
// file being written collects its bytes and replaces the file on disk only
// when it is closed and everything went well.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/sys/file_buffer.h"
#include "platform/base/win_types.h"

// The data version this program writes.
extern std::uint32_t DataVersion;
// The version of the file most recently opened by OpenDataFile.
extern std::uint32_t FileVersion;
// 1 after OpenDataFile refused a file for being newer than DataVersion.
extern int FileTooNew;
// While non-zero, strings read from records lose their CR characters.
extern int StripCROnRead;

constexpr std::uint32_t kCurrentDataVersion = 921;

class DataFile {
public:
    // Reading.
    bool ReadBytes(void* dst, std::size_t n);
    template <class T>
    T ReadValue() {
        static_assert(std::is_trivially_copyable_v<T>);
        T v{};
        if (!damaged_ && !writing_ && sizeof v <= in_.Size() - pos_) {
            std::memcpy(&v, in_.Data() + pos_, sizeof v);
            pos_ += sizeof v;
        } else {
            ReadBytes(&v, sizeof v);
        }
        return FromLittle(v);
    }
    std::int32_t ReadInt32() { return ReadValue<std::int32_t>(); }
    // Reads a count of elements that take at least minBytes each. A negative
    // count, or one the rest of the file cannot hold, marks the file damaged
    // and gives 0.
    std::int32_t ReadCount(std::size_t minBytes);
    std::size_t Remaining() const { return damaged_ ? 0 : in_.Size() - pos_; }
    std::size_t Position() const { return pos_; }
    bool Damaged() const { return damaged_; }
    void MarkDamaged() { damaged_ = true; }
    bool AtEnd() const { return Remaining() == 0; }
    // The length of the file being read.
    std::size_t Size() const { return in_.Size(); }
    // Adds to the memory the readers have built from this file, by their own
    // count, and gives the total.
    std::size_t AddBuilt(std::size_t bytes) { return built_ += bytes; }
    // The bytes at the read position, Remaining() of them; they stay valid
    // until the file is closed.
    const std::uint8_t* PositionPointer() const { return in_.Data() + pos_; }
    // Moves past n bytes that the caller has looked at in place.
    void Skip(std::size_t n) {
        if (!damaged_ && !writing_ && n <= in_.Size() - pos_)
            pos_ += n;
        else
            SkipPastEnd();
    }

    // Writing.
    void WriteBytes(const void* src, std::size_t n);
    template <class T>
    void WriteValue(T v) {
        static_assert(std::is_trivially_copyable_v<T>);
        v = FromLittle(v);
        WriteBytes(&v, sizeof v);
    }
    void WriteInt32(std::int32_t v) { WriteValue(v); }
    // Writes again the n bytes written from offset `from` of the file.
    void RepeatBytes(std::size_t from, std::size_t n);

    bool Writing() const { return writing_; }
    const std::string& Path() const { return path_; }
    // The bytes written so far.
    const std::vector<std::uint8_t>& Bytes() const { return data_; }

    // Swaps the bytes of each element on a big-endian host; nothing otherwise.
    static void SwapElements(void* data, std::size_t count, std::size_t size);
    template <class T>
    static T FromLittle(T v) {
        if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) SwapElements(&v, 1, sizeof v);
        return v;
    }

private:
    // A skip the file cannot take: damaged, at the end.
    void SkipPastEnd();

    friend DataFile* OpenDataFile(const char* path);
    friend DataFile* OpenDataFileFromMemory(std::vector<std::uint8_t> bytes, const char* name);
    friend DataFile* CreateDataFile(const char* path);
    friend bool CloseDataFile(DataFile* file);

    platform::FileBuffer in_;          // read
    std::vector<std::uint8_t> data_;  // written
    std::size_t pos_ = 0;
    std::size_t built_ = 0;
    bool damaged_ = false;
    bool writing_ = false;
    std::string path_;
};

// Opens a data file for reading, positioned after its version; null when it
// cannot be opened or is newer than DataVersion (FileTooNew is then 1). An
// empty path tries the file "err".
DataFile* OpenDataFile(const char* path);
// The same over bytes in memory (replays carry records inside other files).
DataFile* OpenDataFileFromMemory(std::vector<std::uint8_t> bytes, const char* name);
// Creates a data file and writes DataVersion; null while StopFlag is set, for
// an empty path, or when the folder cannot take the file.
DataFile* CreateDataFile(const char* path);
// Closes a file; a file being written is put in place now. False when
// writing failed (the old file on disk is then untouched). Null is ignored.
bool CloseDataFile(DataFile* file);
void SetDataVersion(std::uint32_t version, int stripCR);
// While a worker thread reads a data file that another thread waits for, only
// that worker may open data files (FileVersion is program-wide); the others
// are refused as if the file were missing. 0 lifts the reservation.
void ReserveDataFiles(DWORD threadId);
