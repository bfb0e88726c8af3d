// EN 300 472 data units and the EN 300 706 packets they carry: packet
// address, page header (packet X/0), rows (packets X/1 to X/23) and the
// default G0 designation of packets X/28/0 and M/29/0.
#include "bytes/bit_order.h"
#include "bytes/byte_reader.h"
#include "teletext/teletext_decoder.h"
#include "teletext/transmission_codes.h"

namespace kelvane {

namespace {

// data_identifier values of EBU data (EN 300 472 Table 2).
constexpr uint8_t kFirstEbuDataIdentifier = 0x10;
constexpr uint8_t kLastEbuDataIdentifier = 0x1F;
// data_unit_id of EBU teletext non-subtitle and subtitle data.
constexpr uint8_t kTeletextNonSubtitleUnit = 0x02;
constexpr uint8_t kTeletextSubtitleUnit = 0x03;
// The data field of a teletext data unit: field_parity and line_offset,
// framing_code, then the 42 bytes of the packet.
constexpr int32_t kTeletextUnitLength = 0x2C;
constexpr uint8_t kFramingCode = 0xE4;
constexpr int32_t kPacketBytes = 42;
// Bytes of the page header that hold page number and control bits.
constexpr int32_t kHeaderControlBytes = 8;
// Row 0 shows the header's 32 characters in columns 8 to 39.
constexpr int32_t kHeaderFirstColumn = 8;
// Packets of page enhancement (X/28) and magazine enhancement (M/29): a
// designation code, then thirteen Hamming 24/18 triplets from byte 3.
constexpr int kPageEnhancementPacket = 28;
constexpr int kMagazineEnhancementPacket = 29;
constexpr int32_t kFirstTriplet = 3;

}  // namespace

void TeletextDecoder::DecodePesData(const uint8_t* data, int32_t length, bool hasPts, int64_t pts) {
    ByteReader pes(data, data == nullptr ? 0 : length);
    const uint8_t dataIdentifier = pes.U8(0);
    if (!pes.Good() || dataIdentifier < kFirstEbuDataIdentifier || dataIdentifier > kLastEbuDataIdentifier) return;
    pesHasPts_ = hasPts;
    pesPts_ = pts;
    // Each data unit: data_unit_id, data_unit_length, the data field. A
    // unit that the PES data cuts short is not decoded.
    for (int32_t position = 1; pes.Holds(position, 2);) {
        const uint8_t unitId = pes.U8(position);
        const int32_t unitLength = pes.U8(position + 1);
        ByteReader field = pes.Sub(position + 2, unitLength);
        const bool teletext = unitId == kTeletextNonSubtitleUnit || unitId == kTeletextSubtitleUnit;
        if (teletext && unitLength == kTeletextUnitLength && field.Size() == unitLength &&
            field.U8(1) == kFramingCode) {
            uint8_t packet[kPacketBytes];
            for (int32_t i = 0; i < kPacketBytes; ++i) packet[i] = ReverseBits(field.U8(2 + i));
            DecodePacket(packet);
        }
        position += 2 + unitLength;
    }
}

// Magazine and packet number from the two Hamming 8/4 bytes of the packet
// address; a packet whose address cannot be corrected is dropped, and so
// are packets 24 to 31 other than 28 and 29, which carry no text of rows 1
// to 23 and no character set designation.
void TeletextDecoder::DecodePacket(const uint8_t* packet) {
    const int low = DecodeHamming84(packet[0]);
    const int high = DecodeHamming84(packet[1]);
    if (low == kHammingUncorrectable || high == kHammingUncorrectable) return;
    const uint8_t magazine = static_cast<uint8_t>(low & 7);
    const int packetNumber = (low >> 3) | (high << 1);
    if (packetNumber == 0) {
        ApplyHeader(magazine, packet);
        return;
    }
    if (packetNumber == kPageEnhancementPacket || packetNumber == kMagazineEnhancementPacket) {
        ApplyDesignation(magazine, packetNumber, packet);
        return;
    }
    const int32_t index = inTransmission_[magazine];
    if (packetNumber >= kTeletextRows || index < 0) return;
    PageSlot& slot = *slots_[index];
    for (int32_t column = 0; column < kTeletextColumns; ++column)
        slot.rows[packetNumber][column] = DecodeOddParity(packet[2 + column]);
    slot.rowPresent[packetNumber] = true;
}

// A header ends the page in transmission on its magazine, or on every
// magazine in serial mode (C11), and starts the transmission of its own
// page. A header whose page number or control bits cannot be corrected
// still ends its magazine's page but starts none: the rows after it belong
// to a page that is not known.
void TeletextDecoder::ApplyHeader(uint8_t magazine, const uint8_t* packet) {
    int nibbles[kHeaderControlBytes];
    bool good = true;
    for (int32_t i = 0; i < kHeaderControlBytes; ++i) {
        nibbles[i] = DecodeHamming84(packet[2 + i]);
        good = good && nibbles[i] != kHammingUncorrectable;
    }
    const bool serial = good && (nibbles[7] & 1) != 0;
    if (serial) {
        FinishPages();
    } else {
        EndTransmission(magazine);
    }
    if (!good) return;
    const uint8_t pageNumber = static_cast<uint8_t>(nibbles[0] | (nibbles[1] << 4));
    const int32_t index = FindSlot(magazine, pageNumber);
    if (index < 0) return;
    PageSlot& slot = *slots_[index];
    inTransmission_[magazine] = index;
    const bool erase = (nibbles[3] & 8) != 0;  // C4
    // An erased page waits for a designation of its own again.
    if (erase) {
        for (bool& present : slot.rowPresent) present = false;
        slot.designation = -1;
    }
    slot.boxedOnly = (nibbles[5] & 0xC) != 0;     // C5 newsflash, C6 subtitle
    slot.suppressHeader = (nibbles[6] & 1) != 0;  // C7
    slot.c12c13c14 = static_cast<uint8_t>(((nibbles[7] & 2) << 1) | ((nibbles[7] & 4) >> 1) | ((nibbles[7] & 8) >> 3));
    slot.hasPts = pesHasPts_;
    slot.pts = pesPts_;
    for (int32_t column = 0; column < kHeaderFirstColumn; ++column) slot.rows[0][column] = 0x20;
    for (int32_t column = kHeaderFirstColumn; column < kTeletextColumns; ++column)
        slot.rows[0][column] = DecodeOddParity(packet[2 + column]);
    slot.rowPresent[0] = true;
}

// Packets X/28/0 format 1 (for the page in transmission) and M/29/0 (for
// every page of the magazine): of their first triplet only the default G0
// and G2 character set designation, D8 to D14, is decoded; the rest of them
// is not. A packet whose designation code or first triplet cannot be
// corrected is ignored, and so is X/28/0 of a page other than a basic level
// one page (page function D1 to D4 not 0: format 2).
void TeletextDecoder::ApplyDesignation(uint8_t magazine, int packetNumber, const uint8_t* packet) {
    if (DecodeHamming84(packet[2]) != 0) return;
    const int32_t triplet = DecodeHamming2418(packet + kFirstTriplet);
    if (triplet == kHammingUncorrectable) return;
    const auto code = static_cast<int16_t>((triplet >> 7) & 0x7F);
    if (packetNumber == kMagazineEnhancementPacket) {
        magazineDesignation_[magazine] = code;
        return;
    }
    const int32_t index = inTransmission_[magazine];
    if ((triplet & 0xF) != 0 || index < 0) return;
    slots_[index]->designation = code;
}

}  // namespace kelvane
