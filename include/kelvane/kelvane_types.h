/*
 * KelvaneLib's plain C types: result codes, identifiers, the stream_type
 * values the catalogue names, and the records that the extractor's queries
 * fill. No interfaces and no platform headers beyond the ones that give
 * HRESULT and GUID; <kelvane/kelvane.h> includes this file and adds the COM
 * interfaces that hosts call.
 *
 * On Windows HRESULT, GUID and the standard result codes are the SDK's
 * (<winerror.h>, <guiddef.h>); elsewhere this header defines binary-
 * compatible ones of its own. Usable from C99 and C++.
 */
#ifndef KELVANE_KELVANE_TYPES_H
#define KELVANE_KELVANE_TYPES_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__) || defined(__clang__)
#define KELVANE_MAYBE_UNUSED __attribute__((unused))
#else
#define KELVANE_MAYBE_UNUSED
#endif

/* ------------------------------------------------------------------------ */
/* HRESULT and GUID                                                         */
/* ------------------------------------------------------------------------ */
#if defined(_WIN32)
#ifndef _HRESULT_DEFINED
#define _HRESULT_DEFINED
typedef long HRESULT;
#endif
#include <winerror.h>
#include <guiddef.h>
#else
typedef int32_t HRESULT;

typedef struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID;
typedef GUID IID;
typedef GUID CLSID;

#ifndef S_OK
#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111L)
#endif
#ifndef E_POINTER
#define E_POINTER ((HRESULT)0x80004003L)
#endif

#ifndef SUCCEEDED
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#endif
#endif /* _WIN32 */

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Result codes of IKelvane beyond the standard ones                        */
/* ------------------------------------------------------------------------ */
/* ScanFile: no run of sync bytes for 188/192/204/208-byte packets starts in
 * the first 188 bytes of the file. */
#define E_NO_PACKET_SYNC ((HRESULT)0xA0000003L)
/* ScanFile: the read limit or the end of the file came before the catalogue
 * was complete; what was found can still be queried. */
#define E_SCAN_INCOMPLETE ((HRESULT)0xA0000004L)
/* GetNextSubtitle: 3000 ms passed without a decoded subtitle PES packet;
 * calling again continues where the call stopped. */
#define E_TIME_BUDGET_EXCEEDED ((HRESULT)0xA0000005L)
/* OpenFile: the path is longer than the system's file calls take: on
 * Windows 261 UTF-16 code units or more (MAX_PATH), elsewhere PATH_MAX bytes
 * or more in UTF-8 (4096 on Linux); nothing was changed.
 * HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE). */
#define E_PATH_TOO_LONG ((HRESULT)0x800700CEL)
/* OpenFile: the object has a file already (one object serves one file);
 * nothing was changed. HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED). */
#define E_FILE_ALREADY_OPEN ((HRESULT)0x800704DFL)
/* AddSubtitleStream, AddTeletextPage: ScanFile has not run on the open
 * file yet (whatever its result); nothing was registered.
 * HRESULT_FROM_WIN32(ERROR_INVALID_STATE). */
#define E_NOT_SCANNED ((HRESULT)0x8007139FL)

/* Decoder results that GetNextSubtitle returns as its result. */
#define KELVANE_END_OF_DISPLAY_SET ((HRESULT)0)
#define KELVANE_NO_END_OF_DISPLAY_SET ((HRESULT)1)
#define KELVANE_NOT_SUBTITLE_DATA ((HRESULT)2)

/* ------------------------------------------------------------------------ */
/* Identifiers                                                              */
/* ------------------------------------------------------------------------ */
/* CLSID_Kelvane {522665BB-C148-4350-AA84-A0D49ADBF93A} */
static const GUID CLSID_Kelvane KELVANE_MAYBE_UNUSED = {
    0x522665BB, 0xC148, 0x4350, {0xAA, 0x84, 0xA0, 0xD4, 0x9A, 0xDB, 0xF9, 0x3A}};
/* IID_IKelvane {242EC5CB-8D29-4C62-BB46-A59394FB98D8} */
static const GUID IID_IKelvane KELVANE_MAYBE_UNUSED = {
    0x242EC5CB, 0x8D29, 0x4C62, {0xBB, 0x46, 0xA5, 0x93, 0x94, 0xFB, 0x98, 0xD8}};

/* IID_IKelvane2 {AC1F1602-9441-430C-89DA-C9A1CF9D654D} */
static const GUID IID_IKelvane2 KELVANE_MAYBE_UNUSED = {
    0xAC1F1602, 0x9441, 0x430C, {0x89, 0xDA, 0xC9, 0xA1, 0xCF, 0x9D, 0x65, 0x4D}};

