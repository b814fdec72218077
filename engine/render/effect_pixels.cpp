#include "engine/render/effect_pixels.h"

BYTE ColorTable[65536];
