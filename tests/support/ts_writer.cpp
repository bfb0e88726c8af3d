#include "support/ts_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace kelvane::test {

namespace {

void PutLanguage(Bytes& out, const char* language) {
    for (int i = 0; i < 3; ++i) {
        out.push_back(static_cast<uint8_t>(language[i]));
    }
}

}  // namespace

uint32_t Crc32Mpeg(const uint8_t* data, size_t length) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= static_cast<uint32_t>(data[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
    }
    return crc;
}

Bytes Descriptor(uint8_t tag, const Bytes& body) {
    if (body.size() > 255) {
        throw std::invalid_argument("descriptor body longer than 255 bytes");
    }
    Bytes out(2 + body.size());
    out[0] = tag;
    out[1] = static_cast<uint8_t>(body.size());
    std::copy(body.begin(), body.end(), out.begin() + 2);
    return out;
}

Bytes Iso639Descriptor(const char* language, uint8_t audioType) {
    Bytes body;
    PutLanguage(body, language);
    body.push_back(audioType);
    return Descriptor(0x0A, body);
}

Bytes SubtitlingDescriptor(const std::vector<SubtitlingItem>& items) {
    Bytes body;
    for (const SubtitlingItem& item : items) {
        PutLanguage(body, item.language);
        body.push_back(item.subtitlingType);
        Put16(body, item.compositionPageId);
        Put16(body, item.ancillaryPageId);
    }
    return Descriptor(0x59, body);
}

Bytes TeletextDescriptor(const std::vector<TeletextItem>& items) {
    Bytes body;
    for (const TeletextItem& item : items) {
        PutLanguage(body, item.language);
        body.push_back(static_cast<uint8_t>((item.teletextType << 3) | (item.magazineNumber & 0x07)));
        body.push_back(item.pageNumber);
    }
    return Descriptor(0x56, body);
}

Bytes Ac3Descriptor() { return Descriptor(0x6A, Bytes{0x00}); }

Bytes ServiceDescriptor(uint8_t serviceType, const Bytes& providerName, const Bytes& serviceName) {
    Bytes body{serviceType, static_cast<uint8_t>(providerName.size())};
    Append(body, providerName);
    body.push_back(static_cast<uint8_t>(serviceName.size()));
    Append(body, serviceName);
    return Descriptor(0x48, body);
}

Bytes TextBytes(const char* text) { return Bytes(text, text + std::strlen(text)); }

Bytes Resealed(const Bytes& section) {
    if (section.size() < 4) throw std::invalid_argument("no CRC_32 to compute");
    Bytes out(section.begin(), section.end() - 4);
    const uint32_t crc = Crc32Mpeg(out.data(), out.size());
    Put16(out, crc >> 16);
    Put16(out, crc & 0xFFFF);
    return out;
}

Bytes PsiSection(uint8_t tableId, uint16_t tableIdExtension, const Bytes& body, uint8_t sectionNumber,
                 uint8_t lastSectionNumber, uint8_t version) {
    const size_t sectionLength = 5 + body.size() + 4;
    if (sectionLength > 4093) {
        throw std::invalid_argument("section_length beyond 12 bits");
    }
    Bytes out{tableId};
    Put16(out, 0xB000 | static_cast<unsigned>(sectionLength));
    Put16(out, tableIdExtension);
    out.push_back(static_cast<uint8_t>(0xC1 | ((version & 0x1F) << 1)));
    out.push_back(sectionNumber);
    out.push_back(lastSectionNumber);
    Append(out, body);
    const uint32_t crc = Crc32Mpeg(out.data(), out.size());
    Put16(out, crc >> 16);
    Put16(out, crc & 0xFFFF);
    return out;
}

Bytes PatSection(uint16_t transportStreamId, const std::vector<PatProgram>& programs, uint8_t sectionNumber,
                 uint8_t lastSectionNumber) {
    Bytes body;
    for (const PatProgram& program : programs) {
        Put16(body, program.programNumber);
        Put16(body, 0xE000 | (program.pmtPid & 0x1FFF));
    }
    return PsiSection(0x00, transportStreamId, body, sectionNumber, lastSectionNumber);
}

Bytes PmtSection(uint16_t programNumber, uint16_t pcrPid, const std::vector<PmtStream>& streams,
                 const Bytes& programInfo) {
    Bytes body;
    Put16(body, 0xE000 | (pcrPid & 0x1FFF));
    Put16(body, 0xF000 | static_cast<unsigned>(programInfo.size()));
    Append(body, programInfo);
    for (const PmtStream& stream : streams) {
        body.push_back(stream.streamType);
        Put16(body, 0xE000 | (stream.pid & 0x1FFF));
        Put16(body, 0xF000 | static_cast<unsigned>(stream.descriptors.size()));
        Append(body, stream.descriptors);
    }
    return PsiSection(0x02, programNumber, body);
}

