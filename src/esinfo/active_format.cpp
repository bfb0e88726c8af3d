#include "esinfo/active_format.h"

namespace kelvane {

void ParseActiveFormat(VideoInfo& video, const uint8_t* data, int32_t m, int32_t end) {
    if (m < 0 || m >= end) return;
    bool flag = (data[m] & 0x40) != 0;
    if (!flag) {
        video.activeFormat = 0;
        return;
    }
    if (m + 1 >= end) return;
    video.activeFormat = data[m + 1] & 0x0F;
}

bool IsDtg1(const uint8_t* data, int32_t at, int32_t end) {
    return at >= 0 && end - at >= 4 && data[at] == 0x44 && data[at + 1] == 0x54 && data[at + 2] == 0x47 &&
           data[at + 3] == 0x31;
}

}  // namespace kelvane
