#pragma once
// The launch settings' writers live with the settings in the hub; the table's callers include
// them from here.
#include "game/core/table_launch_settings.h"
