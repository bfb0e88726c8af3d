#include "cli_error.h"
#include "commands.h"
#include "extraction/reception_summary.h"
#include "extraction/run_summary.h"
#include "extraction/stream_selection.h"
#include "extraction/subtitle_extraction.h"
#include "extraction/teletext_command.h"
#include "images/contact_sheet.h"
#include "index/earlier_index.h"
#include "index/index_stream.h"
#include "index/recording_identity.h"
#include "index/stream_files.h"
#include "index/subtitle_index.h"
#include "info/info_report.h"
#include "input/catalogue_reader.h"
#include "input/stream_programs.h"
#include "ocr/text_output.h"
#include "ocr/usable_cpus.h"
#include "output/output_directory.h"
#include "output/output_file.h"
#include "output/stale_files.h"
#include "terminal/interruption.h"
#include "text/count_text.h"
#include "text/hex_text.h"
#include "writers/cue_writer.h"
#include "writers/output_names.h"
#include "writers/writer_registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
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

// The formats of the teletext pages: the text formats asked for, else SRT
// and WebVTT.
std::vector<std::string> TeletextFormats(const ExtractOptions& options) {
    std::vector<std::string> formats = TextFormats(options);
    return formats.empty() ? std::vector<std::string>{"srt", "vtt"} : formats;
}

// The files the run writes whatever the streams hold; the page images
// depend on what is decoded.
std::vector<std::string> FixedOutputNames(const WriterContext& context, bool sheet,
                                          const std::vector<std::string>& textFormats,
                                          const std::vector<std::string>& teletextFormats) {
    std::vector<std::string> names = {IndexFileName(context, "json"), IndexFileName(context, "csv")};
    for (const WriterStream& stream : context.streams) {
        for (const std::string& format : textFormats) names.push_back(OutputFileName(stream, format));
    }
    for (const WriterStream& page : context.teletextPages) {
        for (const std::string& format : teletextFormats) names.push_back(OutputFileName(page, format));
    }
    if (sheet) names.push_back(ContactSheetFileName(context));
    return names;
}

nlohmann::ordered_json NullWhenEmpty(const std::string& text) {
    return text.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(text);
}

// The program_number of the stream's program; null when no PMT lists it.
nlohmann::ordered_json ProgramJson(const Catalogue& catalogue, uint16_t pid) {
    const int32_t program = ProgramOfPid(catalogue, pid);
    if (program < 0) return nullptr;
    return catalogue.programs[static_cast<size_t>(program)].programNumber;
}

// The index's entry of a DVB stream, without its files.
nlohmann::ordered_json StreamEntry(const Catalogue& catalogue, const SelectedStream& stream, const WriterStream& named,
                                   int64_t pages, const std::optional<KelvaneReception>& reception) {
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    entry["kind"] = "dvb";
    entry["pid"] = stream.pid;
    entry["language"] = NullWhenEmpty(stream.language);
    entry["sdh"] = stream.hardOfHearing;
    entry["program"] = ProgramJson(catalogue, stream.pid);
    entry["service"] = NullWhenEmpty(stream.service);
    entry["name"] = named.name;
    entry["pages"] = pages;
    if (reception) entry["reception"] = nlohmann::ordered_json(ReceptionJson(*reception));
    return entry;
}

// The index's entry of a teletext page, without its files.
nlohmann::ordered_json TeletextEntry(const Catalogue& catalogue, const SelectedTeletextPage& page,
                                     const WriterStream& named, int64_t cues) {
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    entry["kind"] = "teletext";
    entry["pid"] = page.pid;
    entry["teletext_page"] = TeletextPageText(page.number);
    entry["language"] = NullWhenEmpty(page.language);
    entry["sdh"] = page.hardOfHearing;
    entry["program"] = ProgramJson(catalogue, page.pid);
    entry["service"] = NullWhenEmpty(page.service);
    entry["name"] = named.name;
    entry["cues"] = cues;
    return entry;
}

// -o, else the folder of the recording, where players look for subtitles.
std::string OutputDirectory(const ExtractOptions& options) {
    if (!options.directory.empty()) return options.directory;
    const std::string folder = std::filesystem::path(options.file).parent_path().string();
    return folder.empty() ? "." : folder;
}

