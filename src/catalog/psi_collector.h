// The catalogue's PSI collector: one section filter per PSI PID (PAT on
// PID 0, SDT on PID 0x11, each PMT PID the PAT names), the section numbers
// taken of each table, and the records the good sections yield. It decides
// when the PAT, the PMTs of every listed program and the SDT are complete;
// the catalogue scan decides which packets it is given.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "catalog/catalog_records.h"
#include "ts/section_filter.h"
#include "ts/section_numbers.h"

namespace kelvane {

class PsiCollector {
public:
    // Fills records, which must outlive the collector.
    explicit PsiCollector(CatalogRecords& records) : records_(records) {}
    PsiCollector(const PsiCollector&) = delete;
    PsiCollector& operator=(const PsiCollector&) = delete;

    // The packets of a new chunk do not follow those of the last one in the
    // file: every filter drops its open section.
    void BeginChunk();

    // The 188-byte packet at packet[0], of PID 0, PID 0x11 or a PMT PID.
    void FeedPat(const uint8_t* packet) { patFilter_.Feed(packet, patSink_); }
    void FeedSdt(const uint8_t* packet) { sdtFilter_.Feed(packet, sdtSink_); }
    void FeedPmt(const uint8_t* packet);

    // Every section number of the PAT, of the SDT, has been taken.
    bool PatComplete() const { return patComplete_; }
    bool SdtComplete() const { return sdtComplete_; }
    // Every program the PAT lists has its PMT in the catalogue.
    bool PmtsComplete() const { return pmtsComplete_; }

    // A PAT entry with this PMT PID and a program number other than 0 still
    // waits for its PMT.
    bool IsPendingPmtPid(uint16_t pid) const;

    // Sections of pid dropped for a bad CRC_32. False when pid is none of
    // the catalogue's PSI PIDs: 0, 0x11 and the PMT PIDs of the PAT.
    bool SectionsBadCrc(uint16_t pid, uint32_t& count) const;

private:
    struct Sink : SectionSink {
        using Take = void (PsiCollector::*)(const SectionView&);
        Sink(PsiCollector& collector, Take take) : collector(collector), take(take) {}
        void OnSection(const SectionView& section) override { (collector.*take)(section); }
        PsiCollector& collector;
        Take take;
    };

    // A program whose PMT has several sections, until every one is in.
    struct PendingProgram {
        uint16_t programNumber = 0;
        SectionNumbers sections;
        std::vector<StreamEntry> streams;
        std::vector<uint8_t> sectionOf;  // section_number of each stream
    };

    void TakePat(const SectionView& section);
    void TakeSdt(const SectionView& section);
    void TakePmt(const SectionView& section);
    bool Listed(uint16_t programNumber) const;
    void AddProgram(PendingProgram& program);

    CatalogRecords& records_;
    SectionFilter patFilter_{0x0000};
    SectionFilter sdtFilter_{0x0011};
    std::vector<std::unique_ptr<SectionFilter>> pmtFilters_;
    Sink patSink_{*this, &PsiCollector::TakePat};
    Sink sdtSink_{*this, &PsiCollector::TakeSdt};
    Sink pmtSink_{*this, &PsiCollector::TakePmt};
    SectionNumbers patSections_;
    SectionNumbers sdtSections_;
    std::vector<PendingProgram> pending_;
    size_t pendingStreams_ = 0;
    bool patComplete_ = false;
    bool sdtComplete_ = false;
    bool pmtsComplete_ = false;
};

}  // namespace kelvane
