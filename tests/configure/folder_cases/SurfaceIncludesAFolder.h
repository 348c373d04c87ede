// The public surface includes no folder.
#include "engine/time/Clock.h"
