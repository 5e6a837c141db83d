// The publisher cloud's advert configuration (mini-program channels): any answer gives an error or
// the settings, and the settings drawn from it never break the choice of an interstitial kind.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "publisher/WepControl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLog();
  OshSDK::WepControl::Reset();
  OshSDK::WepControl* control = OshSDK::WepControl::Instance();
  control->analysisWepControlData(std::string(fuzz::text(data, size)));
  const std::string kind = control->getInterstControl();
  FUZZ_CHECK(kind == "inters" || kind == "nativeInters" || kind == "intersVideo" || kind == "incentiveVideo" ||
                 kind == "splashAdvert",
             kind);
  OshSDK::WepControl::Reset();
  return 0;
}
