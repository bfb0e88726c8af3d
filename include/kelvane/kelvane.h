/*
 * KelvaneLib: DVB subtitle (EN 300 743) extraction from MPEG transport
 * stream files (ISO/IEC 13818-1), served as one in-process COM class.
 *
 * A host loads the library, calls DllGetClassObject(CLSID_Kelvane,
 * IID_IClassFactory, ...) to get the class factory, creates one IKelvane
 * object per file and then calls, in this order: OpenFile, ScanFile, the
 * catalogue queries, AddSubtitleStream per wanted PID and GetNextSubtitle
 * until it returns E_FAIL at the end of the file.
 *
 * Pointers: every out pointer a method takes must point to writable storage
 * of its type. A null one makes the method return E_POINTER before it reads
 * or changes anything, in every method; only the two ignored arguments of
 * GetNextSubtitle (2 and 3) may be null. A null path is an empty one
 * (OpenFile gives E_FAIL).
 *
 * Files: OpenFile takes regular files only. A directory, named pipe, socket
 * or device gives E_FAIL at once, as a missing file does; nothing waits for
 * a writer.
 *
 * Calling order and re-opening: an object serves one file. OpenFile on an
 * object that has a file answers E_FILE_ALREADY_OPEN and changes nothing
 * (after an OpenFile that failed, another one may follow); a host that
 * wants another file creates another object. AddSubtitleStream and
 * AddTeletextPage answer E_NOT_SCANNED until ScanFile has run on the open
 * file, whatever its result. ScanFile may run again: it reads the file from
 * its start as the first one did, also after GetNextSubtitle reached the
 * end, and when it finds the packets it starts the extraction again from
 * the first packet, as Rewind does. The end of the file that GetNextSubtitle
 * met stops neither ScanFile, Rewind nor the timeline pass of
 * GetProgramTimeline.
 *
 * Memory: the registered streams of one object hold at most 512 MiB (256
 * MiB in the 32-bit build), DVB and teletext streams alike; a stream takes
 * its buffers and decoder with its first packet, and a registration costs
 * a small record until then. Every GetNextSubtitle answer about a stream
 * writes its PID and the progress: E_OUTOFMEMORY for a packet of a stream
 * whose buffers or page bitmap cannot be had (no page is shown in another
 * size). Calling again goes on with the next packet. A display definition
 * beyond the memory budget is ignored, its display window too, and a
 * window GetPageInfo reports always lies inside the page.
 *
 * The header is usable from C99 and C++. Result codes, identifiers and
 * records are in <kelvane/kelvane_types.h>, which it includes. On Windows it
 * takes IUnknown and IClassFactory from the platform headers; elsewhere it
 * defines minimal binary-compatible ones of its own.
 */
#ifndef KELVANE_KELVANE_H
#define KELVANE_KELVANE_H

#include <wchar.h>

#include "kelvane_types.h"

#if defined(_WIN32)
#include <windows.h>
#include <unknwn.h>
#define KELVANE_STDCALL __stdcall
#else
#define KELVANE_STDCALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* COM base types outside Windows                                           */
/* ------------------------------------------------------------------------ */
#if !defined(_WIN32)
typedef uint32_t ULONG;
typedef int32_t BOOL;

/* {00000000-0000-0000-C000-000000000046} */
static const GUID IID_IUnknown KELVANE_MAYBE_UNUSED = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
/* {00000001-0000-0000-C000-000000000046} */
static const GUID IID_IClassFactory KELVANE_MAYBE_UNUSED = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
#endif /* !_WIN32 */

/* ------------------------------------------------------------------------ */
/* IKelvane, C view                                                         */
/* ------------------------------------------------------------------------ */
typedef struct IKelvane IKelvane;

