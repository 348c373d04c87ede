#include "practice/PracticeSite.h"
