#include "extract/visible_box.h"

#include "dvbsub/subtitle_decoder.h"

namespace kelvane {

VisibleBox VisibleBoxOf(const SubtitleDecoder& decoder) {
    if (decoder.PageCleared() != 0 || decoder.Pixels() == nullptr) return VisibleBox{0, 0, 0, 0};
    const PixelRect box = decoder.VisibleBox();
    if (box.Empty()) return VisibleBox{0, 0, 0, 0};
    return VisibleBox{box.left, box.top, box.right - box.left, box.bottom - box.top};
}

}  // namespace kelvane
