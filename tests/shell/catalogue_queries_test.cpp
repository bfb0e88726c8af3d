/*
 * Checks the catalogue queries through the object's function table, against a catalogue placed
 * straight into the object instead of one scanned from a file. The fixture fills it before each of
 * its tests, and the expected numbers there are the ones FillCatalogue sets, so the two must
 * change together. Output records are first filled with a marker byte, which shows both that a
 * successful query wrote its members and that a refused one wrote nothing. The last test uses a
 * new object with nothing filled in.
 */
#include <gtest/gtest.h>

#include "shell_test_support.h"

#include <cstring>
#include <string>

namespace kelvane {
namespace {

using test::HeldObject;

// Repeated over a wider member this reads as 0xCCCC in 16 bits and 0xCCCCCCCC in 32. No value in
// the test catalogue equals it, so a member that still holds it was not written.
constexpr uint8_t kUntouched = 0xCC;

// One program of three streams, a second program of none, two services.
void FillCatalogue(ProgramCatalog& catalog) {
    CatalogRecords records;
    ProgramEntry program;
    program.programNumber = 7;
    StreamEntry video;
    video.streamType = 0x1B;
    video.pid = 0x100;
    // Set for the video stream alone, so that the details query has to report 1 for stream 0 and 0
    // for stream 2.
    video.selectedForAnalysis = true;
    // The values go in by position. Reordering the members of VideoInfo or AudioInfo would change
    // what these lists mean, and CopiesRecordsMemberByMember would then compare the wrong numbers.
    video.found.video = VideoInfo{720, 576, 1, 1, 8, 200000, 1, 66, 40, 0, 3};
    StreamEntry audio;
    audio.streamType = 0x03;
    audio.pid = 0x101;
    // The count of 4 includes the terminating zero. The video stream gets no language, and its
    // query is expected to return four zero bytes.
    std::memcpy(audio.language, "deu", 4);
    audio.found.audio = AudioInfo{1, 2, 3, 48000, 192};
    StreamEntry subtitles;
    subtitles.streamType = 0x06;
    subtitles.pid = 0x103;
    std::memcpy(subtitles.language, "eng", 4);
    // Two subtitling entries but one teletext entry: the counts differ, so a query that took one
    // list for the other would be noticed, and index 1 is valid for the first list and out of
    // range for the second.
    subtitles.subtitling.push_back(SubtitlingEntry{{'e', 'n', 'g', 0}, 0x10, 1, 2});
    subtitles.subtitling.push_back(SubtitlingEntry{{'f', 'r', 'a', 0}, 0x20, 3, 4});
    subtitles.teletext.push_back(TeletextEntry{{'d', 'e', 'u', 0}, 2, 1, 0x88});
    program.streams = {video, audio, subtitles};
    records.programs.push_back(program);
    ProgramEntry unlisted;
    unlisted.programNumber = 9;
    records.programs.push_back(unlisted);
    // The PAT order differs from the program order on purpose of the lookup: position 0 here is
    // program 0 with PID 0x10, while catalogue index 0 is program 7. The expected PMT PID 0x1000
    // for index 0 therefore needs a match by program number, not by position.
    records.patEntries.push_back(PatEntry{0, 0x10, false});
    records.patEntries.push_back(PatEntry{7, 0x1000, true});
    ServiceEntry shortNames;
    shortNames.serviceId = 1;
    // The 12 characters are copied without a terminator. The rest of the field has to be zero
    // already, which the service name test relies on when it reads the result as a string.
    std::memcpy(shortNames.providerName, "Kelvane Test", 12);
    std::memcpy(shortNames.serviceName, "Channel One", 11);
    ServiceEntry fullNames;
    fullNames.serviceId = 0xBEEF;
    // Fills the whole 100-byte field, leaving no room for a terminator.
    std::memset(fullNames.providerName, 'p', 100);
    std::memset(fullNames.serviceName, 's', 100);
    records.services = {shortNames, fullNames};
    catalog = ProgramCatalog(std::move(records));
}

class CatalogueQueries : public ::testing::Test {
protected:
    void SetUp() override { FillCatalogue(*object.inner().catalog); }
    HeldObject object;
    IKelvane* k() const { return object.get(); }
    const IKelvaneVtbl& q() const { return object.slots(); }
};

// Overwrites the whole record, padding included, so T must be a type whose bytes may be set
// directly. The cast to void* tells the compiler that this is intended for a type with member
// initialisers.
template <typename T>
void Poison(T& record) {
    std::memset(static_cast<void*>(&record), kUntouched, sizeof record);
}

TEST_F(CatalogueQueries, ListsProgramsStreamsAndServices) {
    // The one variable serves all four calls. The expected answers 2, 3, 0 and 2 each differ from
    // the value held before, so a call that returned S_OK without writing would fail.
    int32_t count = -1;
    ASSERT_EQ(q().GetProgramCount(k(), &count), S_OK);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(q().GetStreamCount(k(), 0, &count), S_OK);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(q().GetStreamCount(k(), 1, &count), S_OK);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(q().GetServiceCount(k(), &count), S_OK);
    EXPECT_EQ(count, 2);

    struct Case {
        int32_t stream;
        uint16_t pid;
        int32_t type;
    };
    for (const Case c : {Case{0, 0x100, 0x1B}, Case{1, 0x101, 0x03}, Case{2, 0x103, 0x06}}) {
        uint16_t pid = 0;
        int32_t type = -1;
        ASSERT_EQ(q().GetStreamInfo(k(), 0, c.stream, &pid, &type), S_OK);
        EXPECT_EQ(pid, c.pid);
        EXPECT_EQ(type, c.type);
    }

    uint16_t number = 0;
    uint16_t pmtPid = 0xFFFF;
    ASSERT_EQ(q().GetProgramInfo(k(), 0, &number, &pmtPid), S_OK);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(pmtPid, 0x1000);
    // pmtPid still holds 0x1000 from program 7 here, so the 0 expected below must really be
    // written.
    ASSERT_EQ(q().GetProgramInfo(k(), 1, &number, &pmtPid), S_OK);
    EXPECT_EQ(number, 9);
    EXPECT_EQ(pmtPid, 0);  // the PAT does not list program 9
}

TEST_F(CatalogueQueries, CopiesRecordsMemberByMember) {
    StreamDetails details;
    Poison(details);
    ASSERT_EQ(q().GetStreamDetails(k(), 0, 2, &details), S_OK);
    EXPECT_EQ(details.streamType, 0x06);
    EXPECT_EQ(details.pid, 0x103);
    EXPECT_EQ(details.selectedForAnalysis, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(details.language)), "eng");
    EXPECT_EQ(details.subtitlingCount, 2);
    EXPECT_EQ(details.teletextCount, 1);
    // The record is not poisoned again: language still holds "eng", and the four zero bytes
    // expected now show that an empty language overwrites the old one.
    ASSERT_EQ(q().GetStreamDetails(k(), 0, 0, &details), S_OK);
    EXPECT_EQ(details.selectedForAnalysis, 1u);
    EXPECT_EQ(std::memcmp(details.language, "\0\0\0\0", 4), 0);

