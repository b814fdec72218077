/*
 * Field-by-field record comparison built on the save-record registrations. A scoped helper gives
 * each record registrations for the duration of the comparison and releases any it built.
 * CompareRecords then walks the numeric entries by element size and the string entries in
 * registration order. Versioned file lookup is forwarded to the path helpers.
 */
#include "editor/model/record_compare.h"

#include <cstdint>
#include <cstring>

namespace {

// Comparing needs the registrations, which a record may have released (or
// not built yet, as a copy); a record that had none is left without them.
class Registered {
public:
    // Registering modifies the record, hence the const_cast. A record with no field and no string
    // entries is marked so its registrations are released afterwards.
    explicit Registered(const cSaveRecord& r) : record_(const_cast<cSaveRecord&>(r)) {
        released_ = record_.Fields().empty() && record_.Strings().empty();
        record_.RegisterFields(DataVersion);
    }
    ~Registered() {
        // Only registrations this helper built are released; existing ones stay.
        if (released_) record_.ReleaseFields();
    }
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;
    cSaveRecord& operator*() const { return record_; }

private:
    cSaveRecord& record_;
    bool released_ = false;
};

template <class T>
bool ElementsEqual(const void* a, const void* b, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        T x, y;
        // Elements are copied out byte-wise rather than read through a cast pointer, with element
        // i at offset i * sizeof(T).
        std::memcpy(&x, static_cast<const unsigned char*>(a) + i * sizeof(T), sizeof(T));
        std::memcpy(&y, static_cast<const unsigned char*>(b) + i * sizeof(T), sizeof(T));
        if constexpr (std::is_floating_point_v<T>) {
            // Equality here means neither value is less than the other. A NaN on either side
            // therefore counts as equal, and 0.0 equals -0.0.
            if (x < y || x > y) return false;
        } else {
            if (x != y) return false;
        }
    }
    return true;
}

}  // namespace

int CompareRecords(const cSaveRecord& a, const cSaveRecord& b) {
    // Comparing a record with itself returns 1 without building registrations.
    if (&a == &b) return 1;
    Registered ra(a);
    Registered rb(b);
    const std::vector<FieldEntry>& fa = (*ra).Fields();
    const std::vector<FieldEntry>& fb = (*rb).Fields();
    const std::vector<StringEntry>& sa = (*ra).Strings();
    const std::vector<StringEntry>& sb = (*rb).Strings();
    // Differing numbers of numeric or string entries make the records unequal before any value is
    // read.
    if (fa.size() != fb.size() || sa.size() != sb.size()) return 0;
    for (std::size_t i = 0; i < fa.size(); ++i) {
        const FieldEntry& x = fa[i];
        const FieldEntry& y = fb[i];
        if (x.count != y.count || x.size != y.size) return 0;
        bool same = true;
        switch (x.size) {
            case 1: same = ElementsEqual<std::int8_t>(x.address, y.address, x.count); break;
            case 2: same = ElementsEqual<std::int16_t>(x.address, y.address, x.count); break;
            case 4: same = ElementsEqual<std::int32_t>(x.address, y.address, x.count); break;
            case 8: same = ElementsEqual<double>(x.address, y.address, x.count); break;
            // Entries of any other element size are not compared and count as equal.
            default: break;
        }
        if (!same) return 0;
    }
    for (std::size_t i = 0; i < sa.size(); ++i) {
        // A string entry without an address compares as the empty string.
        const char* x = sa[i].address ? sa[i].address->c_str() : "";
        const char* y = sb[i].address ? sb[i].address->c_str() : "";
        if (std::strcmp(x, y) != 0) return 0;
    }
    return 1;
}

bool FindNewestVersion(std::string& found, const char* path, const char* extension) {
    // A null path or extension returns false instead of building a string from null.
    if (!path || !extension) return false;
    return FindVersionedFile(found, std::string(path), extension) != 0;
}
