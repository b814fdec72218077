// A check of the Vorbis setup headers of a file before libvorbis decodes it.
// libvorbis 1.3.7 goes on decoding after a codebook whose code lengths do not
// form a complete prefix code failed to build, and then divides by zero
// (SIGFPE) in its residue decoding; such files are refused here instead.
#pragma once

#include <cstdio>

namespace platform {

// Whether every codebook of every Vorbis stream in the file is sound. The
// file is read from its start and left rewound. A file whose setup header is
// cut short or not Vorbis at all is not sound.
bool VorbisCodebooksSound(std::FILE* file);

// The same check on the bytes of one setup header packet.
bool VorbisSetupCodebooksSound(const unsigned char* packet, long bytes);

}  // namespace platform