typedef struct IKelvaneVtbl {
    /* slots 0 to 2: IUnknown */
    HRESULT(KELVANE_STDCALL* QueryInterface)(IKelvane* This, const IID* riid, void** ppv);
    ULONG(KELVANE_STDCALL* AddRef)(IKelvane* This);
    ULONG(KELVANE_STDCALL* Release)(IKelvane* This);
    /* 3 */ HRESULT(KELVANE_STDCALL* ScanFile)(IKelvane* This);
    /* 4 */ HRESULT(KELVANE_STDCALL* GetNextSubtitle)(IKelvane* This, uint32_t* pid, void* ignored1, void* ignored2,
                                                      int32_t* timeMs, uint8_t* pageTimeOut, uint32_t* pageCleared,
                                                      uint32_t** bitmap, int32_t* width, int32_t* height,
                                                      int32_t* progress);
    /* 5 */ HRESULT(KELVANE_STDCALL* OpenFile)(IKelvane* This, const wchar_t* path);
    /* 6 */ HRESULT(KELVANE_STDCALL* Rewind)(IKelvane* This);
    /* 7 */ HRESULT(KELVANE_STDCALL* AddSubtitleStream)(IKelvane* This, int32_t pid, int32_t tag, int32_t greyscale);
    /* 8 */ HRESULT(KELVANE_STDCALL* GetStreamDetails)(IKelvane* This, int32_t program, int32_t stream,
                                                       StreamDetails* details);
    /* 9 */ HRESULT(KELVANE_STDCALL* GetProgramCount)(IKelvane* This, int32_t* count);
    /* 10 */ HRESULT(KELVANE_STDCALL* GetStreamCount)(IKelvane* This, int32_t program, int32_t* count);
    /* 11 */ HRESULT(KELVANE_STDCALL* GetSubtitlingEntry)(IKelvane* This, int32_t program, int32_t stream,
                                                          int32_t entry, SubtitlingEntry* out);
    /* 12 */ HRESULT(KELVANE_STDCALL* GetTeletextEntry)(IKelvane* This, int32_t program, int32_t stream, int32_t entry,
                                                        TeletextEntry* out);
    /* 13 */ HRESULT(KELVANE_STDCALL* GetVideoInfo)(IKelvane* This, int32_t program, int32_t stream, VideoInfo* out);
    /* 14 */ HRESULT(KELVANE_STDCALL* GetAudioInfo)(IKelvane* This, int32_t program, int32_t stream, AudioInfo* out);
    /* 15 */ HRESULT(KELVANE_STDCALL* GetProgramInfo)(IKelvane* This, int32_t program, uint16_t* programNumber,
                                                      uint16_t* pmtPid);
    /* 16 */ HRESULT(KELVANE_STDCALL* GetStreamInfo)(IKelvane* This, int32_t program, int32_t stream, uint16_t* pid,
                                                     int32_t* streamType);
    /* 17 */ HRESULT(KELVANE_STDCALL* GetServiceCount)(IKelvane* This, int32_t* count);
    /* 18 */ HRESULT(KELVANE_STDCALL* GetServiceInfo)(IKelvane* This, int32_t service,
                                                      uint8_t* providerName /* 100 bytes */,
                                                      uint8_t* serviceName /* 100 bytes */, uint16_t* serviceId);
} IKelvaneVtbl;

#if !defined(__cplusplus) || defined(KELVANE_C_VIEW)
struct IKelvane {
    const IKelvaneVtbl* lpVtbl;
};
#endif

/* ------------------------------------------------------------------------ */
/* IKelvane2, C view: IKelvane's 19 slots, then its own                      */
/* ------------------------------------------------------------------------ */
/* The object answers QueryInterface(IID_IKelvane2) with the same pointer as
 * for IKelvane; IKelvane's slots are called through `kelvane` with the
 * pointer cast to IKelvane *. Slots 19 on take the object's lock as the
 * others do.
 * 19 GetPageInfo: the page that the last GetNextSubtitle decoded (results
 *    0, 1 and 2); E_FAIL before the first one and after Rewind, E_POINTER for
 *    a null record.
 * 20 GetPageRegion: region index (0 to regionCount - 1) of that page;
 *    E_INVALIDARG outside, E_FAIL without a page, E_POINTER.
 * 21 GetProgramTimeline: the timeline of a program (index as in
 *    GetProgramInfo); reads up to a few seconds of the file's start the first
 *    time. E_INVALIDARG for an index outside the catalogue, E_POINTER.
 * 22 AddTeletextPage: registers the teletext subtitle page `page` (two
 *    hexadecimal digits, 0x88 for 888) of `magazine` (0 to 7, 0 meaning 8, as
 *    the teletext descriptor gives them; 8 is taken as 8 too) on `pid`. From
 *    then on GetNextSubtitle delivers the page, in turn with the DVB pages,
 *    each time its transmission ends with a text that differs from the one
 *    before, on the same timeline: its result is 0, the PID and time are the
 *    page's (the time of its page header), pageCleared is 1 when it shows no
 *    text, and the bitmap is null with size 0. GetPageInfo gives its times
 *    (no display, no regions). Up to 16 pages a PID. E_INVALIDARG for a pid
 *    outside 0 to 0x1FFE or one registered with AddSubtitleStream, a magazine
 *    outside 0 to 8 or a page outside 0 to 0xFF; E_OUTOFMEMORY; E_FAIL when
 *    the PID has 16 pages.
 * 23 GetTeletextPage: the teletext page that the last GetNextSubtitle
 *    delivered; E_FAIL when it delivered none (a DVB page, before the first
 *    call, after Rewind), E_POINTER.
 * 24 GetTeletextRow: row (0 to rowCount - 1) of that page: its record, and its
 *    text with a terminating zero into text[0, capacity) when capacity exceeds
 *    textLength (KELVANE_TELETEXT_ROW_TEXT_CAPACITY always does); S_FALSE with
 *    the record only when it does not, or text is null. E_INVALIDARG for a
 *    row outside, E_FAIL without a teletext page, E_POINTER for a null
 *    record. */
