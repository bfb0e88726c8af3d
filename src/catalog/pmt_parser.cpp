// TS_program_map_section (ISO/IEC 13818-1 2.4.4.8) with the descriptors of
// its elementary stream loop that the catalogue keeps.
#include "catalog/psi_tables.h"

namespace kelvane {

namespace {

constexpr uint8_t kIso639LanguageTag = 0x0A;
constexpr uint8_t kTeletextTag = 0x56;
constexpr uint8_t kSubtitlingTag = 0x59;
constexpr uint8_t kAc3Tag = 0x6A;
constexpr uint8_t kEnhancedAc3Tag = 0x7A;

bool IsAnalysedStreamType(uint16_t streamType) {
    switch (streamType) {
    case KELVANE_STREAM_TYPE_MPEG1_VIDEO:
    case KELVANE_STREAM_TYPE_MPEG2_VIDEO:
    case KELVANE_STREAM_TYPE_MPEG1_AUDIO:
    case KELVANE_STREAM_TYPE_MPEG2_AUDIO:
    case KELVANE_STREAM_TYPE_LATM_AUDIO:
    case KELVANE_STREAM_TYPE_H264_VIDEO:
    case KELVANE_STREAM_TYPE_AC3_AUDIO: return true;
    default: return false;
    }
}

void CopyLanguage(uint8_t (&language)[4], ByteReader section, int32_t position) {
    for (int32_t i = 0; i < 3; ++i) language[i] = section.U8(position + i);
    language[3] = 0;
}

}  // namespace

void ParseTeletextDescriptor(ByteReader section, StreamEntry& stream, int32_t start, uint8_t length) {
    // A last entry cut short by the descriptor's length is completed with the
    // bytes that follow it, as long as they are stored.
    for (int32_t entry = start; entry < start + length && section.Holds(entry, 5); entry += 5) {
        TeletextEntry teletext{};
        CopyLanguage(teletext.language, section, entry);
        teletext.teletextType = section.U8(entry + 3) >> 3;
        teletext.magazineNumber = section.U8(entry + 3) & 0x07;
        teletext.pageNumber = section.U8(entry + 4);
        stream.teletext.push_back(teletext);
    }
}

void ParseSubtitlingDescriptor(ByteReader section, StreamEntry& stream, int32_t start, uint8_t length) {
    const int32_t entries = (length + 7) / 8;
    for (int32_t i = 0; i < entries && section.Holds(start + i * 8, 8); ++i) {
        const int32_t entry = start + i * 8;
        SubtitlingEntry subtitling{};
        CopyLanguage(subtitling.language, section, entry);
        subtitling.subtitlingType = section.U8(entry + 3);
        subtitling.compositionPageId = section.U16(entry + 4);
        subtitling.ancillaryPageId = section.U16(entry + 6);
        stream.subtitling.push_back(subtitling);
    }
}

void ParsePmt(const SectionView& pmt, std::vector<StreamEntry>& streams) {
    ByteReader header = pmt.From(0);
    const uint16_t pcrPid = static_cast<uint16_t>(header.U16(8) & 0x1FFF);
    const int32_t programInfoLength = header.U16(10) & 0x0FFF;
    // The bytes after the 12-byte fixed header, CRC_32 included.
    ByteReader section = pmt.From(12);
    int32_t pos = 0;
    // program_info descriptors are skipped by their lengths, as far as stored.
    while (pos < programInfoLength && section.Holds(pos, 2)) pos += section.U8(pos + 1) + 2;
    const int32_t overshoot = pos > programInfoLength ? pos - programInfoLength : 0;
    const int32_t loopEnd = pmt.length - 16 + overshoot;

    // An elementary stream entry is taken only when its 5 bytes are stored.
    while (pos < loopEnd && section.Holds(pos, 5)) {
        StreamEntry stream;
        stream.streamType = section.U8(pos);
        stream.pid = static_cast<uint16_t>(section.U16(pos + 1) & 0x1FFF);
        const int32_t descriptorsEnd = pos + 5 + (section.U16(pos + 3) & 0x0FFF);
        pos += 5;
        while (pos < descriptorsEnd && section.Holds(pos, 2)) {
            const uint8_t tag = section.U8(pos);
            const uint8_t length = section.U8(pos + 1);
            const int32_t body = pos + 2;
            switch (tag) {
            case kIso639LanguageTag:
                // Only a descriptor that holds a whole code names a language.
                if (length >= 3 && section.Holds(body, 3)) CopyLanguage(stream.language, section, body);
                break;
            case kTeletextTag: ParseTeletextDescriptor(section, stream, body, length); break;
            case kSubtitlingTag: ParseSubtitlingDescriptor(section, stream, body, length); break;
            case kAc3Tag:
                if (stream.streamType == KELVANE_STREAM_TYPE_PRIVATE_DATA)
                    stream.impliedStreamType = KELVANE_STREAM_TYPE_AC3_AUDIO;
                break;
            case kEnhancedAc3Tag:
                // EN 300 468 annex D: an AC-3 descriptor beside it wins (that stream is analysed as AC-3).
                if (stream.streamType == KELVANE_STREAM_TYPE_PRIVATE_DATA && stream.impliedStreamType == 0)
                    stream.impliedStreamType = KELVANE_STREAM_TYPE_EAC3_AUDIO;
                break;
            default: break;
            }
            pos += length + 2;
        }
        stream.pcrPid = pcrPid;
        stream.selectedForAnalysis =
            IsAnalysedStreamType(stream.streamType) || stream.impliedStreamType == KELVANE_STREAM_TYPE_AC3_AUDIO;
        streams.push_back(std::move(stream));
    }
}

}  // namespace kelvane
