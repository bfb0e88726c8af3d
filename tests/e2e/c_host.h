// What a host written in C99 sees of the public header (c_host.c is
// compiled as C): record layouts and calls through the C view.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Sizes and member offsets of the host records as a C compiler lays them out.
typedef struct CRecordLayout {
    size_t streamDetails[7];    // size, then streamType..teletextCount
    size_t subtitlingEntry[5];  // size, then language..ancillaryPageId
    size_t teletextEntry[5];
    size_t videoInfo[12];
    size_t audioInfo[6];
    size_t guid;
    size_t slots;                // entries of the IKelvane method table
    size_t pageInfo[15];         // size, then pts..reserved
    size_t regionRect[6];        // size, then left..regionId
    size_t programTimeline[5];   // size, then originPts..programStartFound
    size_t slots2;               // entries of the IKelvane2 method table
    size_t pageInfoSlot;         // index of GetPageInfo in it
    size_t teletextPage[5];      // size, then pid..rowCount
    size_t teletextRow[4];       // size, then rowNumber..textLength
    size_t teletextRowSlot;      // index of GetTeletextRow in IKelvane2's table
    size_t reception[9];         // size, then packets..sectionsBadCrc
    size_t pixelBox[5];          // size, then left..height
    size_t unlistedStream[7];    // size, then pid..pesPackets
    size_t slots3;               // entries of the IKelvane3 method table
    size_t receptionSlot;        // index of GetReception in it
    size_t recordingSpan[9];     // size, then firstPcr..reserved
    size_t slots4;               // entries of the IKelvane4 method table
    size_t recordingSpanSlot;    // index of GetRecordingSpan in it
    size_t unlistedProgram[8];   // size, then programNumber..streams
    size_t programStream[8];     // KelvaneUnlistedProgramStream: size, then pid..teletext
    size_t unlistedProgramSlot;  // index of GetUnlistedProgram in IKelvane4's table
} CRecordLayout;

// The records' members and GUID, from a C file that includes only the types
// header; CHostRecordLayout adds the method tables of the full header.
void CRecordsLayout(CRecordLayout* layout);
void CHostRecordLayout(CRecordLayout* layout);

// Calls GetProgramCount through the C view of an IKelvane object.
int32_t CHostProgramCount(void* kelvane, int32_t* count);
// Calls GetPageInfo through the C view of an IKelvane2 object.
int32_t CHostPageInfo(void* kelvane2, void* info);
// Calls GetTeletextRow through the C view of an IKelvane2 object.
int32_t CHostTeletextRow(void* kelvane2, int32_t row, void* record, uint8_t* text, int32_t capacity);
// Calls GetUnlistedStream through the C view of an IKelvane3 object.
int32_t CHostUnlistedStream(void* kelvane3, int32_t index, void* stream);
// Calls GetRecordingSpan through the C view of an IKelvane4 object.
int32_t CHostRecordingSpan(void* kelvane4, void* span);
// AddRef through the C view of an IKelvane object and of a class factory.
uint32_t CHostObjectAddRef(void* kelvane);
uint32_t CHostFactoryAddRef(void* factory);

#ifdef __cplusplus
}
#endif