typedef struct IKelvane2 IKelvane2;

typedef struct IKelvane2Vtbl {
    IKelvaneVtbl kelvane; /* slots 0 to 18 */
    /* 19 */ HRESULT(KELVANE_STDCALL* GetPageInfo)(IKelvane2* This, KelvanePageInfo* info);
    /* 20 */ HRESULT(KELVANE_STDCALL* GetPageRegion)(IKelvane2* This, int32_t region, KelvaneRegionRect* rect);
    /* 21 */ HRESULT(KELVANE_STDCALL* GetProgramTimeline)(IKelvane2* This, int32_t program,
                                                          KelvaneProgramTimeline* timeline);
    /* 22 */ HRESULT(KELVANE_STDCALL* AddTeletextPage)(IKelvane2* This, int32_t pid, int32_t magazine, int32_t page);
    /* 23 */ HRESULT(KELVANE_STDCALL* GetTeletextPage)(IKelvane2* This, KelvaneTeletextPage* page);
    /* 24 */ HRESULT(KELVANE_STDCALL* GetTeletextRow)(IKelvane2* This, int32_t row, KelvaneTeletextRow* record,
                                                      uint8_t* text, int32_t capacity);
} IKelvane2Vtbl;

#if !defined(__cplusplus) || defined(KELVANE_C_VIEW)
struct IKelvane2 {
    const IKelvane2Vtbl* lpVtbl;
};
#endif

/* ------------------------------------------------------------------------ */
/* IKelvane3, C view: IKelvane2's 25 slots, then its own                     */
/* ------------------------------------------------------------------------ */
/* The object answers QueryInterface(IID_IKelvane3) with the same pointer as
 * for IKelvane. Slots 25 on take the object's lock as the others do.
 * 25 GetReception: what reception lost on `pid`, a registered stream's
 *    (DVB subtitles or teletext) or a PSI PID's (PAT, SDT, a PMT PID:
 *    sectionsBadCrc). E_INVALIDARG for a pid that is neither, E_POINTER.
 * 26 GetVisibleBox: the smallest rectangle that holds every visible pixel
 *    (alpha above 0) of the page that the last GetNextSubtitle decoded;
 *    width and height 0 when none is visible. E_FAIL
 *    without a decoded DVB page, E_POINTER.
 * 27 GetUnlistedStreamCount: PIDs that no PMT lists and whose PES, as the
 *    scan saw them, carry DVB subtitles (data_identifier 0x20,
 *    subtitle_stream_id 0) or EBU teletext (data_identifier 0x10 to 0x1F).
 *    E_POINTER.
 * 28 GetUnlistedStream: one of them (index 0 to count - 1). E_INVALIDARG
 *    outside, E_POINTER. */
typedef struct IKelvane3 IKelvane3;

typedef struct IKelvane3Vtbl {
    IKelvane2Vtbl kelvane2; /* slots 0 to 24 */
    /* 25 */ HRESULT(KELVANE_STDCALL* GetReception)(IKelvane3* This, int32_t pid, KelvaneReception* reception);
    /* 26 */ HRESULT(KELVANE_STDCALL* GetVisibleBox)(IKelvane3* This, KelvanePixelBox* box);
    /* 27 */ HRESULT(KELVANE_STDCALL* GetUnlistedStreamCount)(IKelvane3* This, int32_t* count);
    /* 28 */ HRESULT(KELVANE_STDCALL* GetUnlistedStream)(IKelvane3* This, int32_t index, KelvaneUnlistedStream* stream);
} IKelvane3Vtbl;

#if !defined(__cplusplus) || defined(KELVANE_C_VIEW)
struct IKelvane3 {
    const IKelvane3Vtbl* lpVtbl;
};
#endif

