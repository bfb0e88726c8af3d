// Slots 8 to 18: copies out of the catalogue into host records, member by
// member. An index below 0 or at or beyond its count returns E_INVALIDARG,
// a null out pointer E_POINTER; either way nothing is written.
#include <cstring>

#include "shell/kelvane_obj.h"

namespace kelvane {

namespace {

bool InRange(int32_t index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

void CopyLanguage(uint8_t (&to)[4], const uint8_t (&from)[4]) { std::memcpy(to, from, 4); }

}  // namespace

bool CKelvaneObj::HasStream(int32_t program, int32_t stream) const {
    return InRange(program, catalog->Programs().size()) &&
           InRange(stream, catalog->Programs()[static_cast<size_t>(program)].streams.size());
}

HRESULT CKelvaneObj::GetStreamDetails(int32_t program, int32_t stream, StreamDetails* details) const {
    if (details == nullptr) {
        return E_POINTER;
    }
    if (!HasStream(program, stream)) {
        return E_INVALIDARG;
    }
    catalog->CopyStreamDetails(program, stream, details);
    return S_OK;
}

HRESULT CKelvaneObj::GetProgramCount(int32_t* count) const {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = static_cast<int32_t>(catalog->Programs().size());
    return S_OK;
}

HRESULT CKelvaneObj::GetStreamCount(int32_t program, int32_t* count) const {
    if (count == nullptr) {
        return E_POINTER;
    }
    if (!InRange(program, catalog->Programs().size())) {
        return E_INVALIDARG;
    }
    *count = static_cast<int32_t>(catalog->Programs()[static_cast<size_t>(program)].streams.size());
    return S_OK;
}

HRESULT CKelvaneObj::GetSubtitlingEntry(int32_t program, int32_t stream, int32_t entry, SubtitlingEntry* out) const {
    if (out == nullptr) {
        return E_POINTER;
    }
    if (!HasStream(program, stream) || !InRange(entry, catalog->Stream(program, stream).subtitling.size())) {
        return E_INVALIDARG;
    }
    const SubtitlingEntry& from = catalog->Stream(program, stream).subtitling[static_cast<size_t>(entry)];
    CopyLanguage(out->language, from.language);
    out->subtitlingType = from.subtitlingType;
    out->compositionPageId = from.compositionPageId;
    out->ancillaryPageId = from.ancillaryPageId;
    return S_OK;
}

HRESULT CKelvaneObj::GetTeletextEntry(int32_t program, int32_t stream, int32_t entry, TeletextEntry* out) const {
    if (out == nullptr) {
        return E_POINTER;
    }
    if (!HasStream(program, stream) || !InRange(entry, catalog->Stream(program, stream).teletext.size())) {
        return E_INVALIDARG;
    }
    const TeletextEntry& from = catalog->Stream(program, stream).teletext[static_cast<size_t>(entry)];
    CopyLanguage(out->language, from.language);
    out->teletextType = from.teletextType;
    out->magazineNumber = from.magazineNumber;
    out->pageNumber = from.pageNumber;
    return S_OK;
}

HRESULT CKelvaneObj::GetVideoInfo(int32_t program, int32_t stream, VideoInfo* out) const {
    if (out == nullptr) {
        return E_POINTER;
    }
    if (!HasStream(program, stream)) {
        return E_INVALIDARG;
    }
    catalog->CopyVideoInfo(program, stream, out);
    return S_OK;
}

HRESULT CKelvaneObj::GetAudioInfo(int32_t program, int32_t stream, AudioInfo* out) const {
    if (out == nullptr) {
        return E_POINTER;
    }
    if (!HasStream(program, stream)) {
        return E_INVALIDARG;
    }
    const AudioInfo& from = catalog->Stream(program, stream).found.audio;
    out->channels = from.channels;
    out->layer = from.layer;
    out->mpegVersion = from.mpegVersion;
    out->sampleRate = from.sampleRate;
    out->bitRate = from.bitRate;
    return S_OK;
}

HRESULT CKelvaneObj::GetProgramInfo(int32_t program, uint16_t* programNumber, uint16_t* pmtPid) const {
    if (programNumber == nullptr || pmtPid == nullptr) {
        return E_POINTER;
    }
    if (!InRange(program, catalog->Programs().size())) {
        return E_INVALIDARG;
    }
    *programNumber = catalog->Programs()[static_cast<size_t>(program)].programNumber;
    *pmtPid = catalog->PmtPidOfProgram(*programNumber);
    return S_OK;
}

HRESULT CKelvaneObj::GetStreamInfo(int32_t program, int32_t stream, uint16_t* pid, int32_t* streamType) const {
    if (pid == nullptr || streamType == nullptr) {
        return E_POINTER;
    }
    if (!HasStream(program, stream)) {
        return E_INVALIDARG;
    }
    const StreamEntry& entry = catalog->Stream(program, stream);
    *pid = entry.pid;
    *streamType = static_cast<int32_t>(entry.ReportedStreamType());
    return S_OK;
}

HRESULT CKelvaneObj::GetServiceCount(int32_t* count) const {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = static_cast<int32_t>(catalog->Services().size());
    return S_OK;
}

HRESULT CKelvaneObj::GetServiceInfo(int32_t service, uint8_t* providerName, uint8_t* serviceName,
                                    uint16_t* serviceId) const {
    if (providerName == nullptr || serviceName == nullptr || serviceId == nullptr) {
        return E_POINTER;
    }
    if (!InRange(service, catalog->Services().size())) {
        return E_INVALIDARG;
    }
    const ServiceEntry& from = catalog->Services()[static_cast<size_t>(service)];
    std::memcpy(providerName, from.providerName, sizeof from.providerName);
    std::memcpy(serviceName, from.serviceName, sizeof from.serviceName);
    *serviceId = from.serviceId;
    return S_OK;
}

}  // namespace kelvane