Bytes SdtSection(uint16_t transportStreamId, uint16_t originalNetworkId, const std::vector<SdtService>& services,
                 uint8_t sectionNumber, uint8_t lastSectionNumber) {
    Bytes body;
    Put16(body, originalNetworkId);
    body.push_back(0xFF);
    for (const SdtService& service : services) {
        Put16(body, service.serviceId);
        body.push_back(0xFC);
        Put16(body, ((service.runningStatus & 0x07u) << 13) | static_cast<unsigned>(service.descriptors.size()));
        Append(body, service.descriptors);
    }
    return PsiSection(0x42, transportStreamId, body, sectionNumber, lastSectionNumber);
}

Bytes TimeStampField(uint8_t prefix, uint64_t value) {
    value &= 0x1FFFFFFFFull;
    return Bytes{
        static_cast<uint8_t>((prefix << 4) | ((value >> 29) & 0x0E) | 1),
        static_cast<uint8_t>(value >> 22),
        static_cast<uint8_t>(((value >> 14) & 0xFE) | 1),
        static_cast<uint8_t>(value >> 7),
        static_cast<uint8_t>(((value << 1) & 0xFE) | 1),
    };
}

Bytes PesPacket(uint8_t streamId, const Bytes& payload, std::optional<uint64_t> pts, std::optional<uint64_t> dts,
                bool unbounded) {
    Bytes header;
    uint8_t flags = 0x00;
    if (pts && dts) {
        flags = 0xC0;
        Append(header, TimeStampField(3, *pts));
        Append(header, TimeStampField(1, *dts));
    } else if (pts) {
        flags = 0x80;
        Append(header, TimeStampField(2, *pts));
    }
    Bytes out{0x00, 0x00, 0x01, streamId};
    const size_t length = 3 + header.size() + payload.size();
    Put16(out, (unbounded || length > 0xFFFF) ? 0 : static_cast<unsigned>(length));
    out.push_back(0x84);
    out.push_back(flags);
    out.push_back(static_cast<uint8_t>(header.size()));
    Append(out, header);
    Append(out, payload);
    return out;
}

TsWriter::TsWriter(int packetSize, uint8_t extraFill) : packetSize_(packetSize), extraFill_(extraFill) {
    if (packetSize != 188 && packetSize != 192 && packetSize != 204 && packetSize != 208) {
        throw std::invalid_argument("packet size must be 188, 192, 204 or 208");
    }
}

void TsWriter::Frame(const uint8_t* packet) {
    if (packetSize_ == 192) {
        bytes_.insert(bytes_.end(), 4, extraFill_);
    }
    bytes_.insert(bytes_.end(), packet, packet + 188);
    if (packetSize_ > 192) {
        bytes_.insert(bytes_.end(), static_cast<size_t>(packetSize_ - 188), extraFill_);
    }
    ++packetCount_;
}

namespace {

// The adaptation field body (flags and their fields) the options ask for.
Bytes AdaptationBody(const PacketOptions& options) {
    if (options.adaptationBody) {
        return *options.adaptationBody;
    }
    if (!options.pcr && !options.discontinuity && !options.randomAccess) {
        return {};
    }
    Bytes body{static_cast<uint8_t>((options.discontinuity ? 0x80 : 0) | (options.randomAccess ? 0x40 : 0) |
                                    (options.pcr ? 0x10 : 0))};
    if (options.pcr) {
        const uint64_t base = *options.pcr & 0x1FFFFFFFFull;
        body.push_back(static_cast<uint8_t>(base >> 25));
        body.push_back(static_cast<uint8_t>(base >> 17));
        body.push_back(static_cast<uint8_t>(base >> 9));
        body.push_back(static_cast<uint8_t>(base >> 1));
        body.push_back(static_cast<uint8_t>(((base & 1) << 7) | 0x7E));
        body.push_back(0x00);
    }
    return body;
}

void WriteHeader(uint8_t* packet, uint16_t pid, const PacketOptions& options, uint8_t control, uint8_t continuity) {
    packet[0] = 0x47;
    packet[1] = static_cast<uint8_t>((options.transportError ? 0x80 : 0) | (options.payloadUnitStart ? 0x40 : 0) |
                                     ((pid >> 8) & 0x1F));
    packet[2] = static_cast<uint8_t>(pid);
    packet[3] =
        static_cast<uint8_t>(((options.scrambling & 0x03) << 6) | ((control & 0x03) << 4) | (continuity & 0x0F));
}

}  // namespace