/* ------------------------------------------------------------------------ */
/* IKelvane4, C view: IKelvane3's 29 slots, then its own                     */
/* ------------------------------------------------------------------------ */
/* The object answers QueryInterface(IID_IKelvane4) with the same pointer as
 * for IKelvane. Slots 29 on take the object's lock as the others do.
 * 29 GetRecordingSpan: the first and last PCR and the earliest and latest
 *    PTS that the last ScanFile saw (KelvaneRecordingSpan).
 *    E_NOT_SCANNED before a ScanFile on the open file, E_POINTER.
 * 30 GetDescribedStreamType: the stream_type that a stream's descriptors
 *    name (indices as in GetStreamInfo): 0x81 (AC-3) for a stream_type 6
 *    stream with an AC-3 descriptor (0x6A), 0x87 (E-AC-3) for one with an
 *    enhanced_AC-3 descriptor (0x7A) and without an AC-3 one; otherwise the
 *    PMT's stream_type. E_INVALIDARG for indices outside the catalogue,
 *    E_POINTER.
 * 31 GetUnlistedProgramCount: programs whose PMT (table_id 0x02, good
 *    CRC_32) the scan met on a PID that neither the PAT nor any PMT names;
 *    at most 16 such PIDs are followed. E_POINTER.
 * 32 GetUnlistedProgram: one of them (index 0 to count - 1), in the order
 *    the scan met them. E_INVALIDARG outside, E_POINTER. */
typedef struct IKelvane4 IKelvane4;

typedef struct IKelvane4Vtbl {
    IKelvane3Vtbl kelvane3; /* slots 0 to 28 */
    /* 29 */ HRESULT(KELVANE_STDCALL* GetRecordingSpan)(IKelvane4* This, KelvaneRecordingSpan* span);
    /* 30 */ HRESULT(KELVANE_STDCALL* GetDescribedStreamType)(IKelvane4* This, int32_t program, int32_t stream,
                                                              int32_t* streamType);
    /* 31 */ HRESULT(KELVANE_STDCALL* GetUnlistedProgramCount)(IKelvane4* This, int32_t* count);
    /* 32 */ HRESULT(KELVANE_STDCALL* GetUnlistedProgram)(IKelvane4* This, int32_t index,
                                                          KelvaneUnlistedProgram* program);
} IKelvane4Vtbl;

#if !defined(__cplusplus) || defined(KELVANE_C_VIEW)
struct IKelvane4 {
    const IKelvane4Vtbl* lpVtbl;
};
#endif

/* Class factory, C view, on every platform (the binary layout of IClassFactory). */
typedef struct KelvaneClassFactory KelvaneClassFactory;
typedef struct KelvaneClassFactoryVtbl {
    HRESULT(KELVANE_STDCALL* QueryInterface)(KelvaneClassFactory* This, const IID* riid, void** ppv);
    ULONG(KELVANE_STDCALL* AddRef)(KelvaneClassFactory* This);
    ULONG(KELVANE_STDCALL* Release)(KelvaneClassFactory* This);
    HRESULT(KELVANE_STDCALL* CreateInstance)(KelvaneClassFactory* This, void* outer, const IID* riid, void** ppv);
    HRESULT(KELVANE_STDCALL* LockServer)(KelvaneClassFactory* This, BOOL lock);
} KelvaneClassFactoryVtbl;
struct KelvaneClassFactory {
    const KelvaneClassFactoryVtbl* lpVtbl;
};

/* The two exported functions, as a host finds them with GetProcAddress/dlsym. */
typedef HRESULT(KELVANE_STDCALL* KelvaneDllGetClassObjectFn)(const CLSID* rclsid, const IID* riid, void** ppv);
typedef HRESULT(KELVANE_STDCALL* KelvaneDllCanUnloadNowFn)(void);

#ifdef __cplusplus
} /* extern "C" */
#endif

/* ------------------------------------------------------------------------ */
/* C++ view                                                                 */
/* ------------------------------------------------------------------------ */
#if defined(__cplusplus) && !defined(KELVANE_C_VIEW)
#if !defined(_WIN32)
struct IUnknown {
    virtual HRESULT KELVANE_STDCALL QueryInterface(const IID& riid, void** ppv) = 0;
    virtual ULONG KELVANE_STDCALL AddRef() = 0;
    virtual ULONG KELVANE_STDCALL Release() = 0;
};

struct IClassFactory : public IUnknown {
    virtual HRESULT KELVANE_STDCALL CreateInstance(IUnknown* outer, const IID& riid, void** ppv) = 0;
    virtual HRESULT KELVANE_STDCALL LockServer(BOOL lock) = 0;
};
#endif

