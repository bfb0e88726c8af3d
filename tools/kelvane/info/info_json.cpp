/*
 * Builds the JSON form of the catalogue from the bottom up: small helpers turn a language, a
 * format, a stream or a service into a JSON value, and InfoJson hangs them under programs,
 * services and the lists of what the PMTs or the PAT leave out. Raw record values stand beside
 * readable ones derived from them, and several unknown values become null so that a reader can
 * tell them from real ones. The catalogue must be fully read beforehand.
 */
#include "info/info_report.h"

#include "info/descriptor_text.h"
#include "info/dvb_text.h"
#include "info/format_details.h"
#include "info/recording_time.h"
#include "input/stream_kind.h"

#include <cstdio>

namespace kelvane::cli {

namespace {

using nlohmann::json;

// Raw bytes of a fixed text field up to its last non-zero byte, in hex.
std::string HexBytes(const std::array<uint8_t, 100>& field) {
    // Trimming from the end keeps zeros inside the text: 41 00 42 followed by zeros gives
    // "410042". A field of zeros only gives an empty string.
    size_t length = field.size();
    while (length > 0 && field[length - 1] == 0) --length;
    std::string out;
    char pair[3];
    for (size_t i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", field[i]);
        out += pair;
    }
    return out;
}

// Gives null rather than "" where LanguageText yields nothing, so a missing language cannot pass
// for a code.
json LanguageJson(const uint8_t language[4]) {
    std::string text = LanguageText(language);
    return text.empty() ? json(nullptr) : json(text);
}

// aspect_x and aspect_y stay as the library gives them, and their meaning depends on the codec.
// display_aspect is worked out for the kind by DisplayAspect and reads like "16:9", or is null
// when x is 0.
json VideoJson(StreamKind kind, const VideoInfo& video) {
    AspectRatio aspect = DisplayAspect(kind, video);
    return {
        {"width", video.width},
        {"height", video.height},
        {"aspect_x", video.aspectX},
        {"aspect_y", video.aspectY},
        {"display_aspect",
         aspect.x > 0 ? json(std::to_string(aspect.x) + ":" + std::to_string(aspect.y)) : json(nullptr)},
        {"active_format", video.activeFormat},
        {"frame_period_num", video.framePeriodNum},
        {"frame_period_den", video.framePeriodDen},
        {"frame_rate", FrameRate(video)},
        {"profile", video.profile},
        {"level", video.level},
        {"bit_rate", video.bitRate},
        {"picture_structure", video.pictureStructure},
    };
}

// sample_rate and bit_rate are the library's numbers, in units that depend on the format. The _hz
// and _kbps keys carry the values converted for the kind, so the two pairs need not agree.
json AudioJson(StreamKind kind, const AudioInfo& audio) {
    json out = {
        {"channels", audio.channels},
        {"layer", audio.layer},
        {"mpeg_version", audio.mpegVersion},
        {"sample_rate", audio.sampleRate},
        {"bit_rate", audio.bitRate},
        {"sampling_rate_hz", SamplingRateHz(kind, audio)},
        {"bit_rate_kbps", AudioBitRateKbps(kind, audio)},
    };
    // LATM gets the note because there the raw and the converted rate differ by a factor of two: a
    // signalled 24 kHz is doubled in sample_rate but not in sampling_rate_hz.
    if (kind == StreamKind::LatmAudio)
        out["sample_rate_note"] =
            "sample_rate follows the library's convention for LATM: twice the sampling "
            "frequency that the AudioSpecificConfig signals. sampling_rate_hz is the signalled "
            "rate, that of the AAC core; with SBR a decoder puts out twice as many samples.";
    return out;
}

// Classifies the stream once and passes the kind to what depends on it. subtitling and teletext
// start as arrays, so they are present even when empty, while video, audio and details appear only
// for a stream that has such a record.
json StreamJson(const StreamRecord& stream) {
    StreamKind kind = ClassifyStream(stream);
    json out = {
        {"pid", stream.pid},
        {"stream_type", stream.streamType},
        {"described_stream_type", stream.describedType},
        {"type", StreamKindName(kind, stream.streamType)},
        {"selected_for_analysis", stream.details.selectedForAnalysis != 0},
        {"language", LanguageJson(stream.details.language)},
        {"subtitling", json::array()},
        {"teletext", json::array()},
    };
    for (const SubtitlingEntry& entry : stream.subtitling) {
        out["subtitling"].push_back({
            {"language", LanguageJson(entry.language)},
            {"subtitling_type", entry.subtitlingType},
            {"meaning", SubtitlingTypeMeaning(entry.subtitlingType)},
            {"composition_page_id", entry.compositionPageId},
            {"ancillary_page_id", entry.ancillaryPageId},
        });
    }
    for (const TeletextEntry& entry : stream.teletext) {
        out["teletext"].push_back({
            {"language", LanguageJson(entry.language)},
            {"teletext_type", entry.teletextType},
            {"meaning", TeletextTypeMeaning(entry.teletextType)},
            {"magazine_number", entry.magazineNumber},
            {"page_number", entry.pageNumber},
            {"page", TeletextPage(entry.magazineNumber, entry.pageNumber)},
        });
    }
    if (stream.video) {
        out["video"] = VideoJson(kind, *stream.video);
        out["details"] = VideoDetailsText(kind, *stream.video);
    }
    if (stream.audio) {
        out["audio"] = AudioJson(kind, *stream.audio);
        out["details"] = AudioDetailsText(kind, *stream.audio);
    }
    return out;
}

// start_time and duration in seconds (null when unknown), and the clock's
// raw stamps beside them.
void AddRecordingTime(json& out, const std::optional<KelvaneRecordingSpan>& span) {
    // The four keys are set first, so an absent span still leaves them in the output as null.
    out["start_time"] = nullptr;
    out["duration"] = nullptr;
    out["duration_from"] = nullptr;
    out["clock"] = nullptr;
    if (!span) return;
    const RecordingTime time = RecordingTimeOf(*span);
    if (time.start) out["start_time"] = *time.start;
    // fromPcr says something only about a duration, so duration_from stays null without one.
    if (time.duration) {
        out["duration"] = *time.duration;
        out["duration_from"] = time.fromPcr ? "pcr" : "pts";
    }
    // Raw stamps are not masked to 33 bits as the seconds above are. Each depends on its found
    // flag, since 0 is also a possible time stamp.
    out["clock"] = {
        {"pcr_pid", span->pcrFound != 0 ? json(span->pcrPid) : json(nullptr)},
        {"first_pcr", span->pcrFound != 0 ? json(span->firstPcr) : json(nullptr)},
        {"last_pcr", span->pcrFound != 0 ? json(span->lastPcr) : json(nullptr)},
        {"earliest_pts", span->ptsFound != 0 ? json(span->earliestPts) : json(nullptr)},
        {"latest_pts", span->ptsFound != 0 ? json(span->latestPts) : json(nullptr)},
    };
}

// Gives each name twice, decoded and as hex, so the transmitted bytes can be checked against the
// decoded text.
json ServiceJson(const ServiceRecord& service) {
    return {
        {"service_id", service.serviceId},
        {"provider_name", DvbTextToUtf8(service.providerName.data(), service.providerName.size())},
        {"service_name", DvbTextToUtf8(service.serviceName.data(), service.serviceName.size())},
        {"provider_name_bytes", HexBytes(service.providerName)},
        {"service_name_bytes", HexBytes(service.serviceName)},
    };
}

}  // namespace

std::string ResultName(HRESULT result) {
    switch (result) {
    case S_OK: return "S_OK";
    case E_FAIL: return "E_FAIL";
    case E_NOTIMPL: return "E_NOTIMPL";
    case E_INVALIDARG: return "E_INVALIDARG";
    case E_OUTOFMEMORY: return "E_OUTOFMEMORY";
    case E_NO_PACKET_SYNC: return "E_NO_PACKET_SYNC";
    case E_SCAN_INCOMPLETE: return "E_SCAN_INCOMPLETE";
    case E_TIME_BUDGET_EXCEEDED: return "E_TIME_BUDGET_EXCEEDED";
    default: break;
    }
    // The cast makes a negative HRESULT print as eight hex digits; a result of 1 gives 0x00000001.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(result));
    return text;
}

// scan_complete is true for S_OK alone, so any other result, even another success code, counts as
// incomplete.
json InfoJson(const Catalogue& catalogue) {
    json out = {
        {"scan_result", ResultName(catalogue.scanResult)},
        {"scan_complete", catalogue.scanResult == S_OK},
        {"programs", json::array()},
        {"services", json::array()},
        {"not_in_pmt", json::array()},
        {"psi_pids", json::array()},
    };
    AddRecordingTime(out, catalogue.span);
    for (const ProgramRecord& program : catalogue.programs) {
        json entry = {
            {"program_number", program.programNumber},
            {"pmt_pid", program.pmtPid},
            {"service_name", nullptr},
            {"streams", json::array()},
        };
        // service_name stays null when no service has the program number as its id.
        if (const ServiceRecord* service = FindService(catalogue, program.programNumber))
            entry["service_name"] = DvbTextToUtf8(service->serviceName.data(), service->serviceName.size());
        for (const StreamRecord& stream : program.streams) entry["streams"].push_back(StreamJson(stream));
        out["programs"].push_back(entry);
    }
    for (const ServiceRecord& service : catalogue.services) out["services"].push_back(ServiceJson(service));
    for (const KelvaneUnlistedStream& stream : catalogue.unlisted) {
        // Any kind other than DVB subtitles is written as teletext, and page_id is then null.
        const bool dvb = stream.kind == KELVANE_UNLISTED_DVB_SUBTITLES;
        out["not_in_pmt"].push_back({
            {"pid", stream.pid},
            {"kind", dvb ? "dvb_subtitles" : "teletext"},
            {"data_identifier", stream.dataIdentifier},
            {"page_id", dvb ? json(stream.pageId) : json(nullptr)},
            {"pes_packets", stream.pesPackets},
        });
    }
    // Present only when the scan met such a program.
    for (const UnlistedProgramRecord& program : catalogue.notInPat) {
        // streams_in_pmt can exceed the length of streams, because it also counts streams the
        // library did not keep.
        json entry = {
            {"program_number", program.programNumber}, {"pmt_pid", program.pmtPid}, {"pcr_pid", program.pcrPid},
            {"streams_in_pmt", program.streamsInPmt},  {"streams", json::array()},
        };
        for (const StreamRecord& stream : program.streams) entry["streams"].push_back(StreamJson(stream));
        // The first push_back creates the key and turns its null into an array.
        out["programs_not_in_pat"].push_back(entry);
    }
    for (const PsiPidRecord& psi : catalogue.psiPids)
        out["psi_pids"].push_back({{"pid", psi.pid}, {"sections_bad_crc", psi.sectionsBadCrc}});
    return out;
}

}  // namespace kelvane::cli
