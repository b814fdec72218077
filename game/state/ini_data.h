// The "System.ini" choices live with the records, shared with the editor.
#pragma once

#include "game/records/ini_data.h"
