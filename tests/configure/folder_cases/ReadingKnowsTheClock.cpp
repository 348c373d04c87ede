// The rules that read a page's words know no clock.
#include "engine/time/Clock.h"
