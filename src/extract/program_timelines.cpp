#include "extract/program_timelines.h"

#include "catalog/program_catalog.h"
#include "extract/timeline_origin.h"

namespace kelvane {

ProgramTimeline* ProgramTimelines::Of(const ProgramCatalog& catalog, int32_t programIndex) {
    if (programIndex < 0 || static_cast<size_t>(programIndex) >= catalog.Programs().size()) return nullptr;
    for (const std::unique_ptr<ProgramTimeline>& timeline : timelines_) {
        if (timeline->ProgramIndex() == programIndex) return timeline.get();
    }
    timelines_.reserve(timelines_.size() + 1);
    timelines_.push_back(std::make_unique<ProgramTimeline>(catalog.Programs()[programIndex], programIndex));
    return timelines_.back().get();
}

void ProgramTimelines::MakeAll(const ProgramCatalog& catalog) {
    if (timelines_.size() == catalog.Programs().size()) return;
    timelines_.reserve(catalog.Programs().size());
    for (size_t p = 0; p < catalog.Programs().size(); ++p) Of(catalog, static_cast<int32_t>(p));
}

void ProgramTimelines::SettleAll(InputFile& file, int64_t dataStart, int32_t packetExtra) {
    SettleOrigins(timelines_, file, dataStart, packetExtra);
}

void ProgramTimelines::Restart() {
    for (const std::unique_ptr<ProgramTimeline>& timeline : timelines_) timeline->Restart();
}

}  // namespace kelvane
