#include "input/stream_programs.h"

namespace kelvane::cli {

int32_t ProgramOfPid(const Catalogue& catalogue, uint16_t pid) {
    int32_t found = -1;
    for (size_t p = 0; p < catalogue.programs.size(); ++p) {
        for (const StreamRecord& stream : catalogue.programs[p].streams) {
            if (stream.pid == pid) found = static_cast<int32_t>(p);
        }
    }
    return found;
}

VideoFormat ProgramVideo(const Catalogue& catalogue, int32_t program) {
    if (program < 0 || static_cast<size_t>(program) >= catalogue.programs.size()) return {};
    for (const StreamRecord& stream : catalogue.programs[static_cast<size_t>(program)].streams) {
        if (stream.video && stream.video->width > 0 && stream.video->height > 0)
            return {stream.video->width, stream.video->height, stream.video->framePeriodNum,
                    stream.video->framePeriodDen};
    }
    return {};
}

}  // namespace kelvane::cli