    SubtitlingEntry second;
    Poison(second);
    ASSERT_EQ(q().GetSubtitlingEntry(k(), 0, 2, 1, &second), S_OK);
    EXPECT_EQ(std::memcmp(second.language, "fra", 4), 0);
    EXPECT_EQ(second.subtitlingType, 0x20);
    EXPECT_EQ(second.compositionPageId, 3);
    EXPECT_EQ(second.ancillaryPageId, 4);

    TeletextEntry teletext;
    Poison(teletext);
    ASSERT_EQ(q().GetTeletextEntry(k(), 0, 2, 0, &teletext), S_OK);
    EXPECT_EQ(std::memcmp(teletext.language, "deu", 4), 0);
    EXPECT_EQ(teletext.teletextType, 2);
    EXPECT_EQ(teletext.magazineNumber, 1);
    EXPECT_EQ(teletext.pageNumber, 0x88);

    VideoInfo video;
    Poison(video);
    ASSERT_EQ(q().GetVideoInfo(k(), 0, 0, &video), S_OK);
    EXPECT_EQ(video.width, 720);
    EXPECT_EQ(video.height, 576);
    EXPECT_EQ(video.activeFormat, 8);
    EXPECT_EQ(video.framePeriodNum, 200000u);
    EXPECT_EQ(video.framePeriodDen, 1u);
    EXPECT_EQ(video.profile, 66);
    EXPECT_EQ(video.level, 40);
    EXPECT_EQ(video.pictureStructure, 3);
    // The bytes between activeFormat and framePeriodNum are padding: not written.
    const auto* raw = reinterpret_cast<const uint8_t*>(&video);
    // Copying the struct as one block could overwrite these bytes, so finding the marker here
    // points to a copy made member by member. The + 1 steps over activeFormat, which takes one
    // byte.
    for (size_t i = offsetof(VideoInfo, activeFormat) + 1; i < offsetof(VideoInfo, framePeriodNum); ++i) {
        EXPECT_EQ(raw[i], kUntouched) << i;
    }

