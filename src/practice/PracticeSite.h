#pragma once
// The practice site: a local HTTPS double of the brokerage's web-trading site.
