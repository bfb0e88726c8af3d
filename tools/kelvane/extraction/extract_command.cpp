#include "cli_error.h"
#include "commands.h"
#include "extraction/reception_summary.h"
#include "extraction/stream_selection.h"
#include "extraction/subtitle_extraction.h"
#include "extraction/teletext_command.h"
#include "images/contact_sheet.h"
#include "index/index_stream.h"
#include "index/subtitle_index.h"
#include "index/teletext_outputs.h"
#include "info/info_report.h"
#include "input/catalogue_reader.h"
#include "input/stream_programs.h"
#include "ocr/text_output.h"
#include "ocr/usable_cpus.h"
#include "output/output_directory.h"
#include "output/output_file.h"
#include "terminal/interruption.h"
#include "text/count_text.h"
#include "text/hex_text.h"
#include "writers/cue_writer.h"
#include "writers/teletext_files.h"
#include "writers/writer_registry.h"

#include <unistd.h>

#include <optional>

namespace kelvane::cli {

namespace {

std::vector<uint16_t> ParsePids(const std::vector<std::string>& texts) {
    std::vector<uint16_t> pids;
    for (const std::string& text : texts) pids.push_back(ParsePid(text));
    return pids;
}

// The text formats among the options' formats, each once.
std::vector<std::string> TextFormats(const ExtractOptions& options) {
    std::vector<std::string> formats;
    for (const std::string& name : options.formats)
        if (MakeCueWriter(name) && std::find(formats.begin(), formats.end(), name) == formats.end())
            formats.push_back(name);
    return formats;
}

// The files the run writes whatever the streams hold; the page images
// depend on what is decoded.
std::vector<std::string> FixedOutputNames(const std::vector<SelectedStream>& streams, bool png,
                                          const std::vector<std::string>& textFormats) {
    std::vector<std::string> names;
    for (const SelectedStream& stream : streams) {
        names.push_back(StreamFileName(stream.pid, "json"));
        names.push_back(StreamFileName(stream.pid, "csv"));
        for (const std::string& format : textFormats) names.push_back(StreamFileName(stream.pid, format.c_str()));
    }
    if (png) names.push_back(ContactSheetFileName());
    return names;
}

// The reading of the pages' text when a text format is written; loads the
// languages' data, so that missing data stops the run before it starts.
std::shared_ptr<TextOutput> MakeTextOutput(const ExtractOptions& options, const std::vector<SelectedStream>& streams,
                                           ProgressBar& progress, FILE* err) {
    if (TextFormats(options).empty()) return nullptr;
    std::vector<std::string> languages;
    for (const SelectedStream& stream : streams) languages.push_back(stream.language);
    unsigned workers = OcrWorkerCount(options.ocr.workers, UsableCpus(), err);
    return std::make_shared<TextOutput>(StreamOcrLanguages(options.ocr, languages), workers,
                                        ParseLiveCues(options.ocr.liveCues), [&progress](size_t done, size_t total) {
                                            progress.Update(
                                                static_cast<int32_t>(total > 0 ? done * 1000 / total : 1000), done);
                                        });
}

// Each page's text, for the indexes; nothing without a text format.
std::vector<std::string> PageTextsOf(const TextOutput* text, size_t stream, const PageTimeline& timeline) {
    std::vector<std::string> texts;
    if (!text) return texts;
    for (const PageRecord& page : timeline.Pages()) texts.push_back(text->pages.PageText(stream, page.number));
    return texts;
}

// The origin the options ask for; without one, the recording's timeline,
// whatever the formats, so that every output of a run counts alike.
TimeOrigin ChooseOrigin(const ExtractOptions& options) {
    if (options.timeOrigin.empty() || options.timeOrigin == "timeline") return TimeOrigin::Timeline;
    if (options.timeOrigin == "program") return TimeOrigin::Program;
    throw CliError("unknown time origin '" + options.timeOrigin + "' (timeline or program)");
}

// Each stream's program start on the recording's timeline, through IKelvane2;
// 0 where the extractor does not have it.
std::vector<int64_t> ProgramStarts(IKelvane& extractor, const Catalogue& catalogue,
                                   const std::vector<SelectedStream>& streams) {
    std::vector<int64_t> starts(streams.size(), 0);
    void* out = nullptr;
    if (extractor.QueryInterface(IID_IKelvane2, &out) != S_OK) return starts;
    auto* extractor2 = static_cast<IKelvane2*>(out);
    for (size_t i = 0; i < streams.size(); ++i) {
        KelvaneProgramTimeline timeline{};
        const int32_t program = ProgramOfPid(catalogue, streams[i].pid);
        if (extractor2->GetProgramTimeline(program, &timeline) == S_OK) starts[i] = timeline.programStart;
    }
    extractor2->Release();
    return starts;
}

bool WritesPng(const ExtractOptions& options) {
    for (const std::string& name : options.formats) {
        if (name == "png") return true;
    }
    return false;
}

// The contact sheet, then the rows that waited for their text and each
// stream's index files, the last names the run gives.
void WriteIndexes(const ExtractOptions& options, const std::vector<SelectedStream>& streams,
                  const std::vector<PageTimeline>& timelines, const TextOutput* text,
                  const TeletextExtraction* teletext, IndexStream& index,
                  const std::vector<std::optional<KelvaneReception>>& receptions) {
    std::vector<SheetStream> sheet;
    std::vector<const PageTimeline*> pages;
    std::vector<std::vector<std::string>> texts;
    for (size_t i = 0; i < streams.size(); ++i) {
        sheet.push_back({&timelines[i], streams[i].language});
        pages.push_back(&timelines[i]);
        texts.push_back(PageTextsOf(text, i, timelines[i]));
    }
    std::vector<std::string> textSections;
    for (size_t i = 0; teletext != nullptr && i < teletext->Pages().size(); ++i)
        textSections.push_back(TeletextSheetSection(teletext->Pages()[i], teletext->Cues()[i]));
    if (WritesPng(options) || teletext != nullptr)
        WriteTextFile(OutputPath(options.directory, ContactSheetFileName()),
                      ContactSheetHtml(options.file, sheet, textSections), options.force);
    std::vector<nlohmann::json> more(streams.size());
    for (size_t i = 0; i < streams.size(); ++i) {
        if (receptions[i]) more[i]["reception"] = ReceptionJson(*receptions[i]);
    }
    index.Close(pages, texts, more);
}

// The streams whose packets the library refused for lack of memory, at the
// end of the run where the summary does not hide them; true when a page was
// lost.
bool WarnOfLostPages(const std::vector<PageTimeline>& timelines, FILE* err) {
    bool lost = false;
    for (const PageTimeline& timeline : timelines) {
        if (timeline.Undecoded() == 0) continue;
        lost = true;
        std::fprintf(err, "kelvane: warning: PID %s: %s lost: %s could not be decoded for lack of memory\n",
                     HexText(timeline.Pid(), 4).c_str(),
                     CountText(static_cast<size_t>(timeline.LostPages()), "page").c_str(),
                     CountText(static_cast<size_t>(timeline.Undecoded()), "subtitle packet").c_str());
    }
    return lost;
}

}  // namespace

int RunExtract(IKelvane& extractor, const ExtractOptions& options, FILE* out, FILE* err) {
    std::vector<uint16_t> pids = ParsePids(options.pids);
    Catalogue catalogue;
    catalogue.scanResult = OpenAndScan(extractor, options.file, err);
    HRESULT hr = ReadCatalogue(extractor, catalogue);
    if (FAILED(hr)) throw CliError("cannot read the catalogue of " + options.file + " (" + ResultName(hr) + ")");
    const std::vector<SelectedTeletextPage> teletextPages = ChooseTeletextPages(catalogue, options, err);
    std::vector<SelectedStream> streams = ChooseDvbStreams(catalogue, pids, options.language, !teletextPages.empty());

    const TimeOrigin origin = ChooseOrigin(options);
    ProgressBar progress(err, !options.quiet && isatty(fileno(err)) != 0);
    std::shared_ptr<TextOutput> text = MakeTextOutput(options, streams, progress, err);
    const bool sheet = WritesPng(options) || !teletextPages.empty();
    std::vector<std::string> names = FixedOutputNames(streams, sheet, TextFormats(options));
    for (const std::string& name : TeletextOutputNames(teletextPages)) names.push_back(name);
    PrepareOutputDirectory(options.directory, names, options.force);

    WriterContext context{options.directory, options.force, {}, text};
    for (const SelectedStream& stream : streams)
        context.streams.push_back(
            {stream.pid, stream.language, ProgramVideo(catalogue, ProgramOfPid(catalogue, stream.pid))});
    std::vector<std::unique_ptr<PageWriter>> writers = MakeWriters(options.formats, context);
    std::vector<nlohmann::json> members;
    for (const SelectedStream& stream : streams)
        members.push_back(
            IndexMembers(stream.pid, stream.language,
                         IndexClock{origin == TimeOrigin::Timeline ? "timeline" : "program", options.delayMs}));
    auto indexWriter = std::make_unique<IndexStream>(context, std::move(members), text != nullptr);
    IndexStream& index = *indexWriter;
    writers.push_back(std::move(indexWriter));

    std::optional<TeletextCueFiles> teletextCueFiles;
    std::optional<TeletextExtraction> teletext;
    if (!teletextPages.empty()) {
        teletext.emplace(extractor, teletextPages, TeletextOrigins(extractor, catalogue, teletextPages, options),
                         options.delayMs);
        teletextCueFiles.emplace(options.directory, options.force, teletextPages);
        teletext->OnCueEnded(
            [&teletextCueFiles](size_t page, const TextCue& cue) { teletextCueFiles->Add(page, cue); });
    }
    ExtractSettings settings{options.greyscale, origin, options.delayMs, ProgramStarts(extractor, catalogue, streams),
                             teletext ? &*teletext : nullptr};
    std::vector<PageTimeline> timelines = ExtractPages(extractor, streams, settings, writers, progress);
    progress.Finish();
    std::vector<uint16_t> dvbPids, teletextPids;
    for (const SelectedStream& stream : streams) dvbPids.push_back(stream.pid);
    for (const SelectedTeletextPage& page : teletextPages) teletextPids.push_back(page.pid);
    const std::vector<std::optional<KelvaneReception>> receptions =
        SummariseReception(extractor, dvbPids, teletextPids, err);
    StopIfInterrupted();
    for (const PageTimeline& timeline : timelines) {
        if (timeline.LeftOut() > 0)
            std::fprintf(err, "kelvane: warning: PID %s: %s left out, shown only before time 0\n",
                         HexText(timeline.Pid(), 4).c_str(),
                         CountText(static_cast<size_t>(timeline.LeftOut()), "page").c_str());
    }
    for (size_t i = 0; teletext && i < teletext->Pages().size(); ++i) {
        if (teletext->Cues()[i].LeftOut() > 0)
            std::fprintf(err, "kelvane: warning: PID %s page %s: %s left out, shown only before time 0\n",
                         HexText(teletext->Pages()[i].pid, 4).c_str(),
                         TeletextPageText(teletext->Pages()[i].number).c_str(),
                         CountText(static_cast<size_t>(teletext->Cues()[i].LeftOut()), "cue").c_str());
    }
    if (teletext) {
        teletextCueFiles->Close();
        WriteTeletextIndexFiles(options.directory, options.force, *teletext);
    }
    WriteIndexes(options, streams, timelines, text.get(), teletext ? &*teletext : nullptr, index, receptions);

    if (!options.quiet) {
        for (size_t i = 0; i < streams.size(); ++i) {
            std::fprintf(out, "PID %s%s%s: %s, index %s\n", HexText(streams[i].pid, 4).c_str(),
                         streams[i].language.empty() ? "" : " ", streams[i].language.c_str(),
                         CountText(timelines[i].Pages().size(), "page").c_str(),
                         OutputPath(options.directory, StreamFileName(streams[i].pid, "json")).c_str());
        }
        if (teletext) PrintTeletextSummary(out, options.directory, *teletext);
        if (sheet)
            std::fprintf(out, "Contact sheet: %s\n", OutputPath(options.directory, ContactSheetFileName()).c_str());
    }
    return WarnOfLostPages(timelines, err) ? 1 : 0;
}

}  // namespace kelvane::cli
