// Test-side writer of MPEG transport streams (ISO/IEC 13818-1): packets
// with adaptation fields and continuity counters, PSI sections with CRC_32,
// PES packets with PTS/DTS, and 192-, 204- and 208-byte packet framing.
// Tests build their fixtures with it in a few lines:
//
//   TsWriter ts;                                 // 188-byte packets
//   ts.Section(0x0000, PatSection(1, {{1, 0x100}}));
//   ts.Section(0x0100, PmtSection(1, 0x101, {{0x06, 0x102,
//       SubtitlingDescriptor({{"eng", 0x10, 1, 1}})}}));
//   ts.Pes(0x0102, PesPacket(0xBD, segments, 90000));
//   TempTsFile file(ts.bytes());                 // file.path(), file.widePath()
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/byte_string.h"

namespace kelvane::test {

// CRC_32 of ISO/IEC 13818-1 Annex A (polynomial 0x04C11DB7, initial value
// 0xFFFFFFFF, no reflection, no final xor).
uint32_t Crc32Mpeg(const uint8_t* data, size_t length);

// ---- Descriptors (tag, length, body) -------------------------------------
Bytes Descriptor(uint8_t tag, const Bytes& body);
// ISO_639_language_descriptor (0x0A): one language and audio_type.
Bytes Iso639Descriptor(const char* language, uint8_t audioType = 0);
struct SubtitlingItem {
    const char* language;
    uint8_t subtitlingType;
    uint16_t compositionPageId;
    uint16_t ancillaryPageId;
};
// subtitling_descriptor (0x59, EN 300 468).
Bytes SubtitlingDescriptor(const std::vector<SubtitlingItem>& items);
struct TeletextItem {
    const char* language;
    uint8_t teletextType;    // 5 bits
    uint8_t magazineNumber;  // 3 bits
    uint8_t pageNumber;
};
// teletext_descriptor (0x56, EN 300 468).
Bytes TeletextDescriptor(const std::vector<TeletextItem>& items);
// AC-3_descriptor (0x6A, EN 300 468 annex D) with no optional fields.
Bytes Ac3Descriptor();
// service_descriptor (0x48): names are raw bytes, lengths taken from them.
Bytes ServiceDescriptor(uint8_t serviceType, const Bytes& providerName, const Bytes& serviceName);
Bytes TextBytes(const char* text);

// ---- PSI sections (complete, with CRC_32) --------------------------------
// A long-form section: table_id, section_syntax_indicator 1, section_length
// computed, table_id_extension, version, current_next_indicator 1, the two
// section numbers, body, CRC_32.
Bytes PsiSection(uint8_t tableId, uint16_t tableIdExtension, const Bytes& body, uint8_t sectionNumber = 0,
                 uint8_t lastSectionNumber = 0, uint8_t version = 0);

// The section with its CRC_32 computed again over everything before it,
// for a test that changed header bytes (section numbers, current_next_indicator).
Bytes Resealed(const Bytes& section);

struct PatProgram {
    uint16_t programNumber;
    uint16_t pmtPid;  // network_PID for program number 0
};
Bytes PatSection(uint16_t transportStreamId, const std::vector<PatProgram>& programs, uint8_t sectionNumber = 0,
                 uint8_t lastSectionNumber = 0);

struct PmtStream {
    uint8_t streamType;
    uint16_t pid;
    Bytes descriptors;  // ES_info descriptors, back to back
};
Bytes PmtSection(uint16_t programNumber, uint16_t pcrPid, const std::vector<PmtStream>& streams,
                 const Bytes& programInfo = {});

struct SdtService {
    uint16_t serviceId;
    Bytes descriptors;
    uint8_t runningStatus = 4;
};
// SDT actual (table_id 0x42).
Bytes SdtSection(uint16_t transportStreamId, uint16_t originalNetworkId, const std::vector<SdtService>& services,
                 uint8_t sectionNumber = 0, uint8_t lastSectionNumber = 0);

// ---- PES packets ---------------------------------------------------------
// A PES packet with the optional header (data_alignment_indicator set), the
// 33-bit PTS and DTS when given, and PES_packet_length (0 when the packet
// would exceed 65535 bytes or unbounded is asked for).
Bytes PesPacket(uint8_t streamId, const Bytes& payload, std::optional<uint64_t> pts,
                std::optional<uint64_t> dts = std::nullopt, bool unbounded = false);
// The 5-byte PTS/DTS field with the given 4-bit prefix (2 PTS only, 3 PTS
// of a PTS+DTS pair, 1 DTS) and marker bits.
Bytes TimeStampField(uint8_t prefix, uint64_t value);

// ---- Transport packets ---------------------------------------------------
struct PacketOptions {
    bool payloadUnitStart = false;
    std::optional<uint64_t> pcr;  // PCR base (90 kHz); extension 0
    bool discontinuity = false;
    bool randomAccess = false;
    uint8_t scrambling = 0;  // transport_scrambling_control
    bool transportError = false;
    std::optional<uint8_t> continuity;  // overrides the running counter
    // Adaptation field bytes after adaptation_field_length (flags first);
    // replaces the flags computed from pcr/discontinuity/randomAccess.
    std::optional<Bytes> adaptationBody;
};

// One 188-byte packet with every field as given, for tests of malformed
// packets: the header, then adaptation_field_length as it stands (any value,
// the field's bytes left 0xFF), then the payload, cut at the packet end, and
// 0xFF after it. Exactly 188 bytes, so a read past the packet is a read past
// the allocation.
struct PacketFields {
    uint16_t pid = 0;
    bool payloadUnitStart = false;
    uint8_t adaptationControl = 1;  // adaptation_field_control, '01' payload only
    uint8_t continuity = 0;
    int adaptationLength = -1;  // -1: no adaptation_field_length byte
    Bytes payload;
};
Bytes SinglePacket(const PacketFields& fields);

class TsWriter {
public:
    // packetSize 188, 192 (4-byte prefix before each packet), 204 or 208
    // (16 or 20 bytes after each packet); extraFill fills those bytes.
    explicit TsWriter(int packetSize = 188, uint8_t extraFill = 0xA5);