/* IID_IKelvane3 {6B0E2D57-31C4-4F8A-9E1B-7D52A8C04F13} */
static const GUID IID_IKelvane3 KELVANE_MAYBE_UNUSED = {
    0x6B0E2D57, 0x31C4, 0x4F8A, {0x9E, 0x1B, 0x7D, 0x52, 0xA8, 0xC0, 0x4F, 0x13}};

/* IID_IKelvane4 {6DE91EF8-F551-46D6-AE46-0A6BB1CB1D05} */
static const GUID IID_IKelvane4 KELVANE_MAYBE_UNUSED = {
    0x6DE91EF8, 0xF551, 0x46D6, {0xAE, 0x46, 0x0A, 0x6B, 0xB1, 0xCB, 0x1D, 0x05}};

/* ------------------------------------------------------------------------ */
/* stream_type values that the catalogue analyses or names                  */
/* ------------------------------------------------------------------------ */
/* ISO/IEC 13818-1 Table 2-34 and the values that ATSC and SCTE assign in the
 * user private range. A stream_type 6 with an AC-3 descriptor is analysed
 * and reported as 0x81. */
typedef enum KelvaneStreamType {
    KELVANE_STREAM_TYPE_MPEG1_VIDEO = 0x01,      /* ISO/IEC 11172-2 */
    KELVANE_STREAM_TYPE_MPEG2_VIDEO = 0x02,      /* ISO/IEC 13818-2 */
    KELVANE_STREAM_TYPE_MPEG1_AUDIO = 0x03,      /* ISO/IEC 11172-3 */
    KELVANE_STREAM_TYPE_MPEG2_AUDIO = 0x04,      /* ISO/IEC 13818-3 */
    KELVANE_STREAM_TYPE_PRIVATE_SECTIONS = 0x05, /* ISO/IEC 13818-1 private_sections */
    KELVANE_STREAM_TYPE_PRIVATE_DATA = 0x06,     /* PES private data: subtitles, teletext, AC-3 by descriptor */
    KELVANE_STREAM_TYPE_DSMCC_A = 0x0A,          /* ISO/IEC 13818-6 type A */
    KELVANE_STREAM_TYPE_DSMCC_B = 0x0B,          /* ISO/IEC 13818-6 type B */
    KELVANE_STREAM_TYPE_DSMCC_C = 0x0C,          /* ISO/IEC 13818-6 type C */
    KELVANE_STREAM_TYPE_DSMCC_D = 0x0D,          /* ISO/IEC 13818-6 type D */
    KELVANE_STREAM_TYPE_ADTS_AUDIO = 0x0F,       /* ISO/IEC 13818-7 ADTS */
    KELVANE_STREAM_TYPE_MPEG4_VISUAL = 0x10,     /* ISO/IEC 14496-2 */
    KELVANE_STREAM_TYPE_LATM_AUDIO = 0x11,       /* ISO/IEC 14496-3 LATM/LOAS */
    KELVANE_STREAM_TYPE_H264_VIDEO = 0x1B,       /* ISO/IEC 14496-10 */
    KELVANE_STREAM_TYPE_MPEG4_AUDIO = 0x1C,      /* ISO/IEC 14496-3 without transport syntax */
    KELVANE_STREAM_TYPE_H265_VIDEO = 0x24,       /* ISO/IEC 23008-2 */
    KELVANE_STREAM_TYPE_AVS_VIDEO = 0x42,        /* GB/T 20090.2 */
    KELVANE_STREAM_TYPE_AC3_AUDIO = 0x81,        /* ATSC A/52 AC-3 */
    KELVANE_STREAM_TYPE_SCTE35 = 0x86,           /* SCTE 35 splice information sections */
    KELVANE_STREAM_TYPE_EAC3_AUDIO = 0x87,       /* ATSC A/52 E-AC-3 */
    KELVANE_STREAM_TYPE_VC1_VIDEO = 0xEA         /* SMPTE 421M */
} KelvaneStreamType;

/* ------------------------------------------------------------------------ */
/* Records the host receives (fields in order, natural alignment)           */
/* ------------------------------------------------------------------------ */
typedef struct StreamDetails {
    uint16_t streamType;          /* stream_type from the PMT (6 with AC-3 becomes 0x81) */
    uint16_t pid;                 /* elementary_PID */
    uint32_t selectedForAnalysis; /* 1 when the scan analysed the stream's format */
    uint8_t language[4];          /* ISO 639 code and a zero byte, or four zero bytes */
    int32_t subtitlingCount;      /* entries of the stream's subtitling descriptors */
    int32_t teletextCount;        /* entries of the stream's teletext descriptors */
} StreamDetails;

