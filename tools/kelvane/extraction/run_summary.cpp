/*
 * Prints one entry of the closing summary: a heading, then the output paths format by format. The
 * paths are worked out from the entry's naming data and count without looking at the disk, so both
 * must match what was written.
 */
#include "extraction/run_summary.h"

#include "output/output_directory.h"
#include "writers/output_names.h"

namespace kelvane::cli {

void PrintSummaryEntry(FILE* out, const std::string& directory, const SummaryEntry& entry,
                       const std::vector<std::string>& formats) {
    std::string head = entry.title;
    if (!entry.named.language.empty()) head += " [" + entry.named.language + "]";
    if (!entry.service.empty()) head += " " + entry.service;
    std::fprintf(out, "%s: %s\n", head.c_str(), entry.found.c_str());
    // With nothing found the heading stands alone, which also keeps the image range below from
    // ending at number 0.
    if (entry.count == 0) return;
    for (const std::string& format : formats) {
        if (format == "png") {
            if (entry.named.teletext) continue;
            const std::string first = OutputPath(directory, PageImageName(entry.named, 1));
            if (entry.count == 1) {
                std::fprintf(out, "  %s\n", first.c_str());
            } else {
                // Images are numbered from 1, so the count is also the last number: 3 pages name
                // images 1 and 3.
                const std::string last =
                    OutputPath(directory, PageImageName(entry.named, static_cast<int>(entry.count)));
                std::fprintf(out, "  %s ... %s (%lld images)\n", first.c_str(), last.c_str(),
                             static_cast<long long>(entry.count));
            }
            continue;
        }
        if (format == "bdn") {
            // BDN XML with the page images beside it, in a folder of its own.
            if (entry.named.teletext) continue;
            std::fprintf(out, "  %s (and %lld images beside it)\n",
                         OutputPath(directory, BdnXmlName(entry.named)).c_str(), static_cast<long long>(entry.count));
            continue;
        }
        // Formats other than png and bdn get one line each, for teletext entries too.
        std::fprintf(out, "  %s\n", OutputPath(directory, OutputFileName(entry.named, format)).c_str());
    }
}

}  // namespace kelvane::cli
