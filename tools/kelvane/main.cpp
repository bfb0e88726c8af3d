// kelvane: lists what an MPEG transport stream recording carries and
// extracts its DVB subtitles as images, through KelvaneLib.
#include "cli_error.h"
#include "commands.h"
#include "exit_codes.h"
#include "extraction/stream_filter.h"
#include "extraction/stream_selection.h"
#include "extraction/teletext_selection.h"
#include "input/recording_list.h"
#include "kelvane_module.h"
#include "output/open_file_limit.h"
#include "recordings/each_recording.h"
#include "terminal/interruption.h"
#include "terminal/progress_bar.h"
#include "text/delay_text.h"
#include "writers/output_names.h"
#include "writers/writer_registry.h"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace kelvane::cli;

// CLI11's messages as the command's other errors begin.
std::string FailureMessage(const CLI::App*, const CLI::Error& error) {
    return std::string("kelvane: error: ") + error.what() + "\nRun with --help for more information.\n";
}

// A --delay that is no time shift is a usage error.
std::string DelayValidator(const std::string& text) {
    try {
        ParseDelayMs(text);
    } catch (const CliError& error) {
        return error.what();
    }
    return {};
}

bool AsksTextFormat(const std::vector<std::string>& formats) {
    for (const std::string& format : formats)
        if (format == "srt" || format == "vtt") return true;
    return false;
}

// Options that do nothing for the formats asked for: a usage error with a
// hint, instead of a run that ignores them.
std::string UnusedOptionMessage(const CLI::App& extract, const std::vector<std::string>& formats) {
    if (AsksTextFormat(formats)) return {};
    for (const char* option : {"--ocr-lang", "--live-cues"}) {
        if (extract.count(option) > 0)
            return std::string(option) +
                   " sets how the text of DVB pages is read, which only -f srt and -f vtt write; add -f srt or "
                   "-f vtt, or leave it out";
    }
    return {};
}

// A PID that is no number from 0 to 8191 is a usage error.
std::string PidValidator(const std::string& text) {
    try {
        ParsePid(text);
    } catch (const CliError& error) {
        return error.what();
    }
    return {};
}

// A teletext page that is not three digits as 888 is a usage error.
std::string TeletextPageValidator(const std::string& text) {
    try {
        ParseTeletextPage(text);
    } catch (const CliError& error) {
        return error.what();
    }
    return {};
}

// `info` on each recording: the reports one after another, a blank line
// between them; with --json and several recordings, one JSON array of them.
int RunInfos(const std::vector<std::string>& recordings, InfoOptions info) {
    const bool array = info.json && recordings.size() > 1;
    size_t printed = 0;
    if (array) std::fputs("[\n", stdout);
    const int exit = RunEachRecording(
        recordings,
        [&](const std::string& file) {
            info.file = file;
            char* text = nullptr;
            size_t size = 0;
            FILE* report = open_memstream(&text, &size);
            if (report == nullptr) throw CliError("out of memory");
            int code = kFailureExit;
            try {
                ExtractorHandle extractor = CreateExtractor();
                code = RunInfo(*extractor, info, report, stderr);
            } catch (...) {
                std::fclose(report);
                std::free(text);
                throw;
            }
            std::fclose(report);
            std::fputs(printed++ == 0 ? "" : array ? ",\n" : "\n", stdout);
            std::fwrite(text, 1, size, stdout);
            std::free(text);
            return code;
        },
        nullptr, false, stdout, stderr);
    if (array) std::fputs("]\n", stdout);
    return exit;
}

// `extract` on each recording, with one progress bar across them; the
// options' file is each recording in turn.
int RunExtracts(const std::vector<std::string>& recordings, ExtractOptions extract) {
    ProgressBar progress(stderr, !extract.quiet && isatty(fileno(stderr)) != 0);
    return RunEachRecording(
        recordings,
        [&](const std::string& file) {
            extract.file = file;
            ExtractorHandle extractor = CreateExtractor();
            return RunExtract(*extractor, extract, stdout, stderr, &progress);
        },
        &progress, !extract.quiet, stdout, stderr);
}

// A --name template with an unknown field or a folder is a usage error.
std::string NameTemplateValidator(const std::string& text) {
    const std::string error = kelvane::cli::NameTemplateError(text);
    return error.empty() ? error : "--name \"" + text + "\": " + error;
}

}  // namespace

