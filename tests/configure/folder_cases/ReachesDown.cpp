// Down and within: allowed.
#include "engine/orders/OrderSubmit.h"
#include "engine/pages/PageSteps.h"
#include "engine/SmbcApi.h"
