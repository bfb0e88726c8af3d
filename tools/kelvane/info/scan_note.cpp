/*
 * Infers from gaps in the catalogue what an incomplete scan did not reach and words it as one
 * warning line. The findings are gathered as separate phrases, from the PAT through PMTs and
 * stream formats to the SDT, and joined at the end.
 */
#include "info/scan_note.h"

#include "input/stream_kind.h"
#include "text/hex_text.h"

#include <vector>

namespace kelvane::cli {

namespace {

constexpr uint16_t kPatPid = 0x0000;
constexpr uint16_t kSdtPid = 0x0011;

bool HasPmtOn(const Catalogue& catalogue, uint16_t pid) {
    for (const ProgramRecord& program : catalogue.programs)
        if (program.pmtPid == pid) return true;
    return false;
}

// Analysed video or audio streams whose format the scan did not find.
bool LacksDetails(const StreamRecord& stream) {
    // A stream not selected for analysis is no sign of a gap. For the others a width or sample
    // rate of 0 marks a format that was not found.
    if (stream.details.selectedForAnalysis == 0) return false;
    if (stream.video) return stream.video->width == 0;
    if (stream.audio) return stream.audio->sampleRate == 0;
    return false;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
    return text;
}

}  // namespace

std::string MissingFromCatalogue(const Catalogue& catalogue) {
    std::vector<std::string> missing;
    // The PMT PIDs of the PAT are the PSI PIDs beside PID 0 and the SDT's.
    std::vector<uint16_t> pmtPids;
    for (const PsiPidRecord& psi : catalogue.psiPids)
        if (psi.pid != kPatPid && psi.pid != kSdtPid) pmtPids.push_back(psi.pid);
    // Said only if PSI PIDs are known at all: without IKelvane3 psiPids is empty and proves
    // nothing about the PAT.
    if (pmtPids.empty() && catalogue.programs.empty() && !catalogue.psiPids.empty())
        missing.push_back("no PAT naming a program in the scanned part");
    for (uint16_t pid : pmtPids)
        if (!HasPmtOn(catalogue, pid))
            missing.push_back("no PMT on PID " + HexText(pid, 4) + ", which the PAT names, in the scanned part");
    for (const ProgramRecord& program : catalogue.programs)
        for (const StreamRecord& stream : program.streams)
            if (LacksDetails(stream))
                missing.push_back("no " + StreamKindName(ClassifyStream(stream), stream.streamType) +
                                  " format found on PID " + HexText(stream.pid, 4));
    if (catalogue.services.empty()) missing.push_back("no SDT");
    return Joined(missing);
}

std::string IncompleteScanWarning(const std::string& file, const Catalogue& catalogue) {
    // With no gap found the brackets are left out and the general warning stands alone.
    const std::string missing = MissingFromCatalogue(catalogue);
    return "kelvane: warning: " + file + ": the scan ended before the catalogue was complete" +
           (missing.empty() ? "" : " (" + missing + ")") + "; showing what was found\n";
}

}  // namespace kelvane::cli
