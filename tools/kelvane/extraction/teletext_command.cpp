/*
 * Ties teletext extraction to the options of the extract command: it picks the pages, finds the
 * time each counts from, describes them to the writers and prints their summary. The lists run in
 * parallel by page index, so origins, cues and writer entries must keep the order in which the
 * pages were chosen.
 */
#include "extraction/teletext_command.h"

#include "extraction/run_summary.h"
#include "extraction/stream_selection.h"
#include "input/stream_programs.h"
#include "output/output_directory.h"
#include "text/count_text.h"
#include "text/hex_text.h"
#include "writers/output_names.h"

namespace kelvane::cli {

std::vector<SelectedTeletextPage> ChooseTeletextPages(const Catalogue& catalogue, const ExtractOptions& options,
                                                      const StreamFilter& filter, const std::vector<uint16_t>& pids,
                                                      FILE* err) {
    std::vector<uint16_t> teletextPids;
    for (uint16_t pid : pids)
        if (IsTeletextPid(catalogue, pid)) teletextPids.push_back(pid);
    // Any one of the three is enough to ask for teletext: the switch, a page number or a teletext
    // PID.
    if (!options.teletext && options.teletextPage.empty() && teletextPids.empty()) return {};
    std::optional<TeletextPageNumber> page;
    if (!options.teletextPage.empty()) page = ParseTeletextPage(options.teletextPage);
    // Only the absence of teletext pages becomes a warning; other exceptions pass through to the
    // caller.
    try {
        return SelectTeletextPages(catalogue, page, filter, teletextPids);
    } catch (const NoTeletextPages& none) {
        std::fprintf(err, "kelvane: warning: %s; only the DVB subtitles are extracted\n", none.what());
        return {};
    }
}

std::vector<int64_t> TeletextOrigins(IKelvane& extractor, const Catalogue& catalogue,
                                     const std::vector<SelectedTeletextPage>& pages, const ExtractOptions& options) {
    // Zero leaves a page's times counting from the start of the timeline. It stays when the origin
    // is not "program", when the extractor has no IKelvane2, or for a single page whose program
    // gives no timeline.
    std::vector<int64_t> origins(pages.size(), 0);
    void* out = nullptr;
    // The option is tested first, so no interface reference is taken that this early return would
    // leave unreleased.
    if (options.timeOrigin != "program" || extractor.QueryInterface(IID_IKelvane2, &out) != S_OK) return origins;
    auto* extractor2 = static_cast<IKelvane2*>(out);
    for (size_t i = 0; i < pages.size(); ++i) {
        KelvaneProgramTimeline timeline{};
        if (extractor2->GetProgramTimeline(ProgramOfPid(catalogue, pages[i].pid), &timeline) == S_OK)
            origins[i] = timeline.programStart;
    }
    // Gives back the reference QueryInterface added; the loop has no early exit that would skip
    // this.
    extractor2->Release();
    return origins;
}

void PrintTeletextSummary(FILE* out, const WriterContext& context, const TeletextExtraction& extraction,
                          const std::vector<std::string>& formats) {
    // The writer context needs an entry for each extracted page, as it is indexed without a check.
    for (size_t i = 0; i < extraction.Pages().size(); ++i) {
        const SelectedTeletextPage& page = extraction.Pages()[i];
        const SummaryEntry entry{context.teletextPages[i],
                                 "PID " + HexText(page.pid, 4) + " page " + TeletextPageText(page.number), page.service,
                                 CountText(static_cast<size_t>(extraction.Cues()[i].Count()), "cue"),
                                 extraction.Cues()[i].Count()};
        PrintSummaryEntry(out, context.directory, entry, formats);
    }
}

WriterStream TeletextWriterPage(const SelectedTeletextPage& page) {
    WriterStream named;
    named.pid = page.pid;
    named.language = page.language;
    named.teletext = true;
    named.teletextPage = page.number;
    return named;
}

}  // namespace kelvane::cli
