#include "robust/object_probe.h"

#include "extract/subtitle_pump.h"
#include "shell/kelvane_obj.h"

namespace kelvane::test {

namespace {

thread_local uint32_t packetTicks = 0;

// The pump reads the clock once every kPacketsPerClockRead packets.
uint32_t NextPacketTick() { return packetTicks += kPacketsPerClockRead; }

}  // namespace

void CountBudgetInPackets(IKelvane* object) { CKelvaneObj::From(object)->ticks = NextPacketTick; }

int64_t ReadPosition(IKelvane* object) {
    CKelvaneObj& inner = *CKelvaneObj::From(object);
    LockGuard guard(inner.lock);
    return inner.readPosition;
}

int32_t PacketSize(IKelvane* object) {
    CKelvaneObj& inner = *CKelvaneObj::From(object);
    LockGuard guard(inner.lock);
    return 188 + inner.packetExtra;
}

int64_t PixelsWritten(IKelvane* object) {
    CKelvaneObj& inner = *CKelvaneObj::From(object);
    LockGuard guard(inner.lock);
    int64_t pixels = 0;
    for (const SubtitleChannel& channel : inner.subtitleChannels) {
        if (channel.decoder != nullptr) pixels += channel.decoder->PixelWorkTaken();
    }
    return pixels;
}

}  // namespace kelvane::test
