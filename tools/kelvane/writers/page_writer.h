// One writer per output format of `kelvane extract`. The pump hands each
// writer every page of the selected DVB subtitle streams twice: when it
// starts to be shown, with its bitmap, and when its end is known; and every
// cue of the selected teletext pages when it ends.
#pragma once

#include "cues/teletext_cues.h"
#include "extraction/page_timeline.h"
#include "extraction/teletext_selection.h"
#include "images/page_image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelvane::cli {

// The program's video as authoring formats name it; 0 when unknown.
struct VideoFormat {
    int32_t width = 0;
    int32_t height = 0;
    uint64_t framePeriodNum = 0;  // frame period = Num / Den in units of 200 ns
    uint64_t framePeriodDen = 1;
};

// What writers know of one selected stream, or of one teletext page.
struct WriterStream {
    uint16_t pid = 0;
    std::string language;
    VideoFormat video;
    bool teletext = false;  // a teletext page, named by teletextPage
    TeletextPageNumber teletextPage;
    std::string name;  // the start of its file names (writers/output_names.h): "rec.fra"
};

struct TextOutput;

struct WriterContext {
    std::string directory;
    std::string stem;  // the recording's, which names its contact sheet and index
    bool overwrite = false;
    std::vector<WriterStream> streams;  // in the order of the pump's stream indices
    // The pages' text, shared by the text formats; set when one is written.
    std::shared_ptr<TextOutput> text = nullptr;
    std::vector<WriterStream> teletextPages;  // in the order of the teletext page indices
    // The CPUs the run may use (-j, else those of the process); above 1,
    // writers may work beside the decoding.
    unsigned cpus = 1;
};

// A page that starts to be shown: its whole bitmap, valid during the call,
// and the visible parts of its regions (page pixels; one box holding every
// visible pixel when the library gives no regions).
struct ShownPage {
    PageBitmap bitmap;
    std::vector<PixelBox> regions;
};

class PageWriter {
public:
    virtual ~PageWriter() = default;
    // A page of stream starts; the writer may name its file in record.file.
    virtual void Started(size_t stream, PageRecord& record, const ShownPage& page) = 0;
    // The page's end (endTicks) is known; pages end in the order they started.
    virtual void Ended(size_t stream, const PageRecord& record) = 0;
    // A cue of teletext page `page` has ended; cues end in their order.
    // Formats of images hold no teletext text and take no cue.
    virtual void CueEnded(size_t /*page*/, const TeletextCue& /*cue*/) {}
    // Every page of every stream has ended.
    virtual void Finish() = 0;
};

}  // namespace kelvane::cli
