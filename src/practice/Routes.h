#pragma once
// The handlers of the practice site, on an httplib server.
#include <httplib.h>

#include "practice/SiteCore.h"

namespace practice {

// The brokerage's pages, each subject to the faults set for its path.
void AddPageRoutes(httplib::Server& server, SiteCore& core);

// The style sheets, scripts and images of heavy pages, each after its delay.
void AddAssetRoutes(httplib::Server& server);

// The JSON control API under /__practice/.
void AddControlRoutes(httplib::Server& server, SiteCore& core);

}  // namespace practice
