#include "extract/subtitle_channel.h"

#include <new>

namespace kelvane {

namespace {

// What a channel holds from its first packet on, before any display
// definition or region asks for more, and before its PES buffer grows; the
// assembler itself takes its buffer's bytes from the budget.
constexpr size_t kDvbChannelBytes = sizeof(PesAssembler) + sizeof(SubtitleDecoder) + kDefaultBitmapBytes;

size_t TeletextChannelBytes(int32_t pages) { return sizeof(PesAssembler) + TeletextDecoder::HeldBytes(pages); }

}  // namespace

// Only the channels of an object draw on its budget.
bool SubtitleChannel::AllocateBuffers() {
    if (assembler != nullptr) {
        return true;
    }
    const size_t bytes = IsTeletext() ? TeletextChannelBytes(teletextPages->count) : kDvbChannelBytes;
    if (budget != nullptr && budget->whole.Available() < bytes + PesAssembler::kInitialCapacity) {
        return false;
    }
    try {
        auto newAssembler = std::make_unique<PesAssembler>(budget != nullptr ? &budget->whole : nullptr);
        if (IsTeletext()) {
            auto newTeletext = std::make_unique<TeletextDecoder>();
            for (int32_t i = 0; i < teletextPages->count; ++i) {
                const TeletextPageList::Entry& page = teletextPages->entries[i];
                newTeletext->AddPage(page.magazine, page.pageNumber, page.group);
            }
            teletext = std::move(newTeletext);
        } else {
            auto newDecoder = std::make_unique<SubtitleDecoder>(budget != nullptr ? &budget->growth : nullptr);
            newDecoder->SetGreyscale(greyscale);
            decoder = std::move(newDecoder);
        }
        assembler = std::move(newAssembler);
    } catch (const std::bad_alloc&) {
        decoder.reset();
        teletext.reset();
        return false;
    }
    if (budget != nullptr) {
        budget->whole.Take(bytes);
        charged = bytes;
    }
    return true;
}

PageAdded SubtitleChannel::AddTeletextPage(uint8_t magazine, uint8_t pageNumber, CharacterGroup group) {
    const int32_t listed = teletextPages->count;
    if (!teletextPages->Add(magazine, pageNumber, group)) return PageAdded::Full;
    if (teletext == nullptr || teletextPages->count == listed) return PageAdded::Added;
    // A page added after the first packet: its store now, out of budget.
    const size_t bytes = TeletextDecoder::HeldBytes(1) - TeletextDecoder::HeldBytes(0);
    if (budget == nullptr || budget->whole.Available() >= bytes) {
        try {
            teletext->AddPage(magazine, pageNumber, group);
            if (budget != nullptr) {
                budget->whole.Take(bytes);
                charged += bytes;
            }
            return PageAdded::Added;
        } catch (const std::bad_alloc&) {
        }
    }
    teletextPages->count = listed;
    return PageAdded::NoMemory;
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
