/*
 * Copies what the scan found out of the extractor into a Catalogue, by index through its query
 * methods: programs with their streams and descriptor entries, services, then what only IKelvane3
 * and IKelvane4 offer. Each level appends to the lists of its parent and passes failures up. A
 * library without the newer interfaces is no error; the fields they fill keep their defaults.
 * Interfaces obtained through QueryInterface are released before a failure is returned.
 */
#include "input/catalogue_reader.h"

#include "input/stream_kind.h"

#include <algorithm>

namespace kelvane::cli {

namespace {

// Leaves the enclosing function at once, so it must not be used while that function still holds a
// queried interface. The do while (0) makes it a single statement after an if.
#define KELVANE_RETURN_IF_FAILED(call) \
    do {                               \
        HRESULT hr_ = (call);          \
        if (FAILED(hr_)) return hr_;   \
    } while (0)

// The extractor's IKelvane4 (one reference), or null for a library without it.
IKelvane4* Extractor4(IKelvane& extractor) {
    void* out = nullptr;
    return extractor.QueryInterface(IID_IKelvane4, &out) == S_OK ? static_cast<IKelvane4*>(out) : nullptr;
}

// Rebuilds the shape ReadStream gives from the flat library record, so the reports can treat both
// alike. video and audio stay unset, as no format is read for these streams.
StreamRecord UnlistedStreamRecord(const KelvaneUnlistedProgramStream& stream) {
    StreamRecord record;
    record.pid = stream.pid;
    record.streamType = stream.streamType;
    record.describedType = stream.streamType;
    std::copy(stream.language, stream.language + 4, record.details.language);
    record.details.streamType = stream.streamType;
    record.details.pid = stream.pid;
    // The counts can exceed the vectors, because at most one entry of each sort is copied: with a
    // count of 3 the vector holds 1. Loop over the vectors, not up to the counts.
    record.details.subtitlingCount = stream.subtitlingCount;
    record.details.teletextCount = stream.teletextCount;
    if (stream.subtitlingCount > 0) record.subtitling.push_back(stream.subtitling);
    if (stream.teletextCount > 0) record.teletext.push_back(stream.teletext);
    return record;
}

HRESULT ReadNotInPat(IKelvane4& extractor4, Catalogue& catalogue) {
    int32_t count = 0;
    KELVANE_RETURN_IF_FAILED(extractor4.GetUnlistedProgramCount(&count));
    for (int32_t index = 0; index < count; ++index) {
        KelvaneUnlistedProgram program{};
        KELVANE_RETURN_IF_FAILED(extractor4.GetUnlistedProgram(index, &program));
        UnlistedProgramRecord record;
        record.programNumber = program.programNumber;
        record.pmtPid = program.pmtPid;
        record.pcrPid = program.pcrPid;
        record.streamsInPmt = program.streamsInPmt;
        // Bounded by the array size as well as by streamCount, so a larger count cannot lead past
        // the end of program.streams.
        for (uint16_t s = 0; s < program.streamCount && s < KELVANE_UNLISTED_PROGRAM_STREAMS; ++s)
            record.streams.push_back(UnlistedStreamRecord(program.streams[s]));
        catalogue.notInPat.push_back(std::move(record));
    }
    return S_OK;
}

HRESULT ReadStream(IKelvane& extractor, int32_t program, int32_t index, StreamRecord& stream) {
    KELVANE_RETURN_IF_FAILED(extractor.GetStreamInfo(program, index, &stream.pid, &stream.streamType));
    stream.describedType = stream.streamType;
    if (IKelvane4* extractor4 = Extractor4(extractor)) {
        // The result is held until after Release, since returning straight away would leak the
        // reference.
        const HRESULT hr = extractor4->GetDescribedStreamType(program, index, &stream.describedType);
        extractor4->Release();
        KELVANE_RETURN_IF_FAILED(hr);
    }
    KELVANE_RETURN_IF_FAILED(extractor.GetStreamDetails(program, index, &stream.details));
    for (int32_t entry = 0; entry < stream.details.subtitlingCount; ++entry) {
        SubtitlingEntry subtitling{};
        KELVANE_RETURN_IF_FAILED(extractor.GetSubtitlingEntry(program, index, entry, &subtitling));
        stream.subtitling.push_back(subtitling);
    }
    for (int32_t entry = 0; entry < stream.details.teletextCount; ++entry) {
        TeletextEntry teletext{};
        KELVANE_RETURN_IF_FAILED(extractor.GetTeletextEntry(program, index, entry, &teletext));
        stream.teletext.push_back(teletext);
    }
    // ClassifyStream takes the whole record, so the types, details and entries are filled in
    // before this. The kind then decides which format query is made.
    StreamKind kind = ClassifyStream(stream);
    if (HasVideoDetails(kind)) {
        // Read into a local first, so that stream.video is set only after the query succeeded.
        VideoInfo video{};
        KELVANE_RETURN_IF_FAILED(extractor.GetVideoInfo(program, index, &video));
        stream.video = video;
    }
    if (HasAudioDetails(kind)) {
        AudioInfo audio{};
        KELVANE_RETURN_IF_FAILED(extractor.GetAudioInfo(program, index, &audio));
        stream.audio = audio;
    }
    return S_OK;
}

HRESULT ReadProgram(IKelvane& extractor, int32_t index, ProgramRecord& program) {
    KELVANE_RETURN_IF_FAILED(extractor.GetProgramInfo(index, &program.programNumber, &program.pmtPid));
    int32_t streamCount = 0;
    KELVANE_RETURN_IF_FAILED(extractor.GetStreamCount(index, &streamCount));
    for (int32_t stream = 0; stream < streamCount; ++stream) {
        program.streams.emplace_back();
        KELVANE_RETURN_IF_FAILED(ReadStream(extractor, index, stream, program.streams.back()));
    }
    return S_OK;
}

HRESULT ReadUnlisted(IKelvane& extractor, Catalogue& catalogue) {
    void* out = nullptr;
    if (extractor.QueryInterface(IID_IKelvane3, &out) != S_OK) return S_OK;
    IKelvane3* extractor3 = static_cast<IKelvane3*>(out);
    int32_t count = 0;
    HRESULT hr = extractor3->GetUnlistedStreamCount(&count);
    // hr guards both loops instead of the macro, so that Release below is reached after a failure
    // too.
    for (int32_t index = 0; SUCCEEDED(hr) && index < count; ++index) {
        KelvaneUnlistedStream stream{};
        hr = extractor3->GetUnlistedStream(index, &stream);
        if (SUCCEEDED(hr)) catalogue.unlisted.push_back(stream);
    }
    // Every PID that answers is a PSI PID: no stream is registered yet.
    for (int32_t pid = 0; SUCCEEDED(hr) && pid <= 0x1FFF; ++pid) {
        // A PID that does not answer is no failure and leaves hr alone. Counting up to 0x1FFF, the
        // largest 13-bit PID, keeps psiPids in PID order.
        KelvaneReception reception{};
        if (extractor3->GetReception(pid, &reception) == S_OK)
            catalogue.psiPids.push_back({static_cast<uint16_t>(pid), reception.sectionsBadCrc});
    }
    extractor3->Release();
    return hr;
}

}  // namespace

// Only appends, so it expects empty lists, and leaves scanResult to the caller. After a failure
// the catalogue may be half filled; RunInfo drops it by throwing.
HRESULT ReadCatalogue(IKelvane& extractor, Catalogue& catalogue) {
    int32_t programCount = 0;
    KELVANE_RETURN_IF_FAILED(extractor.GetProgramCount(&programCount));
    for (int32_t program = 0; program < programCount; ++program) {
        catalogue.programs.emplace_back();
        KELVANE_RETURN_IF_FAILED(ReadProgram(extractor, program, catalogue.programs.back()));
    }
    int32_t serviceCount = 0;
    KELVANE_RETURN_IF_FAILED(extractor.GetServiceCount(&serviceCount));
    for (int32_t service = 0; service < serviceCount; ++service) {
        ServiceRecord record;
        // No length is passed, so the arrays in ServiceRecord must be as large as what the library
        // writes.
        KELVANE_RETURN_IF_FAILED(extractor.GetServiceInfo(service, record.providerName.data(),
                                                          record.serviceName.data(), &record.serviceId));
        catalogue.services.push_back(record);
    }
    KELVANE_RETURN_IF_FAILED(ReadUnlisted(extractor, catalogue));
    if (IKelvane4* extractor4 = Extractor4(extractor)) {
        KelvaneRecordingSpan span{};
        const HRESULT hr = extractor4->GetRecordingSpan(&span);
        const HRESULT listed = ReadNotInPat(*extractor4, catalogue);
        extractor4->Release();
        // Without S_OK the span just stays absent, whereas a failure to read the programs outside
        // the PAT ends the read.
        if (hr == S_OK) catalogue.span = span;
        KELVANE_RETURN_IF_FAILED(listed);
    }
    return S_OK;
}

const KelvaneUnlistedStream* FindUnlisted(const Catalogue& catalogue, uint16_t pid, uint8_t kind) {
    for (const KelvaneUnlistedStream& stream : catalogue.unlisted)
        if (stream.pid == pid && stream.kind == kind) return &stream;
    return nullptr;
}

// Takes the first match. The pointer is into catalogue.services and holds only as long as that
// vector is unchanged.
const ServiceRecord* FindService(const Catalogue& catalogue, uint16_t programNumber) {
    for (const ServiceRecord& service : catalogue.services)
        if (service.serviceId == programNumber) return &service;
    return nullptr;
}

}  // namespace kelvane::cli