    // One packet of pid carrying up to the room left after the header and
    // adaptation field; a short payload is stuffed through the adaptation
    // field. Returns the payload bytes taken. The continuity counter of the
    // pid advances for packets that carry a payload.
    size_t Packet(uint16_t pid, const uint8_t* payload, size_t length, const PacketOptions& options = {});
    size_t Packet(uint16_t pid, const Bytes& payload, const PacketOptions& options = {}) {
        return Packet(pid, payload.data(), payload.size(), options);
    }
    // A packet with adaptation_field_control 10: adaptation field only.
    void AdaptationOnlyPacket(uint16_t pid, const PacketOptions& options = {});
    // Any 188 bytes as they stand, framed to the packet size.
    void RawPacket(const uint8_t (&packet)[188]);
    // Bytes outside the packet framing (leading garbage, truncated tails).
    void RawBytes(const Bytes& bytes);

    // One or more PSI sections back to back: pointer_field 0 in the first
    // packet, later packets continue, the last is filled with 0xFF.
    void Section(uint16_t pid, const Bytes& sections);
    // A PES packet split over packets, the first with
    // payload_unit_start_indicator, the last stuffed through its adaptation
    // field. firstOptions apply to the first packet.
    void Pes(uint16_t pid, const Bytes& pes, const PacketOptions& firstOptions = {});
    // count null packets (PID 0x1FFF).
    void Null(int count = 1);

    void SetContinuity(uint16_t pid, uint8_t counter) { continuity_[pid & 0x1FFF] = counter & 0x0F; }
    uint8_t Continuity(uint16_t pid) const { return continuity_[pid & 0x1FFF]; }
    int packetSize() const { return packetSize_; }
    int packetCount() const { return packetCount_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // Forgets the bytes written so far (packet count and continuity counters
    // run on), for a caller that streams them out as they come.
    void ClearBytes() { bytes_.clear(); }

    bool WriteFile(const std::string& path) const;

private:
    void Frame(const uint8_t* packet);

    int packetSize_;
    uint8_t extraFill_;
    int packetCount_ = 0;
    std::vector<uint8_t> bytes_;
    uint8_t continuity_[8192] = {};
};

// A file in the temporary folder holding the given bytes, removed when the
// object goes. widePath() is the same path as wchar_t.
class TempTsFile {
public:
    explicit TempTsFile(const std::vector<uint8_t>& bytes, const char* suffix = ".ts");
    ~TempTsFile();
    TempTsFile(const TempTsFile&) = delete;
    TempTsFile& operator=(const TempTsFile&) = delete;

    const std::string& path() const { return path_; }
    const std::wstring& widePath() const { return widePath_; }

private:
    std::string path_;
    std::wstring widePath_;
};

}  // namespace kelvane::test
