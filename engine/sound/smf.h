// Standard MIDI files (format 0 or 1) read into one format-0 image: every
// track merged into a single track in time order, each event stored with its
// status byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A variable-length number of 1 to 4 bytes (at most `available`): the count
// read, or 0 when it does not end within 4 bytes or the bytes available.
int ReadVarLen(const std::uint8_t* bytes, std::uint32_t* value, std::size_t available = 4);
// The count written (1 to 4); 0 for values above 0x0FFFFFFF.
int WriteVarLen(std::uint8_t* bytes, std::uint32_t value);

class cSmf {
public:
    // Offset of the first event in the image.
    static constexpr std::size_t kFirstEvent = 22;

    explicit cSmf(const char* fileName);
    virtual ~cSmf() = default;
    cSmf(const cSmf&) = delete;
    cSmf& operator=(const cSmf&) = delete;

    // Reads the whole file and builds the image; on failure there is none.
    void Create(const char* fileName);
    // Builds the image from a file's bytes; false (no image) when refused.
    bool Init(const std::uint8_t* contents, std::size_t size);

    bool HasImage() const { return !image_.empty(); }
    const std::vector<std::uint8_t>& Image() const { return image_; }
    const std::string& FileName() const { return fileName_; }

protected:
    std::string fileName_;
    std::vector<std::uint8_t> image_;
};
