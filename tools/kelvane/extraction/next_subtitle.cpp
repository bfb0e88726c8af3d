/*
 * Makes one GetNextSubtitle call that writes straight into a fresh NextSubtitle, so fields the
 * call leaves alone keep their defaults.
 */
#include "extraction/next_subtitle.h"

namespace kelvane::cli {

NextSubtitle ReadNextSubtitle(IKelvane& extractor) {
    NextSubtitle next;
    next.result = extractor.GetNextSubtitle(&next.pid, nullptr, nullptr, &next.timeMs, &next.pageTimeOut,
                                            &next.pageCleared, &next.bitmap, &next.width, &next.height, &next.progress);
    return next;
}

}  // namespace kelvane::cli
