#include "catalog/psi_collector.h"

#include "catalog/catalog_limits.h"
#include "catalog/psi_tables.h"
#include "ts/transport_packet.h"

namespace kelvane {

namespace {

constexpr uint8_t kPatTableId = 0x00;
constexpr uint8_t kPmtTableId = 0x02;
constexpr uint8_t kSdtActualTableId = 0x42;  // SDT other and BAT are not read

size_t StreamCount(const std::vector<ProgramEntry>& programs) {
    size_t count = 0;
    for (const ProgramEntry& program : programs) count += program.streams.size();
    return count;
}

}  // namespace

void PsiCollector::BeginChunk() {
    patFilter_.Break();
    sdtFilter_.Break();
    for (const std::unique_ptr<SectionFilter>& filter : pmtFilters_) filter->Break();
}

void PsiCollector::FeedPmt(const uint8_t* packet) {
    const uint16_t pid = PacketPid(packet);
    SectionFilter* filter = nullptr;
    for (const std::unique_ptr<SectionFilter>& candidate : pmtFilters_) {
        if (candidate->Pid() == pid) filter = candidate.get();
    }
    if (filter == nullptr) {
        if (pmtFilters_.size() >= kMaxPmtFilters) return;
        pmtFilters_.push_back(std::make_unique<SectionFilter>(pid));
        filter = pmtFilters_.back().get();
    }
    filter->Feed(packet, pmtSink_);
}

bool PsiCollector::IsPendingPmtPid(uint16_t pid) const {
    for (const PatEntry& entry : records_.patEntries) {
        if (entry.pmtPid == pid && entry.programNumber != 0 && !entry.pmtParsed) return true;
    }
    return false;
}

bool PsiCollector::SectionsBadCrc(uint16_t pid, uint32_t& count) const {
    bool psi = pid == patFilter_.Pid() || pid == sdtFilter_.Pid();
    for (const PatEntry& entry : records_.patEntries) {
        if (entry.programNumber != 0 && entry.pmtPid == pid) psi = true;
    }
    count = 0;
    if (pid == patFilter_.Pid()) count += patFilter_.SectionsBadCrc();
    if (pid == sdtFilter_.Pid()) count += sdtFilter_.SectionsBadCrc();
    for (const std::unique_ptr<SectionFilter>& filter : pmtFilters_) {
        if (filter->Pid() == pid) count += filter->SectionsBadCrc();
    }
    return psi;
}

void PsiCollector::TakePat(const SectionView& section) {
    if (section.tableId != kPatTableId || patComplete_) return;
    if (!patSections_.Take(section.sectionNumber, section.lastSectionNumber)) return;
    ParsePat(section, records_.patEntries);
    patComplete_ = patSections_.Complete();
}

void PsiCollector::TakeSdt(const SectionView& section) {
    if (section.tableId != kSdtActualTableId || sdtComplete_) return;
    if (!sdtSections_.Take(section.sectionNumber, section.lastSectionNumber)) return;
    ParseSdt(section, records_.services);
    sdtComplete_ = sdtSections_.Complete();
}

bool PsiCollector::Listed(uint16_t programNumber) const {
    for (const ProgramEntry& program : records_.programs) {
        if (program.programNumber == programNumber) return true;
    }
    return false;
}

// The PMT of a program counts once: the first whole good one stands, and
// later sections of a program in the catalogue are not read.
void PsiCollector::TakePmt(const SectionView& section) {
    if (section.tableId != kPmtTableId || pmtsComplete_) return;
    const uint16_t programNumber = section.tableIdExtension;
    if (Listed(programNumber)) return;
    size_t at = 0;
    while (at < pending_.size() && pending_[at].programNumber != programNumber) ++at;
    if (at == pending_.size()) {
        if (pending_.size() >= kMaxPrograms) return;
        pending_.emplace_back();
        pending_.back().programNumber = programNumber;
    }
    PendingProgram& program = pending_[at];
    if (!program.sections.Take(section.sectionNumber, section.lastSectionNumber)) return;
    std::vector<StreamEntry> streams;
    ParsePmt(section, streams);
    if (pendingStreams_ + streams.size() <= kMaxStreams) {
        pendingStreams_ += streams.size();
        for (StreamEntry& stream : streams) {
            program.streams.push_back(std::move(stream));
            program.sectionOf.push_back(section.sectionNumber);
        }
    }
    if (!program.sections.Complete()) return;
    AddProgram(program);
    pendingStreams_ -= program.streams.size();
    pending_.erase(pending_.begin() + static_cast<long>(at));
}

// Appends the program with its streams in section order, then marks the
// PAT entries of its number, and those of program number 0, as parsed.
void PsiCollector::AddProgram(PendingProgram& pending) {
    ProgramEntry program;
    program.programNumber = pending.programNumber;
    program.streams.reserve(pending.streams.size());
    for (int number = 0; number <= 255; ++number) {
        for (size_t i = 0; i < pending.streams.size(); ++i) {
            if (pending.sectionOf[i] == number) program.streams.push_back(std::move(pending.streams[i]));
        }
        if (program.streams.size() == pending.streams.size()) break;
    }
    // Past the catalogue's bounds a PMT still marks its PAT entries.
    std::vector<ProgramEntry>& programs = records_.programs;
    if (programs.size() < kMaxPrograms && StreamCount(programs) + program.streams.size() <= kMaxStreams)
        programs.push_back(std::move(program));

    int32_t unparsed = 0;
    for (PatEntry& entry : records_.patEntries) {
        if (entry.programNumber == pending.programNumber || entry.programNumber == 0) {
            entry.pmtParsed = true;
        } else if (!entry.pmtParsed) {
            ++unparsed;
        }
    }
    if (unparsed == 0) pmtsComplete_ = true;
}

}  // namespace kelvane
