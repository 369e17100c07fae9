/*
 * Builds the parameter map for a placement's ad events and sends it through the scene's analytics
 * service, if there is one.
 */
#include "game/ads/ad_report.h"

#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace game {

sv::AnalyticsParams AdEventParams(const char* adType, const char* placement) {
  return {{"ad_type", std::string(adType)},
          {"placement", std::string(placement)},
          {"result", std::string("success")},
          {"connection", std::string("true")}};
}

void ReportAdEvent(const sv::Component& reporter, sv::AnalyticsParams& params, const char* event,
                   const char* result, const char* connection) {
  // The caller's map is changed even when no analytics service exists, so both values last until
  // its next report.
  params["result"] = std::string(result);
  params["connection"] = std::string(connection);
  if (auto* analytics = reporter.scene().Get<sv::Analytics>())
    analytics->ReportEvent(event, params);
}

}  // namespace game
