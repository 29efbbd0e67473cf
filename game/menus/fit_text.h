#pragma once
// The fitting label lives with the UI layer now; menu files still in flight include it here.
#include "game/ui/fit_text.h"
