// Must not compile: the practice site links no engine, so it cannot reach it.
#include "engine/SmbcApi.h"