int main(int argc, char** argv) {
    // Named here, not from argv[0], so that usage lines do not show the path.
    CLI::App app{"kelvane: DVB subtitles out of MPEG transport stream files", "kelvane"};
    app.set_version_flag("--version", "kelvane " KELVANE_VERSION);
    app.require_subcommand(1);
    app.failure_message(FailureMessage);

    InfoOptions info;
    CLI::App* infoCommand = app.add_subcommand("info", "Show the programs, services and streams");
    std::vector<std::string> infoFiles;
    std::string infoList;
    infoCommand->add_option("FILE", infoFiles, "Transport stream files");
    infoCommand->add_option("--from-list", infoList, "Also each file named in LIST, one path per line (-: stdin)")
        ->type_name("LIST");
    infoCommand->add_flag("--json", info.json, "Print JSON with the raw values");

    ExtractOptions extract;
    CLI::App* extractCommand =
        app.add_subcommand("extract", "Write the DVB subtitle pages as PNG images with an index");
    std::vector<std::string> extractFiles;
    std::string extractList;
    extractCommand->add_option("FILE", extractFiles, "Transport stream files, each with its own outputs and index");
    extractCommand->add_option("--from-list", extractList, "Also each file named in LIST, one path per line (-: stdin)")
        ->type_name("LIST");
    extractCommand
        ->add_option("-p,--pid", extract.pids,
                     "PID of a DVB subtitle or teletext stream (decimal or 0x hex; a teletext PID gives its "
                     "subtitle pages, or --teletext-page); repeatable or comma-separated; default all DVB "
                     "subtitle streams")
        ->delimiter(',')
        ->check(PidValidator);
    extractCommand
        ->add_option("-l,--language", extract.languages,
                     "Only streams of these ISO 639 language codes; repeatable or comma-separated")
        ->delimiter(',');
    extractCommand->add_option("--program", extract.program,
                               "Only the streams of this program: its number or its service name");
    extractCommand->add_flag("--no-sdh", extract.noSdh,
                             "Leave out streams for the hard of hearing (subtitling types 0x20 to 0x25, teletext "
                             "type 0x05)");
    extractCommand->add_option("-o,--output", extract.directory,
                               "Output directory (default: the recording's own folder)");
    extractCommand
        ->add_option("--name", extract.nameTemplate,
                     "Names of each stream's files, without extension, from {stem}, {lang}, {pid}, {page} and "
                     "{sdh} (default: {stem}.{lang}, then the PID or teletext page where two streams share a "
                     "language, then .sdh)")
        ->check(NameTemplateValidator);
    extractCommand->add_flag("--greyscale", extract.greyscale, "Grey pages instead of colour");
    extractCommand->add_flag("--quiet", extract.quiet, "No progress bar and no summary");
    extractCommand->add_flag("--force", extract.force, "Overwrite existing files in the directory");
    std::vector<std::string> formatNames;
    std::string formatHelp = "Output format; repeatable or comma-separated; default png.";
    for (const WriterFormat& format : WriterFormats()) {
        formatNames.push_back(format.name);
        formatHelp += std::string(" ") + format.name + ": " + format.description + ".";
    }
    extractCommand->add_option("-f,--format", extract.formats, formatHelp)
        ->delimiter(',')
        ->check(CLI::IsMember(formatNames));
    extractCommand
        ->add_option("--time-origin", extract.timeOrigin,
                     "What times count from: timeline (the recording's start, as "
                     "players and muxers count it; the default) or "
                     "program (the program's first time stamp found by the scan)")
        ->check(CLI::IsMember({"timeline", "program"}));
    extractCommand->add_flag(
        "--teletext", extract.teletext,
        "Also every teletext subtitle page, in the text formats of -f (SRT and WebVTT when it names none)");
    extractCommand
        ->add_option("--teletext-page", extract.teletextPage,
                     "Also this teletext page (as 888), in the text formats of -f (SRT and WebVTT when it names none)")
        ->check(TeletextPageValidator);
    std::string delay = "0";
    extractCommand
        ->add_option("--delay", delay,
                     "Time added to every time: milliseconds (250, -200ms) or seconds (1.5s); negative: "
                     "earlier; a page shown since before 0 starts at 0, one shown only before 0 is left out")
        ->check(DelayValidator);
    extractCommand->add_option("--ocr-lang", extract.ocr.languages,
                               "Tesseract languages for srt and vtt, joined by + (eng+fra); "
                               "default each stream's own language");
    extractCommand
        ->add_option("-j,--jobs", extract.ocr.workers,
                     "Pages read by OCR at once, each by its own Tesseract; default "
                     "the CPUs the process may use")
        ->check(CLI::Range(1u, 1024u));
    extractCommand
        ->add_option("--live-cues", extract.ocr.liveCues,
                     "Live subtitles that grow word by word: finished (one cue per "
                     "subtitle) or growing (a cue per step)")
        ->capture_default_str()
        ->check(CLI::IsMember({"finished", "growing"}));

    try {
        app.parse(argc, argv);
        // A recording named, or a list of them.
        for (const auto& [command, files, list] :
             {std::tie(infoCommand, infoFiles, infoList), std::tie(extractCommand, extractFiles, extractList)})
            if (command->parsed() && files.empty() && list.empty()) throw CLI::RequiredError("FILE");
        if (extractCommand->parsed()) {
            extract.delayMs = ParseDelayMs(delay);
            const std::string unused = UnusedOptionMessage(*extractCommand, extract.formats);
            if (!unused.empty()) throw CLI::ValidationError(unused);
        }
    } catch (const CLI::ParseError& error) {
        // --help and --version end the parse too, with CLI11's code 0.
        return app.exit(error) == 0 ? 0 : kUsageExit;
    }

    const bool infoRun = infoCommand->parsed();
    std::vector<std::string> recordings;
    try {
        recordings = RecordingsOfRun(infoRun ? infoFiles : extractFiles, infoRun ? infoList : extractList, stdin);
    } catch (const CliError& error) {
        std::fprintf(stderr, "kelvane: error: %s\n", error.what());
        return kFailureExit;
    }
    if (recordings.empty()) {
        std::fprintf(stderr, "kelvane: error: the list %s names no recording\n",
                     infoRun ? infoList.c_str() : extractList.c_str());
        return kUsageExit;
    }

    CatchInterruptions();
    RaiseOpenFileLimit();
    return ExitOfRun(infoRun ? RunInfos(recordings, info) : RunExtracts(recordings, extract));
}
