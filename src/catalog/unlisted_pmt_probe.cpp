#include "catalog/unlisted_pmt_probe.h"

#include <algorithm>
#include <vector>

#include "catalog/psi_tables.h"
#include "ts/transport_packet.h"

namespace kelvane {

namespace {

constexpr uint8_t kPmtTableId = 0x02;
constexpr uint16_t kPatPid = 0x0000;
constexpr uint16_t kSdtPid = 0x0011;
constexpr uint16_t kNullPid = 0x1FFF;

bool NamedByPat(const CatalogRecords& records, uint16_t pid) {
    for (const PatEntry& entry : records.patEntries) {
        if (entry.pmtPid == pid) return true;
    }
    return false;
}

bool NamedByPmt(const CatalogRecords& records, uint16_t pid) {
    for (const ProgramEntry& program : records.programs) {
        for (const StreamEntry& stream : program.streams) {
            if (stream.pid == pid) return true;
        }
    }
    return false;
}

// The packet starts a section with table_id 0x02 after its pointer_field.
bool StartsPmtSection(const uint8_t* packet) {
    const TransportPayload payload = ReadTransportPayload(packet);
    if (!payload.present || !payload.unitStart || payload.start >= kTransportPacketSize) return false;
    const int32_t tableAt = payload.start + 1 + packet[payload.start];
    return tableAt < kTransportPacketSize && packet[tableAt] == kPmtTableId;
}

void CopyStream(const StreamEntry& entry, KelvaneUnlistedProgramStream& stream) {
    stream.pid = entry.pid;
    stream.streamType = entry.streamType;
    std::copy(entry.language, entry.language + 4, stream.language);
    stream.subtitlingCount = static_cast<uint16_t>(std::min<size_t>(entry.subtitling.size(), UINT16_MAX));
    stream.teletextCount = static_cast<uint16_t>(std::min<size_t>(entry.teletext.size(), UINT16_MAX));
    if (!entry.subtitling.empty()) stream.subtitling = entry.subtitling.front();
    if (!entry.teletext.empty()) stream.teletext = entry.teletext.front();
}

}  // namespace

void UnlistedPmtProbe::BeginChunk() {
    for (int32_t i = 0; i < filterCount_; ++i) filters_[i]->Break();
}

void UnlistedPmtProbe::TakePacket(const uint8_t* packet, uint16_t pid, const CatalogRecords& records) {
    if (pid == kPatPid || pid == kSdtPid || pid == kNullPid) return;
    SectionFilter* filter = nullptr;
    for (int32_t i = 0; i < filterCount_ && filter == nullptr; ++i) {
        if (filters_[i]->Pid() == pid) filter = filters_[i].get();
    }
    if (filter == nullptr) {
        if (filterCount_ >= kMaxPids || !StartsPmtSection(packet)) return;
        if (NamedByPat(records, pid) || NamedByPmt(records, pid)) return;
        filters_[filterCount_] = std::make_unique<SectionFilter>(pid);
        filter = filters_[filterCount_++].get();
    }
    feedingPid_ = pid;
    filter->Feed(packet, sink_);
}

// The first good section of each section_number of a program stands; the
// streams of later sections are appended while there is room.
void UnlistedPmtProbe::TakeSection(const SectionView& section) {
    if (section.tableId != kPmtTableId) return;
    const uint16_t programNumber = section.tableIdExtension;
    int32_t at = 0;
    while (at < programCount_ &&
           !(programs_[at].record.programNumber == programNumber && programs_[at].record.pmtPid == feedingPid_))
        ++at;
    if (at == programCount_) {
        if (programCount_ >= kMaxPrograms) return;
        KelvaneUnlistedProgram& fresh = programs_[programCount_++].record;
        fresh.programNumber = programNumber;
        fresh.pmtPid = feedingPid_;
        fresh.pcrPid = static_cast<uint16_t>(section.From(0).U16(8) & 0x1FFF);
    }
    Program& program = programs_[at];
    if (!program.sections.Take(section.sectionNumber, section.lastSectionNumber)) return;
    std::vector<StreamEntry> streams;
    ParsePmt(section, streams);
    KelvaneUnlistedProgram& record = program.record;
    for (const StreamEntry& entry : streams) {
        if (record.streamsInPmt < UINT32_MAX) ++record.streamsInPmt;
        if (record.streamCount < KELVANE_UNLISTED_PROGRAM_STREAMS)
            CopyStream(entry, record.streams[record.streamCount++]);
    }
}

bool UnlistedPmtProbe::Unlisted(const Program& program, const CatalogRecords& records) const {
    const uint16_t pid = program.record.pmtPid;
    return !NamedByPat(records, pid) && !NamedByPmt(records, pid);
}

int32_t UnlistedPmtProbe::Count(const CatalogRecords& records) const {
    int32_t count = 0;
    for (int32_t i = 0; i < programCount_; ++i) count += Unlisted(programs_[i], records) ? 1 : 0;
    return count;
}

const KelvaneUnlistedProgram* UnlistedPmtProbe::At(int32_t index, const CatalogRecords& records) const {
    if (index < 0) return nullptr;
    for (int32_t i = 0; i < programCount_; ++i) {
        if (!Unlisted(programs_[i], records)) continue;
        if (index-- == 0) return &programs_[i].record;
    }
    return nullptr;
}

}  // namespace kelvane
