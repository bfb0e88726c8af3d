/*
 * Writes the catalogue as indented text for people. InfoText runs through it in a fixed order:
 * recording time, programs with their streams, services without a program, streams outside the
 * PMTs and programs outside the PAT. The helpers return pieces of a line or append whole lines to
 * its string. A part without data is left out, except that a lack of programs is stated.
 */
#include "info/info_report.h"

#include "info/descriptor_text.h"
#include "info/dvb_text.h"
#include "info/format_details.h"
#include "info/recording_time.h"
#include "input/stream_kind.h"
#include "text/hex_text.h"

namespace kelvane::cli {

namespace {

std::string Quoted(const std::array<uint8_t, 100>& field) {
    std::string text = "\"";
    text += DvbTextToUtf8(field.data(), field.size());
    text += "\"";
    return text;
}

// The provider is decoded first because an empty name drops the whole "from" part; the service
// name is quoted even when empty.
std::string ServiceText(const ServiceRecord& service) {
    std::string provider = DvbTextToUtf8(service.providerName.data(), service.providerName.size());
    std::string text = "service ";
    text += std::to_string(service.serviceId);
    text += " ";
    text += Quoted(service.serviceName);
    if (!provider.empty()) text += " from \"" + provider + "\"";
    return text;
}

// A video record goes before an audio one. Streams with neither give an empty text, on which
// AppendStream leaves out the colon.
std::string DetailsText(const StreamRecord& stream) {
    StreamKind kind = ClassifyStream(stream);
    if (stream.video) return VideoDetailsText(kind, *stream.video);
    if (stream.audio) return AudioDetailsText(kind, *stream.audio);
    return {};
}

void AppendStream(std::string& out, const StreamRecord& stream) {
    std::string line =
        "  PID " + HexText(stream.pid, 4) + "  " + StreamKindName(ClassifyStream(stream), stream.streamType);
    // Subtitle streams often carry their language only in the subtitling entries.
    std::string language = LanguageText(stream.details.language);
    // The first entry stands in for the whole stream here; each entry's own language follows on
    // its line below.
    if (language.empty() && !stream.subtitling.empty()) language = LanguageText(stream.subtitling.front().language);
    if (!language.empty()) line += " [" + language + "]";
    std::string details = DetailsText(stream);
    if (!details.empty()) line += ": " + details;
    out += line + "\n";
    for (const SubtitlingEntry& entry : stream.subtitling) {
        out += "      subtitles " + LanguageText(entry.language) + ", type " + HexText(entry.subtitlingType, 2) + " (" +
               SubtitlingTypeMeaning(entry.subtitlingType) + "), composition page " +
               std::to_string(entry.compositionPageId) + ", ancillary page " + std::to_string(entry.ancillaryPageId) +
               "\n";
    }
    for (const TeletextEntry& entry : stream.teletext) {
        out += "      teletext " + LanguageText(entry.language) + ", type " + HexText(entry.teletextType, 2) + " (" +
               TeletextTypeMeaning(entry.teletextType) + "), page " +
               TeletextPage(entry.magazineNumber, entry.pageNumber) + "\n";
    }
}

// Looks only at catalogue.programs, so a service whose program is in notInPat alone still counts
// as being without one.
bool HasProgram(const Catalogue& catalogue, uint16_t serviceId) {
    for (const ProgramRecord& program : catalogue.programs)
        if (program.programNumber == serviceId) return true;
    return false;
}

// "  PID 0x0103  DVB subtitles, not in the PMT (PES: data_identifier 0x20,
// page 1, 4 PES packets in the scanned part)"
void AppendUnlisted(std::string& out, const KelvaneUnlistedStream& stream) {
    const bool dvb = stream.kind == KELVANE_UNLISTED_DVB_SUBTITLES;
    out += "  PID " + HexText(stream.pid, 4) + "  " + (dvb ? "DVB subtitles" : "teletext") +
           ", not in the PMT (PES: data_identifier " + HexText(stream.dataIdentifier, 2);
    // Teletext records get no page, just as page_id is null for them in the JSON form.
    if (dvb) out += ", page " + std::to_string(stream.pageId);
    out += ", " + std::to_string(stream.pesPackets) + (stream.pesPackets == 1 ? " PES packet" : " PES packets") +
           " in the scanned part)\n";
}

}  // namespace

std::string InfoText(const Catalogue& catalogue) {
    std::string out;
    if (catalogue.span) {
        // A span can exist without a single time stamp; the text is then empty and must not leave
        // a blank line.
        const std::string time = RecordingTimeText(RecordingTimeOf(*catalogue.span));
        if (!time.empty()) out += time + "\n";
    }
    // The parts below still follow, since services or unlisted streams can be known without any
    // program.
    if (catalogue.programs.empty()) out += "No programs found.\n";
    for (const ProgramRecord& program : catalogue.programs) {
        out += "Program " + std::to_string(program.programNumber) + ", PMT PID " + HexText(program.pmtPid, 4);
        if (const ServiceRecord* service = FindService(catalogue, program.programNumber))
            out += ", " + ServiceText(*service);
        out += "\n";
        for (const StreamRecord& stream : program.streams) AppendStream(out, stream);
    }
    // Services that match a program were already named on its line.
    for (const ServiceRecord& service : catalogue.services)
        if (!HasProgram(catalogue, service.serviceId)) out += "Without a program: " + ServiceText(service) + "\n";
    if (!catalogue.unlisted.empty()) out += "Streams no PMT lists:\n";
    for (const KelvaneUnlistedStream& stream : catalogue.unlisted) AppendUnlisted(out, stream);
    if (!catalogue.notInPat.empty()) out += "Programs the PAT does not list:\n";
    for (const UnlistedProgramRecord& program : catalogue.notInPat) {
        out += "Program " + std::to_string(program.programNumber) + ", PMT PID " + HexText(program.pmtPid, 4) +
               ", PCR PID " + HexText(program.pcrPid, 4);
        // With 40 streams in the PMT and 32 kept, the line ends in ", first 32 of 40 streams";
        // with all of them kept nothing is added.
        if (program.streamsInPmt > program.streams.size())
            out += ", first " + std::to_string(program.streams.size()) + " of " + std::to_string(program.streamsInPmt) +
                   " streams";
        out += "\n";
        for (const StreamRecord& stream : program.streams) AppendStream(out, stream);
    }
    return out;
}

}  // namespace kelvane::cli