typedef struct SubtitlingEntry {
    uint8_t language[4];
    uint16_t subtitlingType; /* subtitling_type (EN 300 468) */
    uint16_t compositionPageId;
    uint16_t ancillaryPageId;
} SubtitlingEntry;

typedef struct TeletextEntry {
    uint8_t language[4];
    uint16_t teletextType;  /* teletext_type, 5 bits */
    uint8_t magazineNumber; /* teletext_magazine_number, 3 bits (0 means 8) */
    uint8_t pageNumber;     /* teletext_page_number, two BCD digits */
} TeletextEntry;

typedef struct VideoInfo {
    int32_t width;   /* luma width in pixels */
    int32_t height;  /* luma height in pixels */
    int32_t aspectX; /* MPEG-2: display aspect; H.264: sample aspect */
    int32_t aspectY;
    uint8_t activeFormat;    /* active_format (AFD) code, 0 when none */
    uint64_t framePeriodNum; /* frame period = Num / Den in units of 200 ns */
    uint64_t framePeriodDen;
    int32_t profile;
    int32_t level;
    int32_t bitRate;           /* MPEG-2: kbit/s */
    uint16_t pictureStructure; /* 0 unknown, else a picture structure code */
} VideoInfo;

typedef struct AudioInfo {
    uint16_t channels;
    uint16_t layer;       /* MPEG audio layer 1 to 3, 0 for other formats */
    uint16_t mpegVersion; /* MPEG audio ID bits: 3, 2 or 0; 0 for other formats */
    int32_t sampleRate;   /* Hz */
    int32_t bitRate;      /* in the format's unit */
} AudioInfo;

/* Records of IKelvane2. Every 64-bit member lies at a multiple of 8 and the
 * sizes are multiples of 8, so that 32- and 64-bit compilers agree.
 *
 * The recording's timeline: 90 kHz ticks from the earliest PTS of the
 * program's streams in the file (video, audio, subtitles; what players and
 * muxers take as the file's start), with the 33-bit wrap and splices folded
 * out: a PCR discontinuity_indicator, or video or audio time stamps that jump
 * more than 1 s back or more than 10 s forward, continue the timeline where
 * it was, so that it never jumps and the pages keep their spacing. */
typedef struct KelvanePageInfo {
    uint64_t pts;         /* the PES header's PTS as transmitted, 33 bits; 0 without one */
    int64_t timelineTime; /* on the program's timeline, 90 kHz; a PES without PTS keeps the last */
    uint32_t ptsPresent;  /* 1 when the PES header carried a PTS */
    uint32_t pid;
    int32_t displayWidth; /* display definition; 720 x 576 without one */
    int32_t displayHeight;
    int32_t windowLeft; /* display window in display pixels; the whole display without one */
    int32_t windowTop;
    int32_t windowWidth;
    int32_t windowHeight;
    uint8_t pageTimeOut; /* page_time_out of the page composition shown, seconds */
    uint8_t pageState;   /* its page_state: 0 normal case, 1 acquisition point, 2 mode change */
    uint8_t pageCleared; /* 1 when the page shows nothing */
    uint8_t regionCount; /* regions shown, read with GetPageRegion */
    uint32_t reserved;   /* 0 */
} KelvanePageInfo;

/* A region shown on the page, in pixels of the page bitmap (clipped to it). */
typedef struct KelvaneRegionRect {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    uint32_t regionId; /* region_id */
} KelvaneRegionRect;

typedef struct KelvaneProgramTimeline {
    uint64_t originPts;         /* the PTS as transmitted at timeline time 0, 33 bits */
    int64_t programStart;       /* on the timeline, 90 kHz: time 0 of IKelvane's page times */
    uint32_t originFound;       /* 1 when the program's streams gave a PTS */
    uint32_t programStartFound; /* 1 when the catalogue scan found a first time stamp */
} KelvaneProgramTimeline;

/* A teletext subtitle page that GetNextSubtitle delivered: the text rows it
 * shows (EN 300 706), read one by one with GetTeletextRow. */
typedef struct KelvaneTeletextPage {
    uint32_t pid;
    uint16_t magazine;   /* 1 to 8 */
    uint16_t pageNumber; /* page tens and units as hexadecimal digits: 0x88 for page 888 */
    int32_t rowCount;    /* rows with shown text, top to bottom */
    uint32_t reserved;   /* 0 */
} KelvaneTeletextPage;

/* Longest UTF-8 text of a teletext row with its terminating zero, in bytes. */
#define KELVANE_TELETEXT_ROW_TEXT_CAPACITY 121

typedef struct KelvaneTeletextRow {
    int32_t rowNumber;  /* 1 to 23; 0 for a page header that is shown */
    int32_t colour;     /* foreground of the first shown character: 0 black, 1 red, 2 green,
                           3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white */
    int32_t textLength; /* bytes of UTF-8 text, without the terminating zero */
    uint32_t reserved;  /* 0 */
} KelvaneTeletextRow;