// Each stream's and teletext page's name, from one list so that streams
// that share a language are told apart.
void NameStreams(WriterContext& context, const std::vector<SelectedStream>& streams,
                 const std::vector<SelectedTeletextPage>& pages, const std::string& pattern) {
    std::vector<NamedStream> named;
    for (const SelectedStream& stream : streams)
        named.push_back({stream.pid, stream.language, stream.hardOfHearing, ""});
    for (const SelectedTeletextPage& page : pages)
        named.push_back({page.pid, page.language, page.hardOfHearing, TeletextPageText(page.number)});
    const std::vector<std::string> names = StreamNames(context.stem, named, pattern);
    for (size_t i = 0; i < context.streams.size(); ++i) context.streams[i].name = names[i];
    for (size_t i = 0; i < context.teletextPages.size(); ++i)
        context.teletextPages[i].name = names[context.streams.size() + i];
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

// Removes the files the earlier index lists that this run did not write
// again (this run's index and contact sheet, and the files `files` lists
// for each of the `entries` streams), never the recording itself.
StaleRemoval RemoveEarlierFiles(EarlierIndex& earlier, const WriterContext& context, size_t entries,
                                const IndexStream::FileLister& files, const std::string& sheetName,
                                const std::string& recording) {
    if (earlier.files.empty()) return {};
    const auto written = [&earlier](const std::string& name) { earlier.files.erase(name); };
    for (size_t entry = 0; entry < entries; ++entry) files(entry, written);
    written(sheetName);
    written(IndexFileName(context, "json"));
    written(IndexFileName(context, "csv"));
    struct stat status {};
    const bool known = stat(recording.c_str(), &status) == 0;
    return RemoveStaleFiles(context.directory, earlier.files, known ? &status : nullptr);
}

}  // namespace

