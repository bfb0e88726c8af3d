#include "kelvane/kelvane_types.h"
#if defined(_WIN32)
/* The platform headers come after the types header here, as they do in a
 * host that includes it first: neither may redefine the other's types. */
#include <windows.h>
#endif

#include "e2e/c_host.h"

void CRecordsLayout(CRecordLayout* layout) {
    size_t* s = layout->streamDetails;
    s[0] = sizeof(StreamDetails);
    s[1] = offsetof(StreamDetails, streamType);
    s[2] = offsetof(StreamDetails, pid);
    s[3] = offsetof(StreamDetails, selectedForAnalysis);
    s[4] = offsetof(StreamDetails, language);
    s[5] = offsetof(StreamDetails, subtitlingCount);
    s[6] = offsetof(StreamDetails, teletextCount);
    s = layout->subtitlingEntry;
    s[0] = sizeof(SubtitlingEntry);
    s[1] = offsetof(SubtitlingEntry, language);
    s[2] = offsetof(SubtitlingEntry, subtitlingType);
    s[3] = offsetof(SubtitlingEntry, compositionPageId);
    s[4] = offsetof(SubtitlingEntry, ancillaryPageId);
    s = layout->teletextEntry;
    s[0] = sizeof(TeletextEntry);
    s[1] = offsetof(TeletextEntry, language);
    s[2] = offsetof(TeletextEntry, teletextType);
    s[3] = offsetof(TeletextEntry, magazineNumber);
    s[4] = offsetof(TeletextEntry, pageNumber);
    s = layout->videoInfo;
    s[0] = sizeof(VideoInfo);
    s[1] = offsetof(VideoInfo, width);
    s[2] = offsetof(VideoInfo, height);
    s[3] = offsetof(VideoInfo, aspectX);
    s[4] = offsetof(VideoInfo, aspectY);
    s[5] = offsetof(VideoInfo, activeFormat);
    s[6] = offsetof(VideoInfo, framePeriodNum);
    s[7] = offsetof(VideoInfo, framePeriodDen);
    s[8] = offsetof(VideoInfo, profile);
    s[9] = offsetof(VideoInfo, level);
    s[10] = offsetof(VideoInfo, bitRate);
    s[11] = offsetof(VideoInfo, pictureStructure);
    s = layout->audioInfo;
    s[0] = sizeof(AudioInfo);
    s[1] = offsetof(AudioInfo, channels);
    s[2] = offsetof(AudioInfo, layer);
    s[3] = offsetof(AudioInfo, mpegVersion);
    s[4] = offsetof(AudioInfo, sampleRate);
    s[5] = offsetof(AudioInfo, bitRate);
    layout->guid = sizeof(GUID);
    s = layout->pageInfo;
    s[0] = sizeof(KelvanePageInfo);
    s[1] = offsetof(KelvanePageInfo, pts);
    s[2] = offsetof(KelvanePageInfo, timelineTime);
    s[3] = offsetof(KelvanePageInfo, ptsPresent);
    s[4] = offsetof(KelvanePageInfo, pid);
    s[5] = offsetof(KelvanePageInfo, displayWidth);
    s[6] = offsetof(KelvanePageInfo, displayHeight);
    s[7] = offsetof(KelvanePageInfo, windowLeft);
    s[8] = offsetof(KelvanePageInfo, windowTop);
    s[9] = offsetof(KelvanePageInfo, windowWidth);
    s[10] = offsetof(KelvanePageInfo, windowHeight);
    s[11] = offsetof(KelvanePageInfo, pageTimeOut);
    s[12] = offsetof(KelvanePageInfo, pageState);
    s[13] = offsetof(KelvanePageInfo, regionCount);
    s[14] = offsetof(KelvanePageInfo, reserved);
    s = layout->regionRect;
    s[0] = sizeof(KelvaneRegionRect);
    s[1] = offsetof(KelvaneRegionRect, left);
    s[2] = offsetof(KelvaneRegionRect, top);
    s[3] = offsetof(KelvaneRegionRect, width);
    s[4] = offsetof(KelvaneRegionRect, height);
    s[5] = offsetof(KelvaneRegionRect, regionId);
    s = layout->programTimeline;
    s[0] = sizeof(KelvaneProgramTimeline);
    s[1] = offsetof(KelvaneProgramTimeline, originPts);
    s[2] = offsetof(KelvaneProgramTimeline, programStart);
    s[3] = offsetof(KelvaneProgramTimeline, originFound);
    s[4] = offsetof(KelvaneProgramTimeline, programStartFound);
    s = layout->teletextPage;
    s[0] = sizeof(KelvaneTeletextPage);
    s[1] = offsetof(KelvaneTeletextPage, pid);
    s[2] = offsetof(KelvaneTeletextPage, magazine);
    s[3] = offsetof(KelvaneTeletextPage, pageNumber);
    s[4] = offsetof(KelvaneTeletextPage, rowCount);
    s = layout->teletextRow;
    s[0] = sizeof(KelvaneTeletextRow);
    s[1] = offsetof(KelvaneTeletextRow, rowNumber);
    s[2] = offsetof(KelvaneTeletextRow, colour);
    s[3] = offsetof(KelvaneTeletextRow, textLength);
    s = layout->reception;
    s[0] = sizeof(KelvaneReception);
    s[1] = offsetof(KelvaneReception, packets);
    s[2] = offsetof(KelvaneReception, continuityErrors);
    s[3] = offsetof(KelvaneReception, pesDamaged);
    s[4] = offsetof(KelvaneReception, segmentsDropped);
    s[5] = offsetof(KelvaneReception, segmentsBadLength);
    s[6] = offsetof(KelvaneReception, segmentsUnknownType);
    s[7] = offsetof(KelvaneReception, segmentsCut);
    s[8] = offsetof(KelvaneReception, sectionsBadCrc);
    s = layout->pixelBox;
    s[0] = sizeof(KelvanePixelBox);
    s[1] = offsetof(KelvanePixelBox, left);
    s[2] = offsetof(KelvanePixelBox, top);
    s[3] = offsetof(KelvanePixelBox, width);
    s[4] = offsetof(KelvanePixelBox, height);
    s = layout->unlistedStream;
    s[0] = sizeof(KelvaneUnlistedStream);
    s[1] = offsetof(KelvaneUnlistedStream, pid);
    s[2] = offsetof(KelvaneUnlistedStream, kind);
    s[3] = offsetof(KelvaneUnlistedStream, dataIdentifier);
    s[4] = offsetof(KelvaneUnlistedStream, pageId);
    s[5] = offsetof(KelvaneUnlistedStream, reserved);
    s[6] = offsetof(KelvaneUnlistedStream, pesPackets);
}