/* What reception lost on one PID, counted since the file was opened. */
typedef struct KelvaneReception {
    uint32_t packets;             /* transport packets of the PID that GetNextSubtitle read */
    uint32_t continuityErrors;    /* continuity_counter discontinuities */
    uint32_t pesDamaged;          /* PES packets that lost data: a gap, a PES_packet_length the data did not
                                     reach, or dropped whole (beyond 512,000 bytes, or its start lost) */
    uint32_t segmentsDropped;     /* segmentsBadLength + segmentsUnknownType + segmentsCut */
    uint32_t segmentsBadLength;   /* segments whose segment_length runs past their PES packet */
    uint32_t segmentsUnknownType; /* segments of a segment_type the decoder does not know */
    uint32_t segmentsCut;         /* segments cut by a gap */
    uint32_t sectionsBadCrc;      /* PSI PIDs: sections dropped for a bad CRC_32 */
} KelvaneReception;

/* A rectangle of the page bitmap, in pixels; width and height 0 when empty. */
typedef struct KelvanePixelBox {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
} KelvanePixelBox;

/* Kinds of KelvaneUnlistedStream. */
#define KELVANE_UNLISTED_DVB_SUBTITLES 1
#define KELVANE_UNLISTED_TELETEXT 2

/* A PID that no PMT lists but whose PES carry subtitles. */
typedef struct KelvaneUnlistedStream {
    uint16_t pid;
    uint8_t kind;           /* KELVANE_UNLISTED_DVB_SUBTITLES or KELVANE_UNLISTED_TELETEXT */
    uint8_t dataIdentifier; /* data_identifier of its PES */
    uint16_t pageId;        /* DVB subtitles: page_id of the first segment seen; teletext: 0 */
    uint16_t reserved;      /* 0 */
    uint32_t pesPackets;    /* PES packets the scan saw start */
} KelvaneUnlistedStream;

/* Records of IKelvane4. */

/* The clock of the recording as ScanFile read it: the packets it scanned and
 * the file's last chunk of about 188,000 bytes, all 90 kHz counts of 33 bits
 * as transmitted. Packets with transport_error_indicator set are passed
 * over. */
typedef struct KelvaneRecordingSpan {
    uint64_t firstPcr;    /* program_clock_reference_base of the first PCR on pcrPid */
    uint64_t lastPcr;     /* of the last one */
    uint64_t earliestPts; /* the earliest PTS of the PES headers of every PID */
    uint64_t latestPts;   /* the latest one; ordered by distance from the first PTS, modulo 2^33 */
    uint32_t pcrPid;      /* the first PID that carried a PCR; 0x1FFF without */
    uint32_t pcrFound;    /* 1 when a PCR was seen */
    uint32_t ptsFound;    /* 1 when a PTS was seen */
    uint32_t reserved;    /* 0 */
} KelvaneRecordingSpan;

/* Streams that KelvaneUnlistedProgram keeps of its PMT. */
#define KELVANE_UNLISTED_PROGRAM_STREAMS 16

/* One elementary stream of a PMT the PAT does not list. */
typedef struct KelvaneUnlistedProgramStream {
    uint16_t pid;               /* elementary_PID */
    uint16_t streamType;        /* stream_type as the PMT declares it */
    uint8_t language[4];        /* ISO_639_language_code of an ISO 639 descriptor, NUL-terminated; empty without */
    uint16_t subtitlingCount;   /* entries of its subtitling_descriptor (0x59) */
    uint16_t teletextCount;     /* entries of its teletext_descriptor (0x56) */
    SubtitlingEntry subtitling; /* the first subtitling entry; zero without */
    TeletextEntry teletext;     /* the first teletext entry; zero without */
} KelvaneUnlistedProgramStream;

/* A program whose TS_program_map_section (table_id 0x02, good CRC_32) the
 * scan met on a PID that neither the PAT nor any PMT names. */
typedef struct KelvaneUnlistedProgram {
    uint16_t programNumber; /* program_number of the PMT */
    uint16_t pmtPid;        /* the PID that carried it */
    uint16_t pcrPid;        /* PCR_PID */
    uint16_t streamCount;   /* streams in streams[], at most KELVANE_UNLISTED_PROGRAM_STREAMS */
    uint32_t streamsInPmt;  /* streams its PMT lists, those not kept included */
    uint32_t reserved;      /* 0 */
    KelvaneUnlistedProgramStream streams[KELVANE_UNLISTED_PROGRAM_STREAMS];
} KelvaneUnlistedProgram;

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* KELVANE_KELVANE_TYPES_H */
