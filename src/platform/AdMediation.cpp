/*
 * Names the ad formats and scales a density given for a 1080-wide screen to the real width: 2
 * becomes 4 at 2160, and stays 2 when the width is not positive.
 */
#include "platform/AdMediation.h"

#include "engine/core/World.h"

namespace platform {

const char* ToString(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial:
            return "INTER";
        case AdFormat::Rewarded:
            return "REWARDED";
        case AdFormat::Banner:
            return "BANNER";
        case AdFormat::MRec:
            return "MREC";
    }
    return "";
}

float DesktopScreenDensity(float at1080) {
    const int w = engine::Screen::width();
    return w > 0 ? at1080 * static_cast<float>(w) / 1080.0f : at1080;
}

}  // namespace platform