struct IKelvane : public IUnknown {
    virtual HRESULT KELVANE_STDCALL ScanFile() = 0;
    virtual HRESULT KELVANE_STDCALL GetNextSubtitle(uint32_t* pid, void* ignored1, void* ignored2, int32_t* timeMs,
                                                    uint8_t* pageTimeOut, uint32_t* pageCleared, uint32_t** bitmap,
                                                    int32_t* width, int32_t* height, int32_t* progress) = 0;
    virtual HRESULT KELVANE_STDCALL OpenFile(const wchar_t* path) = 0;
    virtual HRESULT KELVANE_STDCALL Rewind() = 0;
    virtual HRESULT KELVANE_STDCALL AddSubtitleStream(int32_t pid, int32_t tag, int32_t greyscale) = 0;
    virtual HRESULT KELVANE_STDCALL GetStreamDetails(int32_t program, int32_t stream, StreamDetails* details) = 0;
    virtual HRESULT KELVANE_STDCALL GetProgramCount(int32_t* count) = 0;
    virtual HRESULT KELVANE_STDCALL GetStreamCount(int32_t program, int32_t* count) = 0;
    virtual HRESULT KELVANE_STDCALL GetSubtitlingEntry(int32_t program, int32_t stream, int32_t entry,
                                                       SubtitlingEntry* out) = 0;
    virtual HRESULT KELVANE_STDCALL GetTeletextEntry(int32_t program, int32_t stream, int32_t entry,
                                                     TeletextEntry* out) = 0;
    virtual HRESULT KELVANE_STDCALL GetVideoInfo(int32_t program, int32_t stream, VideoInfo* out) = 0;
    virtual HRESULT KELVANE_STDCALL GetAudioInfo(int32_t program, int32_t stream, AudioInfo* out) = 0;
    virtual HRESULT KELVANE_STDCALL GetProgramInfo(int32_t program, uint16_t* programNumber, uint16_t* pmtPid) = 0;
    virtual HRESULT KELVANE_STDCALL GetStreamInfo(int32_t program, int32_t stream, uint16_t* pid,
                                                  int32_t* streamType) = 0;
    virtual HRESULT KELVANE_STDCALL GetServiceCount(int32_t* count) = 0;
    virtual HRESULT KELVANE_STDCALL GetServiceInfo(int32_t service, uint8_t* providerName, uint8_t* serviceName,
                                                   uint16_t* serviceId) = 0;
};

struct IKelvane2 : public IKelvane {
    virtual HRESULT KELVANE_STDCALL GetPageInfo(KelvanePageInfo* info) = 0;
    virtual HRESULT KELVANE_STDCALL GetPageRegion(int32_t region, KelvaneRegionRect* rect) = 0;
    virtual HRESULT KELVANE_STDCALL GetProgramTimeline(int32_t program, KelvaneProgramTimeline* timeline) = 0;
    virtual HRESULT KELVANE_STDCALL AddTeletextPage(int32_t pid, int32_t magazine, int32_t page) = 0;
    virtual HRESULT KELVANE_STDCALL GetTeletextPage(KelvaneTeletextPage* page) = 0;
    virtual HRESULT KELVANE_STDCALL GetTeletextRow(int32_t row, KelvaneTeletextRow* record, uint8_t* text,
                                                   int32_t capacity) = 0;
};

struct IKelvane3 : public IKelvane2 {
    virtual HRESULT KELVANE_STDCALL GetReception(int32_t pid, KelvaneReception* reception) = 0;
    virtual HRESULT KELVANE_STDCALL GetVisibleBox(KelvanePixelBox* box) = 0;
    virtual HRESULT KELVANE_STDCALL GetUnlistedStreamCount(int32_t* count) = 0;
    virtual HRESULT KELVANE_STDCALL GetUnlistedStream(int32_t index, KelvaneUnlistedStream* stream) = 0;
};

struct IKelvane4 : public IKelvane3 {
    virtual HRESULT KELVANE_STDCALL GetRecordingSpan(KelvaneRecordingSpan* span) = 0;
    virtual HRESULT KELVANE_STDCALL GetDescribedStreamType(int32_t program, int32_t stream, int32_t* streamType) = 0;
    virtual HRESULT KELVANE_STDCALL GetUnlistedProgramCount(int32_t* count) = 0;
    virtual HRESULT KELVANE_STDCALL GetUnlistedProgram(int32_t index, KelvaneUnlistedProgram* program) = 0;
};
#endif

#endif /* KELVANE_KELVANE_H */
