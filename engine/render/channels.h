// Channel layouts of pixel formats and the transmit colour as a pixel.
#pragma once

#include <cstdint>

// Shift and maximum of red, green, blue and alpha; a channel's value in a
// pixel p is (p >> shift) & maximum.
struct CHANNELDATA {
    int nRShift = 0, nGShift = 0, nBShift = 0, nAShift = 0;
    int nRMax = 0, nGMax = 0, nBMax = 0, nAMax = 0;
};

// Layout of surfaces (textures, off-screen surfaces) and of the Direct3D
// 16-bit back buffer.
extern CHANNELDATA SurfaceChannels;
extern CHANNELDATA BackChannels;
// The transmit colour in the pixel form of the current depth.
extern std::uint32_t TransmitPixel;
