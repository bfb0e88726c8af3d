#include "extract/subtitle_channel.h"

#include <new>

namespace kelvane {

namespace {

// What a channel holds from its first packet on, before any display
// definition or region asks for more.
constexpr size_t kChannelBytes = sizeof(PesAssembler) + sizeof(SubtitleDecoder) + kDefaultBitmapBytes;

}  // namespace

// A teletext channel has its decoder from the registration of its pages,
// and only the channels of an object draw on its budget.
bool SubtitleChannel::AllocateBuffers() {
    if (assembler != nullptr) {
        return true;
    }
    try {
        if (teletext != nullptr) {
            assembler = std::make_unique<PesAssembler>();
            return true;
        }
        if (budget != nullptr && budget->whole.Available() < kChannelBytes) {
            return false;
        }
        auto newAssembler = std::make_unique<PesAssembler>();
        auto newDecoder = std::make_unique<SubtitleDecoder>(budget != nullptr ? &budget->growth : nullptr);
        newDecoder->greyscaleOutput = greyscale ? 1 : 0;
        if (budget != nullptr) {
            budget->whole.Take(kChannelBytes);
            charged = kChannelBytes;
        }
        assembler = std::move(newAssembler);
        decoder = std::move(newDecoder);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// A moved-from channel has no buffers and gives nothing back.
void SubtitleChannel::FreeBuffers() {
    if (assembler != nullptr && charged != 0) {
        budget->whole.Give(charged);
    }
    charged = 0;
    assembler.reset();
    decoder.reset();
    teletext.reset();
}

}  // namespace kelvane
