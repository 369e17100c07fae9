/*
 * Switches its own object off while ads are off, with hidden_ recording that so the availability
 * handler can switch it back on.
 */
#include "game/ads/video_offer.h"

#include "engine/core/scene.h"
#include "engine/sdk/ads.h"

namespace game {

void VideoOffer::Describe(sv::TypeBuilder<VideoOffer>&) {}

void VideoOffer::Awake() {
  sv::AdSdk* sdk = scene().Get<sv::AdSdk>();
  if (!sdk) return;
  // Heard while the button is switched off too.
  sdk->OnAvailabilityChanged.Subscribe(*this, [this](bool on) {
    if (!on) {
      // An object already inactive is not marked here, so ads returning won't reveal it on this
      // account.
      if (gameObject().activeSelf()) {
        hidden_ = true;
        gameObject().SetActive(false);
      }
    } else if (hidden_) {
      hidden_ = false;
      gameObject().SetActive(true);
    }
  });
}

void VideoOffer::OnEnable() {
  sv::AdSdk* sdk = scene().Get<sv::AdSdk>();
  // Covers a button activated while ads are already off, with no availability change to react to.
  if (sdk && sdk->turnedOff()) {
    hidden_ = true;
    gameObject().SetActive(false);
  }
}

}  // namespace game
