#include "ts_stream_writer.h"

#include <algorithm>

namespace kelvane::bench {

namespace {

constexpr size_t kPacketSize = 188;
constexpr size_t kFlushSize = 4 << 20;  // bytes gathered before one fwrite

}  // namespace

TsStreamWriter::TsStreamWriter(std::FILE* file, int64_t maxPackets) : file_(file), maxPackets_(maxPackets) {}

TsStreamWriter::~TsStreamWriter() { Flush(); }

bool TsStreamWriter::Flush() {
    // Packets past the limit are dropped, whole.
    const std::vector<uint8_t>& bytes = writer_.bytes();
    const int64_t room = std::max<int64_t>(maxPackets_ - written_, 0);
    const size_t count = std::min(bytes.size() / kPacketSize, static_cast<size_t>(room));
    if (count > 0 && std::fwrite(bytes.data(), kPacketSize, count, file_) != count) {
        failed_ = true;
    }
    written_ += static_cast<int64_t>(count);
    writer_.ClearBytes();
    return !failed_;
}

void TsStreamWriter::FlushWhenFull() {
    if (writer_.bytes().size() >= kFlushSize) {
        Flush();
    }
}

void TsStreamWriter::Section(uint16_t pid, const std::vector<uint8_t>& section) {
    if (Full()) {
        return;
    }
    writer_.Section(pid, section);
    FlushWhenFull();
}

void TsStreamWriter::Pes(uint16_t pid, const std::vector<uint8_t>& pes, std::optional<uint64_t> pcr) {
    if (Full()) {
        return;
    }
    test::PacketOptions first;
    first.pcr = pcr;
    writer_.Pes(pid, pes, first);
    FlushWhenFull();
}

}  // namespace kelvane::bench
