#include "game/scenes/scene.h"

cMenuCursor MenuCursor;
