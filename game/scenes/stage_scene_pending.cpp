// Operations of the stage scene that are not built yet; each line goes when
// its operation is built.
#include "game/scenes/stage_scene.h"
