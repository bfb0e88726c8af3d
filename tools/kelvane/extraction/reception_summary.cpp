/*
 * Fetches the library's reception counters PID by PID and turns them into text lines and JSON.
 * SummariseReception passes what ReadReception finds to PrintReceptionSummary, which stays silent
 * unless ReceptionLostData reports a loss. The DVB counters are also returned to the caller, while
 * the teletext ones are only printed.
 */
#include "extraction/reception_summary.h"

#include "text/count_text.h"
#include "text/hex_text.h"

#include <algorithm>
#include <string>

namespace kelvane::cli {

std::optional<KelvaneReception> ReadReception(IKelvane& extractor, uint16_t pid) {
    void* out = nullptr;
    // A library without IKelvane3 yields no counters instead of an error. A successful
    // QueryInterface hands over a reference, so Release below comes before hr is tested and runs
    // on both outcomes.
    if (extractor.QueryInterface(IID_IKelvane3, &out) != S_OK || out == nullptr) return std::nullopt;
    IKelvane3* kelvane3 = static_cast<IKelvane3*>(out);
    KelvaneReception reception{};
    const HRESULT hr = kelvane3->GetReception(pid, &reception);
    kelvane3->Release();
    if (hr != S_OK) return std::nullopt;
    return reception;
}

bool ReceptionLostData(const KelvaneReception& reception) {
    return reception.continuityErrors > 0 || reception.pesDamaged > 0 || reception.segmentsDropped > 0;
}

void PrintReceptionSummary(FILE* err, uint16_t pid, const KelvaneReception& r) {
    if (!ReceptionLostData(r)) return;
    std::string line = CountText(r.continuityErrors, "continuity error") + " in " + CountText(r.packets, "packet") +
                       ", " + CountText(r.pesDamaged, "PES packet") + " damaged, " +
                       CountText(r.segmentsDropped, "segment") + " dropped";
    if (r.segmentsDropped > 0) {
        std::string causes;
        // Zero counts are left out: 2 cut, 0 bad length and 1 unknown type give "2 cut, 1 unknown
        // type".
        const auto cause = [&causes](uint32_t count, const char* what) {
            if (count == 0) return;
            causes += (causes.empty() ? "" : ", ") + std::to_string(count) + " " + what;
        };
        cause(r.segmentsCut, "cut");
        cause(r.segmentsBadLength, "bad length");
        cause(r.segmentsUnknownType, "unknown type");
        line += " (" + causes + ")";
    }
    std::fprintf(err, "kelvane: PID %s: reception: %s\n", HexText(pid, 4).c_str(), line.c_str());
}

std::vector<std::optional<KelvaneReception>> SummariseReception(IKelvane& extractor,
                                                                const std::vector<uint16_t>& dvbPids,
                                                                const std::vector<uint16_t>& teletextPids, FILE* err) {
    std::vector<std::optional<KelvaneReception>> receptions;
    for (uint16_t pid : dvbPids) {
        // Pushed even when empty, so that receptions[i] stays the entry of dvbPids[i].
        receptions.push_back(ReadReception(extractor, pid));
        if (receptions.back()) PrintReceptionSummary(err, pid, *receptions.back());
    }
    std::vector<uint16_t> seen;
    for (uint16_t pid : teletextPids) {
        // The counters belong to a PID, not to a teletext page, so a PID that occurs again would
        // only repeat its line.
        if (std::find(seen.begin(), seen.end(), pid) != seen.end()) continue;
        seen.push_back(pid);
        if (const std::optional<KelvaneReception> reception = ReadReception(extractor, pid))
            PrintReceptionSummary(err, pid, *reception);
    }
    return receptions;
}

nlohmann::json ReceptionJson(const KelvaneReception& r) {
    return {
        {"packets", r.packets},
        {"continuity_errors", r.continuityErrors},
        {"pes_damaged", r.pesDamaged},
        {"segments_dropped", r.segmentsDropped},
    };
}

}  // namespace kelvane::cli
