// Teletext subtitle decoder: collects the registered pages of one PID from
// EN 300 472 PES data (EN 300 706 packets in data units) and hands out each
// page, as a receiver would show it, when its transmission is complete.
//
// One decoder serves every registered page of its PID: the pages of a PID
// share one sequence of packets, and which page a row belongs to depends on
// the last header of its magazine, whichever page that header was for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "teletext/character_sets.h"
#include "teletext/teletext_records.h"

namespace kelvane {

class TeletextDecoder {
public:
    TeletextDecoder();

    // The bytes a decoder holds with the stores of pages pages.
    static size_t HeldBytes(int32_t pages);

    // Registers page pageNumber of magazine (0 to 7 as the teletext
    // descriptor codes it, 0 meaning 8); its characters are those of group.
    // A page registered before keeps its slot. False when all
    // kMaxTeletextPages slots are taken. The page's store is allocated here;
    // throws std::bad_alloc, with nothing registered, when it cannot be had.
    bool AddPage(uint8_t magazine, uint8_t pageNumber, CharacterGroup group);

    // Decodes the data units of one PES packet's data (data_identifier
    // first); pts is the PES packet's time stamp when hasPts.
    void DecodePesData(const uint8_t* data, int32_t length, bool hasPts, int64_t pts);

    // Ends the transmission of every page, as at the end of the stream; a
    // page still shown then ends too, at the time of the last PES packet
    // decoded, when that lies after the page's own (TakeCompletedPage hands
    // it out cleared, after the pages that ended).
    void FinishPages();

    // The next page whose transmission ended since the last call and whose
    // shown text differs from what this page showed before, in the order the
    // pages ended; null when there is none. The page stays as it is until
    // the next TakeCompletedPage or Reset. A page that ends twice before it
    // is taken is handed out once, as it ended last.
    const TeletextPage* TakeCompletedPage();

    // Forgets every collected and shown page; the registered pages stay.
    void Reset();

private:
    struct PageSlot {
        uint8_t magazine = 0;  // 0 to 7, 0 meaning 8
        uint8_t pageNumber = 0;
        CharacterGroup group = CharacterGroup::WesternEurope;
        uint8_t c12c13c14 = 0;        // national option bits of the last header
        int16_t designation = -1;     // default G0 designation of packet X/28/0, or -1
        bool boxedOnly = false;       // subtitle (C6) or newsflash (C5) page
        bool suppressHeader = false;  // C7
        bool hasPts = false;
        int64_t pts = 0;  // of the PES that carried the last header
        bool rowPresent[kTeletextRows] = {};
        uint8_t rows[kTeletextRows][kTeletextColumns] = {};
        bool queued = false;  // ended and waiting in the queue
        TeletextPage ended;   // as its transmission last ended
        TeletextPage shown;   // as last handed out
    };

    // A slot for the page with nothing collected or shown.
    static PageSlot FreshSlot(uint8_t magazine, uint8_t pageNumber, CharacterGroup group);
    void DecodePacket(const uint8_t* packet);
    void ApplyHeader(uint8_t magazine, const uint8_t* packet);
    void ApplyDesignation(uint8_t magazine, int packetNumber, const uint8_t* packet);
    CharacterSet SetOfPage(const PageSlot& slot) const;
    void EndTransmission(uint8_t magazine);
    const TeletextPage* TakeEndOfShownPage();
    void ComposePage(PageSlot& slot);
    int32_t FindSlot(uint8_t magazine, uint8_t pageNumber) const;

    // One store a registered page, each where it was allocated: the pages
    // handed out stay where they are when pages are added.
    std::unique_ptr<PageSlot> slots_[kMaxTeletextPages];
    int32_t slotCount_ = 0;
    // Per magazine, the slot of the registered page in transmission, or -1.
    int32_t inTransmission_[8];
    // Per magazine, the default G0 designation of its last packet M/29/0, or -1.
    int16_t magazineDesignation_[8];
    // Slots whose transmission ended, oldest first; each slot at most once.
    int32_t queue_[kMaxTeletextPages] = {};
    int32_t queueStart_ = 0;
    int32_t queueLength_ = 0;
    // Time stamp of the PES packet being decoded, or decoded last.
    bool pesHasPts_ = false;
    int64_t pesPts_ = 0;
    // FinishPages was called: the pages still shown end at pesPts_.
    bool finishing_ = false;
};

}  // namespace kelvane
