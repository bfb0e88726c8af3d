#include "catalog/program_catalog.h"

namespace kelvane {

const StreamEntry* ProgramCatalog::FindStreamByPid(int32_t pid) const {
    for (const ProgramEntry& program : records_.programs) {
        for (const StreamEntry& stream : program.streams) {
            if (static_cast<int32_t>(stream.pid) == pid) return &stream;
        }
    }
    return nullptr;
}

uint16_t ProgramCatalog::PmtPidOfProgram(int32_t programNumber) const {
    for (const PatEntry& entry : records_.patEntries) {
        if (static_cast<int32_t>(entry.programNumber) == programNumber) return entry.pmtPid;
    }
    return 0;
}

void ProgramCatalog::CopyStreamDetails(int32_t programIndex, int32_t streamIndex, StreamDetails* details) const {
    const StreamEntry& stream = Stream(programIndex, streamIndex);
    details->streamType = stream.ReportedStreamType();
    details->pid = stream.pid;
    details->selectedForAnalysis = stream.selectedForAnalysis ? 1u : 0u;
    for (int i = 0; i < 4; ++i) details->language[i] = stream.language[i];
    details->subtitlingCount = static_cast<int32_t>(stream.subtitling.size());
    details->teletextCount = static_cast<int32_t>(stream.teletext.size());
}

void ProgramCatalog::CopyVideoInfo(int32_t programIndex, int32_t streamIndex, VideoInfo* info) const {
    const VideoInfo& video = Stream(programIndex, streamIndex).found.video;
    info->width = video.width;
    info->height = video.height;
    info->aspectX = video.aspectX;
    info->aspectY = video.aspectY;
    info->activeFormat = video.activeFormat;
    info->framePeriodNum = video.framePeriodNum;
    info->framePeriodDen = video.framePeriodDen;
    info->profile = video.profile;
    info->level = video.level;
    info->bitRate = video.bitRate;
    info->pictureStructure = video.pictureStructure;
}

}  // namespace kelvane
