#include "esinfo/h264_video.h"

#include "bytes/byte_reader.h"
#include "esinfo/analysers.h"

namespace kelvane {

namespace {

constexpr uint8_t kNalSei = 6;
constexpr uint8_t kNalSps = 7;
// Data longer than one packet's payload ends with a whole NAL unit.
constexpr int32_t kPacketPayloadSize = 184;

}  // namespace

bool FindStartCode(const uint8_t* data, int32_t from, int32_t end, int32_t* next, int32_t* length) {
    ByteReader r(data, end);
    for (int32_t at = from < 0 ? 0 : from; at < end - 4; ++at) {
        if (r.U8(at) != 0 || r.U8(at + 1) != 0) continue;
        if (r.U8(at + 2) == 1) {
            *next = at + 3;
            *length = 3;
            return true;
        }
        if (r.U8(at + 2) == 0 && r.U8(at + 3) == 1) {
            *next = at + 4;
            *length = 4;
            return true;
        }
    }
    return false;
}

int32_t UnescapeNal(const uint8_t* nal, int32_t length, uint8_t* out, int32_t capacity) {
    ByteReader r(nal, length);
    int32_t kept = 0;
    int32_t i = 0;
    while (i < length && kept < capacity) {
        if (r.Holds(i, 3) && r.U8(i) == 0 && r.U8(i + 1) == 0 && r.U8(i + 2) == 3) {
            out[kept++] = 0;
            if (kept < capacity) out[kept++] = 0;
            i += 3;
            continue;
        }
        out[kept++] = r.U8(i++);
    }
    return kept;
}

bool AnalyseH264Video(VideoWorkspace& workspace, FormatDetails& stream, VideoScanState& state, const uint8_t* data,
                      int32_t start, int32_t end) {
    bool result = false;
    if (data == nullptr || start < 0) return result;
    int32_t cur = 0;
    int32_t startCodeLength = 0;
    if (!FindStartCode(data, start, end, &cur, &startCodeLength)) return result;
    ByteReader r(data, end);
    bool first = true;
    while (true) {
        int32_t next = 0;
        bool found = FindStartCode(data, first ? cur : cur + 3, end, &next, &startCodeLength);
        first = false;
        int32_t length = found ? next - cur - startCodeLength : end - start > kPacketPayloadSize ? end - cur : 0;
        if (length > 0) {
            int32_t nalLength =
                UnescapeNal(data + cur, length, workspace.nalBuffer.get(), VideoWorkspace::kNalBufferCapacity);
            const uint8_t type = r.U8(cur) & 0x1F;
            if (type == kNalSps) {
                if (!state.spsSummaryStored) ParseSps(workspace, stream, state, nalLength);
                result = true;
            } else if (type == kNalSei) {
                ParseSei(workspace, stream, state, nalLength);
            }
        }
        if (!found) break;
        cur = next;
        if (end - cur <= 3) break;
    }
    return result;
}

}  // namespace kelvane
