#pragma once
// The parameter map each full-screen placement keeps for its ad events: made
// once, and each report overwrites "result" and "connection" in place before
// sending the same map.
#include <string>

#include "engine/sdk/analytics.h"

namespace sv {
class Component;
}

namespace game {

sv::AnalyticsParams AdEventParams(const char* adType, const char* placement);

// "video_ads_available", "video_ads_started" or "video_ads_watch".
void ReportAdEvent(const sv::Component& reporter, sv::AnalyticsParams& params, const char* event,
                   const char* result, const char* connection);

}  // namespace game