    AudioInfo audio;
    Poison(audio);
    ASSERT_EQ(q().GetAudioInfo(k(), 0, 1, &audio), S_OK);
    EXPECT_EQ(audio.channels, 1);
    EXPECT_EQ(audio.layer, 2);
    EXPECT_EQ(audio.mpegVersion, 3);
    EXPECT_EQ(audio.sampleRate, 48000);
    EXPECT_EQ(audio.bitRate, 192);
    // Two bytes past the start of mpegVersion lies the padding in front of sampleRate, which must
    // keep the marker too.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&audio)[offsetof(AudioInfo, mpegVersion) + 2], kUntouched);
}

TEST_F(CatalogueQueries, ServiceNamesComeBackAsTheirHundredBytes) {
    // One byte longer than the 100 the query writes; index 100 is a guard that catches a write
    // past the field.
    uint8_t provider[101];
    uint8_t name[101];
    uint16_t id = 0;
    std::memset(provider, kUntouched, sizeof provider);
    std::memset(name, kUntouched, sizeof name);
    ASSERT_EQ(q().GetServiceInfo(k(), 0, provider, name, &id), S_OK);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(provider)), "Kelvane Test");
    EXPECT_EQ(name[99], 0);  // zero-filled to the end of the field
    EXPECT_EQ(name[100], kUntouched);
    // The buffers are reused as they are. name[99] was 0 after the first service and must now be
    // 's', while the guard byte has to survive both calls.
    ASSERT_EQ(q().GetServiceInfo(k(), 1, provider, name, &id), S_OK);
    EXPECT_EQ(id, 0xBEEF);
    EXPECT_EQ(provider[99], 'p');
    EXPECT_EQ(name[99], 's');
    EXPECT_EQ(name[100], kUntouched);  // exactly 100 bytes, no terminator
}

