// --format bdn: per stream a folder rec.fra.bdn/ with rec.fra.xml (BDN XML
// 0.93: the video format, frame rate and each event's in and out time codes
// and graphic) and one PNG per event beside it (0001.png, ...), cropped to
// what the page shows. A stream without pages gets neither.
// When the run may use more than one CPU, the images are encoded by threads
// of their own (PngQueue, WorkerThreads()) and written in order while
// decoding goes on; the XML files are written once they all are.
#include "images/contact_sheet.h"
#include "images/png_encoder.h"
#include "output/output_directory.h"
#include "output/output_file.h"
#include "output/spool_file.h"
#include "writers/bdn_timecode.h"
#include "writers/format_writers.h"
#include "writers/ordered_work.h"
#include "writers/output_names.h"
#include "writers/png_queue.h"

namespace kelvane::cli {

namespace {

struct BdnEvent {
    int64_t inTicks = 0;
    int64_t outTicks = 0;
    PixelBox box;
    std::string file;
};

// A stream's events go to a spool as they end; the head, which counts them,
// is written before them at the end.
struct BdnStream {
    WriterStream stream;
    std::string folder;
    int32_t pageHeight = 0;
    BdnEvent shown;  // the event of the page shown
    std::unique_ptr<SpoolFile> events;
    size_t pages = 0;  // pages started
    size_t count = 0;  // events written: pages shown on at least one frame
    int64_t first = 0;
    int64_t last = 0;
};

std::string Attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + HtmlEscape(value) + "\"";
}

std::string EventXml(const BdnEvent& e, int64_t in, int64_t out, const BdnRate& rate) {
    return "    <Event" + Attribute("InTC", TimeCode(in, rate)) + Attribute("OutTC", TimeCode(out, rate)) +
           Attribute("Forced", "False") + ">\n      <Graphic" + Attribute("Width", std::to_string(e.box.width)) +
           Attribute("Height", std::to_string(e.box.height)) + Attribute("X", std::to_string(e.box.x)) +
           Attribute("Y", std::to_string(e.box.y)) + ">" + HtmlEscape(e.file) + "</Graphic>\n    </Event>\n";
}

std::string BdnHead(const BdnStream& s, const BdnRate& rate) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<BDN Version=\"0.93\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
        " xsi:noNamespaceSchemaLocation=\"BD-03-006-0093b BDN File Format.xsd\">\n"
        "  <Description>\n";
    xml += "    <Name" + Attribute("Title", OutputStem(s.stream)) + Attribute("Content", "") + "/>\n";
    xml += "    <Language" + Attribute("Code", s.stream.language.empty() ? "und" : s.stream.language) + "/>\n";
    xml += "    <Format" + Attribute("VideoFormat", VideoFormatName(s.stream.video, s.pageHeight, rate)) +
           Attribute("FrameRate", rate.name) + Attribute("DropFrame", "False") + "/>\n";
    xml += "    <Events" + Attribute("Type", "Graphic") + Attribute("FirstEventInTC", TimeCode(s.first, rate)) +
           Attribute("LastEventOutTC", TimeCode(s.last, rate)) + Attribute("NumberofEvents", std::to_string(s.count)) +
           "/>\n  </Description>\n  <Events>\n";
    return xml;
}

class BdnWriter : public PageWriter {
public:
    explicit BdnWriter(const WriterContext& context)
        : directory_(context.directory),
          overwrite_(context.overwrite),
          queue_(WorkerThreads(context.cpus) > 0 ? std::make_unique<PngQueue>(WorkerThreads(context.cpus)) : nullptr),
          encoder_(queue_ ? nullptr : std::make_unique<PngEncoder>()) {
        for (const WriterStream& stream : context.streams) {
            BdnStream& out = streams_.emplace_back();
            out.stream = stream;
            out.folder = OutputPath(context.directory, OutputFolderName(stream, "bdn"));
            out.events = std::make_unique<SpoolFile>();
        }
    }

    void Started(size_t stream, PageRecord& record, const ShownPage& page) override {
        BdnStream& out = streams_[stream];
        if (out.pages++ == 0) MakeFolder(out.folder);
        BdnEvent event;
        event.inTicks = record.startTicks;
        event.outTicks = record.endTicks;
        event.box = record.box;
        event.file = NumberedImageName(record.number);  // beside the XML
        const std::string path = OutputPath(out.folder, event.file);
        if (queue_)
            queue_->Write(path, page.bitmap, record.box, overwrite_);
        else
            WritePng(*encoder_, path, page.bitmap, record.box, overwrite_);
        out.pageHeight = page.bitmap.height;
        out.shown = event;
    }

    // Events shorter than half a frame show on no frame and are left out.
    void Ended(size_t stream, const PageRecord& record) override {
        BdnStream& out = streams_[stream];
        const BdnRate rate = RateOf(out.stream.video);
        const int64_t in = FrameAt(out.shown.inTicks, rate), end = FrameAt(record.endTicks, rate);
        if (end <= in) return;
        out.first = out.count == 0 ? in : out.first;
        out.last = end;
        ++out.count;
        out.events->Write(EventXml(out.shown, in, end, rate));
    }

    void Finish() override {
        if (queue_) queue_->Finish();
        for (const BdnStream& stream : streams_) {
            if (stream.pages == 0) continue;
            OutputFile file(OutputPath(directory_, BdnXmlName(stream.stream)), overwrite_);
            file.Write(BdnHead(stream, RateOf(stream.stream.video)));
            stream.events->CopyTo(file);
            file.Write("  </Events>\n</BDN>\n");
            file.Close();
        }
    }

private:
    std::string directory_;
    bool overwrite_;
    std::unique_ptr<PngQueue> queue_;      // null: written on the decoding thread
    std::unique_ptr<PngEncoder> encoder_;  // without a queue: the decoding thread's
    std::vector<BdnStream> streams_;
};

}  // namespace

std::unique_ptr<PageWriter> MakeBdnWriter(const WriterContext& context) { return std::make_unique<BdnWriter>(context); }

}  // namespace kelvane::cli
