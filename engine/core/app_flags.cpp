/*
 * Storage for the two start-up flags, both 0 until start-up sets them.
 */
#include "engine/core/app_flags.h"

int TestPlayFlag = 0;
int GamePlayerFlag = 0;