// Indices outside the counts return E_INVALIDARG and write nothing.
TEST_F(CatalogueQueries, IndicesOutsideTheCountsAreRefused) {
    struct Case {
        const char* name;
        int32_t program, stream, entry;
    };
    // The catalogue has 2 programs, 3 streams in program 0, and 2 subtitling entries in stream 2.
    // Each case breaks the range at one level and keeps the other indices at valid values, so the
    // refusal can be traced to that level. Program 1 is itself valid but has no streams, so even
    // stream 0 is out of range there.
    const Case cases[] = {
        {"negative program", -1, 0, 0}, {"program at count", 2, 0, 0}, {"program far beyond", 0x7FFFFFFF, 0, 0},
        {"negative stream", 0, -1, 0},  {"stream at count", 0, 3, 0},  {"stream of an empty program", 1, 0, 0},
        {"negative entry", 0, 2, -1},   {"entry at count", 0, 2, 2},   {"entry of a stream without entries", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SubtitlingEntry subtitling;
        Poison(subtitling);
        const HRESULT expected = E_INVALIDARG;
        EXPECT_EQ(q().GetSubtitlingEntry(k(), c.program, c.stream, c.entry, &subtitling), expected) << c.name;
        EXPECT_EQ(subtitling.compositionPageId, 0xCCCC) << c.name;
        TeletextEntry teletext;
        Poison(teletext);
        // The teletext array of stream 2 has one entry, so entry 1 is its count.
        const int32_t teletextEntry = c.entry == 2 ? 1 : c.entry;
        EXPECT_EQ(q().GetTeletextEntry(k(), c.program, c.stream, teletextEntry, &teletext), expected) << c.name;
        EXPECT_EQ(teletext.pageNumber, kUntouched) << c.name;
        // True for the six cases whose program or stream is wrong. In the three entry cases the
        // stream exists, so the stream queries below would succeed and are skipped.
        const bool streamBad = c.program < 0 || c.program >= 2 || c.stream < 0 || c.stream >= 3 || c.program == 1;
        if (!streamBad) {
            continue;
        }
        StreamDetails details;
        Poison(details);
        EXPECT_EQ(q().GetStreamDetails(k(), c.program, c.stream, &details), expected) << c.name;
        EXPECT_EQ(details.pid, 0xCCCC) << c.name;
        VideoInfo video;
        Poison(video);
        EXPECT_EQ(q().GetVideoInfo(k(), c.program, c.stream, &video), expected) << c.name;
        // The member is signed: four marker bytes read as -858993460, hence the cast.
        EXPECT_EQ(video.width, static_cast<int32_t>(0xCCCCCCCC)) << c.name;
        AudioInfo audio;
        Poison(audio);
        EXPECT_EQ(q().GetAudioInfo(k(), c.program, c.stream, &audio), expected) << c.name;
        EXPECT_EQ(audio.channels, 0xCCCC) << c.name;
        uint16_t pid = 0xCCCC;
        // Plain variables are not poisoned but start from a value that the catalogue does not
        // hold.
        int32_t type = 0x5A5A;
        EXPECT_EQ(q().GetStreamInfo(k(), c.program, c.stream, &pid, &type), expected) << c.name;
        EXPECT_EQ(pid, 0xCCCC) << c.name;
        EXPECT_EQ(type, 0x5A5A) << c.name;
    }
    // The last value is the smallest int32_t. It is written as a subtraction because the literal
    // 2147483648 does not fit an int, and the list needs elements of one type. Program 1 is
    // absent, since these two queries accept it.
    for (const int32_t program : {-1, 2, -0x7FFFFFFF - 1}) {
        int32_t count = 0x5A5A;
        EXPECT_EQ(q().GetStreamCount(k(), program, &count), E_INVALIDARG);
        EXPECT_EQ(count, 0x5A5A);
        uint16_t number = 0xCCCC;
        uint16_t pmtPid = 0xCCCC;
        EXPECT_EQ(q().GetProgramInfo(k(), program, &number, &pmtPid), E_INVALIDARG);
        EXPECT_EQ(number, 0xCCCC);
        EXPECT_EQ(pmtPid, 0xCCCC);
    }
    for (const int32_t service : {-1, 2}) {
        uint8_t provider[100];
        uint8_t name[100];
        uint16_t id = 0xCCCC;
        std::memset(provider, kUntouched, sizeof provider);
        EXPECT_EQ(q().GetServiceInfo(k(), service, provider, name, &id), E_INVALIDARG);
        EXPECT_EQ(provider[0], kUntouched);
        EXPECT_EQ(id, 0xCCCC);
    }
}

// The indices are all in range, so the null pointer is the one reason to refuse. Where a query has
// several out pointers, one is null and the others are valid, which shows that a single null is
// enough.
TEST_F(CatalogueQueries, NullOutPointersAreRefused) {
    uint16_t u16 = 0;
    int32_t i32 = 0;
    uint8_t name[100];
    EXPECT_EQ(q().GetProgramCount(k(), nullptr), E_POINTER);
    EXPECT_EQ(q().GetServiceCount(k(), nullptr), E_POINTER);
    EXPECT_EQ(q().GetStreamCount(k(), 0, nullptr), E_POINTER);
    EXPECT_EQ(q().GetStreamDetails(k(), 0, 0, nullptr), E_POINTER);
    EXPECT_EQ(q().GetSubtitlingEntry(k(), 0, 2, 0, nullptr), E_POINTER);
    EXPECT_EQ(q().GetTeletextEntry(k(), 0, 2, 0, nullptr), E_POINTER);
    EXPECT_EQ(q().GetVideoInfo(k(), 0, 0, nullptr), E_POINTER);
    EXPECT_EQ(q().GetAudioInfo(k(), 0, 0, nullptr), E_POINTER);
    EXPECT_EQ(q().GetProgramInfo(k(), 0, &u16, nullptr), E_POINTER);
    EXPECT_EQ(q().GetStreamInfo(k(), 0, 0, nullptr, &i32), E_POINTER);
    EXPECT_EQ(q().GetServiceInfo(k(), 0, name, nullptr, &u16), E_POINTER);
}

TEST(CatalogueQueriesOfANewObject, ReportNothingFound) {
    HeldObject object;
    int32_t count = -1;
    EXPECT_EQ(object.slots().GetProgramCount(object.get(), &count), S_OK);
    EXPECT_EQ(count, 0);
    // Reset, because the 0 left by the program count would let a service query that wrote nothing
    // pass.
    count = -1;
    EXPECT_EQ(object.slots().GetServiceCount(object.get(), &count), S_OK);
    EXPECT_EQ(count, 0);
    // With no programs, index 0 already equals the count and is refused like any other index out
    // of range.
    EXPECT_EQ(object.slots().GetStreamCount(object.get(), 0, &count), E_INVALIDARG);
}

}  // namespace
}  // namespace kelvane