Bytes SinglePacket(const PacketFields& fields) {
    Bytes packet(188, 0xFF);
    PacketOptions options;
    options.payloadUnitStart = fields.payloadUnitStart;
    WriteHeader(packet.data(), fields.pid, options, fields.adaptationControl, fields.continuity);
    size_t at = 4;
    if (fields.adaptationLength >= 0) {
        packet[4] = static_cast<uint8_t>(fields.adaptationLength);
        at = 5 + static_cast<size_t>(fields.adaptationLength);
    }
    if (at < packet.size()) {
        const size_t taken = std::min(fields.payload.size(), packet.size() - at);
        std::copy(fields.payload.begin(), fields.payload.begin() + static_cast<long>(taken),
                  packet.begin() + static_cast<long>(at));
    }
    return packet;
}

size_t TsWriter::Packet(uint16_t pid, const uint8_t* payload, size_t length, const PacketOptions& options) {
    uint8_t packet[188];
    std::memset(packet, 0xFF, sizeof packet);
    const Bytes body = AdaptationBody(options);
    if (body.size() > 183) {
        throw std::invalid_argument("adaptation field longer than 183 bytes");
    }
    size_t room = 184 - (body.empty() ? 0 : 1 + body.size());
    const size_t taken = length < room ? length : room;
    // A short payload is stuffed through the adaptation field.
    size_t adaptationLength = body.empty() ? 0 : 1 + body.size();
    if (taken < room) {
        adaptationLength = 184 - taken;
    }
    const uint8_t pidCounter = continuity_[pid & 0x1FFF];
    const uint8_t counter = options.continuity ? *options.continuity : pidCounter;
    WriteHeader(packet, pid, options, adaptationLength ? 0x3 : 0x1, counter);
    if (adaptationLength) {
        packet[4] = static_cast<uint8_t>(adaptationLength - 1);
        if (adaptationLength >= 2) {
            packet[5] = 0x00;
            if (!body.empty()) {
                std::memcpy(packet + 5, body.data(), body.size());
            }
        }
    }
    if (taken) {
        std::memcpy(packet + 4 + adaptationLength, payload, taken);
    }
    continuity_[pid & 0x1FFF] = static_cast<uint8_t>((counter + 1) & 0x0F);
    Frame(packet);
    return taken;
}

void TsWriter::AdaptationOnlyPacket(uint16_t pid, const PacketOptions& options) {
    uint8_t packet[188];
    std::memset(packet, 0xFF, sizeof packet);
    const Bytes body = AdaptationBody(options);
    if (body.size() > 183) {
        throw std::invalid_argument("adaptation field longer than 183 bytes");
    }
    const uint8_t counter = options.continuity ? *options.continuity : continuity_[pid & 0x1FFF];
    WriteHeader(packet, pid, options, 0x2, counter);
    packet[4] = 183;
    packet[5] = 0x00;
    if (!body.empty()) {
        std::memcpy(packet + 5, body.data(), body.size());
    }
    Frame(packet);
}

void TsWriter::RawPacket(const uint8_t (&packet)[188]) { Frame(packet); }

void TsWriter::RawBytes(const std::vector<uint8_t>& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

void TsWriter::Section(uint16_t pid, const std::vector<uint8_t>& sections) {
    Bytes payload{0x00};
    Append(payload, sections);
    // PSI packets are filled with 0xFF after the last section, not stuffed.
    const size_t whole = (payload.size() + 183) / 184 * 184;
    payload.resize(whole, 0xFF);
    PacketOptions options;
    options.payloadUnitStart = true;
    for (size_t at = 0; at < payload.size(); at += 184) {
        Packet(pid, payload.data() + at, 184, options);
        options.payloadUnitStart = false;
    }
}

void TsWriter::Pes(uint16_t pid, const std::vector<uint8_t>& pes, const PacketOptions& firstOptions) {
    PacketOptions options = firstOptions;
    options.payloadUnitStart = true;
    size_t at = 0;
    do {
        at += Packet(pid, pes.data() + at, pes.size() - at, options);
        options = PacketOptions{};
    } while (at < pes.size());
}

void TsWriter::Null(int count) {
    PacketOptions options;
    options.continuity = 0;
    for (int i = 0; i < count; ++i) {
        Packet(0x1FFF, nullptr, 0, options);
    }
}

bool TsWriter::WriteFile(const std::string& path) const {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        return false;
    }
    const bool written = std::fwrite(bytes_.data(), 1, bytes_.size(), out) == bytes_.size();
    return std::fclose(out) == 0 && written;
}

TempTsFile::TempTsFile(const std::vector<uint8_t>& bytes, const char* suffix) {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/kelvane-XXXXXX" + suffix;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemps(name.data(), static_cast<int>(std::strlen(suffix)));
    if (fd < 0) {
        throw std::runtime_error("cannot create a temporary file");
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            ::unlink(name.data());
            throw std::runtime_error("cannot write a temporary file");
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    path_ = name.data();
    widePath_.assign(path_.begin(), path_.end());
}

TempTsFile::~TempTsFile() { ::unlink(path_.c_str()); }

}  // namespace kelvane::test
