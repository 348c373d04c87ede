// Down and within: allowed.
#include "engine/SmbcApi.h"
#include "engine/orders/OrderSubmit.h"
#include "engine/pages/PageSteps.h"
