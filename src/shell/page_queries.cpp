// IKelvane2's queries: the times and layout of the page that the last
// GetNextSubtitle decoded, and a program's timeline.
// The C view of kelvane.h first (shell/c_view.h).
#include "shell/kelvane_obj.h"

#include "extract/program_timeline.h"
#include "extract/shown_regions.h"
#include "extract/subtitle_registration.h"
#include "extract/visible_box.h"

namespace kelvane {

namespace {

const SubtitleChannel* DecodedChannel(const std::vector<SubtitleChannel>& channels, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= channels.size()) return nullptr;
    return &channels[static_cast<size_t>(index)];
}

}  // namespace

HRESULT CKelvaneObj::GetPageInfo(KelvanePageInfo* info) const {
    if (info == nullptr) return E_POINTER;
    const SubtitleChannel* channel = DecodedChannel(subtitleChannels, decodedChannel);
    if (channel == nullptr) return E_FAIL;
    KelvanePageInfo page{};
    page.pts = channel->decoded.pts;
    page.timelineTime = channel->decoded.timelineTime;
    page.ptsPresent = channel->decoded.ptsPresent ? 1 : 0;
    page.pid = static_cast<uint32_t>(channel->pid);
    if (channel->teletext) {
        // A teletext page has text rows, no display and no regions.
        page.pageCleared = channel->teletextPage->rowCount == 0 ? 1 : 0;
        *info = page;
        return S_OK;
    }
    const SubtitleDecoder& decoder = *channel->decoder;
    RegionRect regions[kMaxPageRegions];
    page.displayWidth = decoder.BitmapWidth();
    page.displayHeight = decoder.BitmapHeight();
    page.windowLeft = decoder.WindowLeft();
    page.windowTop = decoder.WindowTop();
    page.windowWidth = decoder.WindowWidth();
    page.windowHeight = decoder.WindowHeight();
    page.pageTimeOut = decoder.Page().pageTimeOut;
    page.pageState = decoder.Page().pageState;
    page.pageCleared = decoder.PageCleared();
    page.regionCount = static_cast<uint8_t>(ShownRegions(decoder, regions));
    *info = page;
    return S_OK;
}

HRESULT CKelvaneObj::GetPageRegion(int32_t region, KelvaneRegionRect* rect) const {
    if (rect == nullptr) return E_POINTER;
    const SubtitleChannel* channel = DecodedChannel(subtitleChannels, decodedChannel);
    if (channel == nullptr) return E_FAIL;
    RegionRect regions[kMaxPageRegions];
    const int32_t count = channel->decoder ? ShownRegions(*channel->decoder, regions) : 0;
    if (region < 0 || region >= count) return E_INVALIDARG;
    const RegionRect& shown = regions[region];
    *rect = KelvaneRegionRect{shown.left, shown.top, shown.width, shown.height, shown.regionId};
    return S_OK;
}

HRESULT CKelvaneObj::GetVisibleBox(KelvanePixelBox* box) const {
    if (box == nullptr) return E_POINTER;
    const SubtitleChannel* channel = DecodedChannel(subtitleChannels, decodedChannel);
    if (channel == nullptr || channel->teletext || !channel->decoder) return E_FAIL;
    const VisibleBox visible = VisibleBoxOf(*channel->decoder);
    *box = KelvanePixelBox{visible.left, visible.top, visible.width, visible.height};
    return S_OK;
}

HRESULT CKelvaneObj::GetProgramTimeline(int32_t program, KelvaneProgramTimeline* out) {
    if (out == nullptr) return E_POINTER;
    ProgramTimeline* timeline = timelines.Of(*catalog, program);
    if (timeline == nullptr) return E_INVALIDARG;
    // A host that asks for one program's timeline is likely to ask for the
    // others: they are all made now, so that one pass settles them.
    timelines.MakeAll(*catalog);
    // The end of the file that GetNextSubtitle met does not stop the pass.
    if (file.Eof()) file.ClearState();
    timelines.SettleAll(file, dataStart, packetExtra);
    KelvaneProgramTimeline answer{};
    bool found = false;
    answer.originPts = timeline->OriginPts(found);
    answer.originFound = found ? 1 : 0;
    // The time base that IKelvane gives the program's subtitle streams: the
    // one of a stream whose PID no later program lists.
    bool baseFound = false;
    int64_t base = kNoTimeBase;
    for (const StreamEntry& entry : catalog->Programs()[static_cast<size_t>(program)].streams) {
        if (LastProgramListing(*catalog, entry.pid) == program) {
            base = ProgramTimeBase(*catalog, &entry, baseFound);
            break;
        }
    }
    answer.programStartFound = baseFound ? 1 : 0;
    answer.programStart = baseFound && found ? timeline->FromFirstAnchor(static_cast<uint64_t>(base)) : 0;
    *out = answer;
    return S_OK;
}

}  // namespace kelvane
