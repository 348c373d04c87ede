// Reaches up: the pages must not know the start.
#include "engine/start/StartModes.h"
