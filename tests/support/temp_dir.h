// A fresh folder for a test, made the current folder while the test runs.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

// A folder made by mkdtemp under /tmp and entered on construction; the destructor goes back to the
// folder that was current before and removes the made one with all it holds.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X's in place, so the template must be a writable array.
        char tmpl[] = "/tmp/tessaly_test_XXXXXX";
        path_ = mkdtemp(tmpl);
        char buf[4096];
        // Falls back to "/" when getcwd fails, for example on a path longer than the 4096-byte
        // buffer.
        old_ = getcwd(buf, sizeof buf) ? buf : "/";
        // Aborts the whole test program, since relative paths used afterwards would otherwise land
        // in whatever folder was current.
        if (chdir(path_.c_str()) != 0) std::abort();
    }
    ~TempDir() {
        // Leaves the folder before removing it; a failed chdir is ignored because a destructor
        // cannot report it.
        if (chdir(old_.c_str()) != 0) {
        }
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string old_;
};

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty vector.
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Little-endian byte builder for hand-made files.
class Bytes {
public:
    Bytes& I32(std::int32_t v) {
        // Byte i holds bits 8i to 8i+7, so I32(0x01020304) pushes 04 03 02 01 and I32(-1) pushes
        // FF FF FF FF.
        for (int i = 0; i < 4; ++i) data.push_back(static_cast<unsigned char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& I16(std::int16_t v) {
        for (int i = 0; i < 2; ++i) data.push_back(static_cast<unsigned char>((static_cast<std::uint16_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& U8(std::uint8_t v) {
        data.push_back(v);
        return *this;
    }
    Bytes& F64(double d) {
        unsigned char b[8];
        // Copies the double in the host's own byte order, not through the shifts I32 and I16 use.
        std::memcpy(b, &d, 8);
        data.insert(data.end(), b, b + 8);
        return *this;
    }
    // A stored string: length + 1, then the bytes and a NUL unless empty.
    Bytes& Str(const std::string& s) {
        // Str("ab") writes 3 then 'a' 'b' 0; Str("") writes only the length 1.
        I32(static_cast<std::int32_t>(s.size() + 1));
        if (!s.empty()) {
            data.insert(data.end(), s.begin(), s.end());
            data.push_back(0);
        }
        return *this;
    }
    Bytes& Raw(const std::vector<unsigned char>& more) {
        data.insert(data.end(), more.begin(), more.end());
        return *this;
    }
    std::vector<unsigned char> data;
};

}  // namespace testing_support
