// Compiles: what the practice site links, it can include.
#include "practice/PracticeSite.h"
#include "site/PageModel.h"