int RunExtract(IKelvane& extractor, const ExtractOptions& options, FILE* out, FILE* err, ProgressBar* shared) {
    std::vector<uint16_t> pids = ParsePids(options.pids);
    Catalogue catalogue;
    catalogue.scanResult = OpenAndScan(extractor, options.file);
    HRESULT hr = ReadCatalogue(extractor, catalogue);
    if (FAILED(hr)) throw CliError("cannot read the catalogue of " + options.file + " (" + ResultName(hr) + ")");
    StreamFilter filter{options.languages, std::nullopt, options.noSdh};
    if (!options.program.empty()) filter.programNumber = FindProgram(catalogue, options.program);
    const std::vector<SelectedTeletextPage> teletextPages = ChooseTeletextPages(catalogue, options, filter, pids, err);
    std::vector<SelectedStream> streams = ChooseDvbStreams(catalogue, pids, filter, !teletextPages.empty());

    const TimeOrigin origin = ChooseOrigin(options);
    ProgressBar own(err, shared == nullptr && !options.quiet && isatty(fileno(err)) != 0);
    ProgressBar& progress = shared != nullptr ? *shared : own;
    std::shared_ptr<TextOutput> text = MakeTextOutput(options, streams, progress, err);
    const bool sheet = WritesPng(options) || !teletextPages.empty();
    const std::vector<std::string> teletextFormats = TeletextFormats(options);

    WriterContext context{OutputDirectory(options),
                          RecordingStem(options.file),
                          options.force,
                          {},
                          text,
                          {},
                          OcrWorkerCount(options.ocr.workers, UsableCpus(), nullptr)};
    for (const SelectedStream& stream : streams) {
        WriterStream& named = context.streams.emplace_back();
        named.pid = stream.pid;
        named.language = stream.language;
        named.video = ProgramVideo(catalogue, ProgramOfPid(catalogue, stream.pid));
    }
    for (const SelectedTeletextPage& page : teletextPages) context.teletextPages.push_back(TeletextWriterPage(page));
    NameStreams(context, streams, teletextPages, options.nameTemplate);
    PrepareOutputDirectory(context.directory, FixedOutputNames(context, sheet, TextFormats(options), teletextFormats),
                           options.force);
    const RecordingIdentity recording = IdentifyRecording(options.file);
    // With --force, what the earlier run of this recording wrote, read
    // before any of it is written again.
    EarlierIndex earlier;
    if (options.force) {
        const std::string path = OutputPath(context.directory, IndexFileName(context, "json"));
        earlier = ReadEarlierIndex(path, recording);
        if (!earlier.problem.empty())
            std::fprintf(err, "kelvane: warning: %s %s; no file of an earlier run is removed\n", path.c_str(),
                         earlier.problem.c_str());
    }

    std::vector<std::unique_ptr<PageWriter>> writers = MakeWriters(options.formats, context);
    if (!teletextPages.empty() && TextFormats(options).empty()) {
        // No text format asked for: the teletext pages' own.
        WriterContext teletextOnly = context;
        teletextOnly.text = nullptr;
        for (std::unique_ptr<PageWriter>& writer : MakeWriters(teletextFormats, teletextOnly))
            writers.push_back(std::move(writer));
    }
    ContactSheet* contactSheet = nullptr;
    if (sheet) {
        auto sheetWriter = std::make_unique<ContactSheet>(context, options.file);
        contactSheet = sheetWriter.get();
        writers.push_back(std::move(sheetWriter));
    }
    nlohmann::ordered_json head = nlohmann::ordered_json::object();
    head[kIndexVersionMember] = kIndexVersion;
    head["recording"] = RecordingJson(recording);
    head.update(
        IndexClockMembers(IndexClock{origin == TimeOrigin::Timeline ? "timeline" : "program", options.delayMs}));
    auto indexWriter = std::make_unique<IndexStream>(context, head, text != nullptr);
    IndexStream& index = *indexWriter;
    writers.push_back(std::move(indexWriter));

    std::optional<TeletextExtraction> teletext;
    if (!teletextPages.empty()) {
        teletext.emplace(extractor, teletextPages, TeletextOrigins(extractor, catalogue, teletextPages, options),
                         options.delayMs);
        teletext->OnCueEnded([&writers](size_t page, const TeletextCue& cue) {
            for (const std::unique_ptr<PageWriter>& writer : writers) writer->CueEnded(page, cue);
        });
    }
    // A signal stops the reading; what was decoded is then written as at the
    // end of the file (the OCR of the pages read goes on), the index marked
    // incomplete.
    bool interrupted = false;
    const auto stop = [&interrupted, &progress, err] {
        if (!InterruptionRequested()) return false;
        interrupted = true;
        progress.Finish();
        std::fprintf(err,
                     "kelvane: interrupted: finishing the files with what was decoded so far "
                     "(interrupt again to stop at once)\n");
        return true;
    };
    ExtractSettings settings{options.greyscale,
                             origin,
                             options.delayMs,
                             ProgramStarts(extractor, catalogue, streams),
                             teletext ? &*teletext : nullptr,
                             stop};
    std::vector<PageTimeline> timelines = ExtractPages(extractor, streams, settings, writers, progress);
    progress.Finish();
    std::vector<uint16_t> dvbPids, teletextPids;
    for (const SelectedStream& stream : streams) dvbPids.push_back(stream.pid);
    for (const SelectedTeletextPage& page : teletextPages) teletextPids.push_back(page.pid);
    const std::vector<std::optional<KelvaneReception>> receptions =
        SummariseReception(extractor, dvbPids, teletextPids, err);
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
    // The contact sheet, then the index, the last names the run gives.
    if (contactSheet != nullptr) contactSheet->Close(!interrupted);
    std::vector<nlohmann::ordered_json> entries;
    for (size_t i = 0; i < streams.size(); ++i)
        entries.push_back(
            StreamEntry(catalogue, streams[i], context.streams[i], timelines[i].PageCount(), receptions[i]));
    for (size_t i = 0; teletext && i < teletextPages.size(); ++i)
        entries.push_back(
            TeletextEntry(catalogue, teletextPages[i], context.teletextPages[i], teletext->Cues()[i].Count()));
    const auto files = [&](size_t entry, const std::function<void(const std::string&)>& file) {
        if (entry < streams.size())
            ForEachStreamFile(context.streams[entry], options.formats, timelines[entry].PageCount(), file);
        else
            ForEachStreamFile(context.teletextPages[entry - streams.size()], teletextFormats,
                              teletext->Cues()[entry - streams.size()].Count(), file);
    };
    const std::string sheetName = sheet ? ContactSheetFileName(context) : std::string();
    index.Close(entries, files, sheet ? nlohmann::json(sheetName) : nlohmann::json(nullptr), !interrupted);
    const StaleRemoval removal = RemoveEarlierFiles(earlier, context, entries.size(), files, sheetName, options.file);

    if (!options.quiet) {
        for (size_t i = 0; i < streams.size(); ++i) {
            const SummaryEntry entry{context.streams[i], "PID " + HexText(streams[i].pid, 4), streams[i].service,
                                     CountText(static_cast<size_t>(timelines[i].PageCount()), "page"),
                                     timelines[i].PageCount()};
            PrintSummaryEntry(out, context.directory, entry, options.formats);
        }
        if (teletext) PrintTeletextSummary(out, context, *teletext, teletextFormats);
        if (sheet) std::fprintf(out, "Contact sheet: %s\n", OutputPath(context.directory, sheetName).c_str());
        std::fprintf(out, "Index: %s, %s\n", OutputPath(context.directory, IndexFileName(context, "json")).c_str(),
                     OutputPath(context.directory, IndexFileName(context, "csv")).c_str());
        if (removal.files > 0)
            std::fprintf(out, "Removed from the earlier run: %s%s\n", CountText(removal.files, "file").c_str(),
                         removal.folders > 0 ? (", " + CountText(removal.folders, "emptied folder")).c_str() : "");
    }
    for (const std::string& failure : removal.failures)
        std::fprintf(err, "kelvane: warning: cannot remove %s, a file of the earlier run\n", failure.c_str());
    const bool lost = WarnOfLostPages(timelines, err);
    if (interrupted) return kInterruptedExit;
    if (lost) return 1;
    // Nothing decoded in any chosen stream: no page, no cue.
    int64_t found = 0;
    for (const PageTimeline& timeline : timelines) found += timeline.PageCount();
    for (size_t i = 0; teletext && i < teletext->Pages().size(); ++i) found += teletext->Cues()[i].Count();
    if (found == 0) {
        std::fprintf(err, "kelvane: error: nothing to write: the chosen streams gave no page and no cue\n");
        return kNothingFoundExit;
    }
    return 0;
}

}  // namespace kelvane::cli
