#include "extract/subtitle_registration.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "catalog/program_catalog.h"
#include "platform/input_file.h"
#include "support/ts_writer.h"
#include "dvbsub/decoder_internals.h"

namespace kelvane {
namespace {

using test::Internals;

StreamEntry Stream(uint16_t pid, std::optional<uint64_t> firstPts = std::nullopt) {
    StreamEntry entry;
    entry.pid = pid;
    entry.found.firstPts = firstPts.value_or(0);
    entry.found.firstPtsValid = firstPts.has_value();
    return entry;
}

// The catalogue with one more program of the given streams.
void AddProgram(ProgramCatalog& catalog, std::vector<StreamEntry> streams) {
    CatalogRecords records{catalog.PatEntries(), catalog.Programs(), catalog.Services()};
    ProgramEntry program;
    program.programNumber = static_cast<uint16_t>(records.programs.size() + 1);
    program.streams = std::move(streams);
    records.programs.push_back(std::move(program));
    catalog = ProgramCatalog(std::move(records));
}

class SubtitleRegistrationTest : public ::testing::Test {
protected:
    ProgramCatalog catalog;
    ChannelBudget budget;
    std::vector<SubtitleChannel> channels;
};

TEST_F(SubtitleRegistrationTest, TimeBaseIsTheEarliestFirstTimeStampOfTheProgram) {
    AddProgram(catalog, {Stream(0x100, 900000), Stream(0x101, 891000), Stream(0x102, 895000), Stream(0x103)});
    ASSERT_TRUE(AddSubtitleStream(channels, catalog, 0x103, 7, 0, budget));
    const SubtitleChannel& channel = channels.at(0);
    EXPECT_EQ(channel.pid, 0x103);
    EXPECT_EQ(channel.tag, 7);
    EXPECT_EQ(channel.stream, &catalog.Programs()[0].streams[3]);
    EXPECT_EQ(channel.timeBase, 891000);
    EXPECT_TRUE(channel.timeBaseFound);
    // Buffers come with the first packet.
    EXPECT_EQ(channel.assembler, nullptr);
    EXPECT_EQ(channel.decoder, nullptr);
}

// The earliest stamp modulo 2^33: the one from which the others lie less
// than 2^32 ticks ahead, also when the clock wraps between them.
TEST_F(SubtitleRegistrationTest, TimeBaseIsTheEarliestStampAcrossTheWrap) {
    constexpr uint64_t kTop = (uint64_t{1} << 33);
    struct Case {
        const char* name;
        std::vector<uint64_t> firsts;  // of the program's streams, in order
        int64_t timeBase;
    };
    const Case cases[] = {
        {"no wrap", {900000, 891000, 895000}, 891000},
        {"video before the wrap, audio after it", {kTop - 90000, 90000}, static_cast<int64_t>(kTop - 90000)},
        {"audio after the wrap listed first", {90000, kTop - 90000}, static_cast<int64_t>(kTop - 90000)},
        {"three around the wrap", {kTop - 100, 50, kTop - 200}, static_cast<int64_t>(kTop - 200)},
        {"equal stamps", {kTop - 1, kTop - 1}, static_cast<int64_t>(kTop - 1)},
        // Half the clock apart, neither precedes the other: the smaller.
        {"no earliest", {kTop / 2, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        catalog = ProgramCatalog();
        channels.clear();
        std::vector<StreamEntry> streams;
        for (size_t i = 0; i < c.firsts.size(); ++i) {
            streams.push_back(Stream(static_cast<uint16_t>(0x100 + i), c.firsts[i]));
        }
        streams.push_back(Stream(0x1F0));
        AddProgram(catalog, streams);
        ASSERT_TRUE(AddSubtitleStream(channels, catalog, 0x1F0, 0, 0, budget));
        EXPECT_EQ(channels[0].timeBase, c.timeBase);
    }
}

TEST_F(SubtitleRegistrationTest, StreamFromTheFirstProgramTimeBaseFromTheLastListingIt) {
    AddProgram(catalog, {Stream(0x100, 500000), Stream(0x103)});
    AddProgram(catalog, {Stream(0x200, 100000)});
    AddProgram(catalog, {Stream(0x300, 700000), Stream(0x103), Stream(0x301, 650000)});
    ASSERT_TRUE(AddSubtitleStream(channels, catalog, 0x103, 0, 0, budget));
    EXPECT_EQ(channels[0].stream, &catalog.Programs()[0].streams[1]);
    EXPECT_EQ(channels[0].timeBase, 650000);
}

TEST_F(SubtitleRegistrationTest, UnknownPidOrProgramWithoutTimeStampsHasNoTimeBase) {
    AddProgram(catalog, {Stream(0x100), Stream(0x103)});
    AddProgram(catalog, {Stream(0x200, 300000), Stream(0x203)});
    ASSERT_TRUE(AddSubtitleStream(channels, catalog, 0x1FF, 0, 0, budget));
    ASSERT_TRUE(AddSubtitleStream(channels, catalog, 0x103, 0, 0, budget));
    ASSERT_TRUE(AddSubtitleStream(channels, catalog, 0x203, 0, 0, budget));
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_EQ(channels[0].stream, nullptr);
    for (int i : {0, 1}) {
        EXPECT_EQ(channels[i].timeBase, kNoTimeBase);
        EXPECT_FALSE(channels[i].timeBaseFound);
    }
    EXPECT_NE(channels[1].stream, nullptr);
    EXPECT_EQ(channels[2].timeBase, 300000);
}

TEST_F(SubtitleRegistrationTest, AnyNonZeroGreyscaleArgumentAsksForGrey) {
    struct Case {
        int32_t greyscale;
        uint8_t expected;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{-1, 1}, Case{0x100, 1}}) {
        SCOPED_TRACE(c.greyscale);
        channels.clear();
        ASSERT_TRUE(AddSubtitleStream(channels, catalog, 0x103, 0, c.greyscale, budget));
        ASSERT_TRUE(channels[0].AllocateBuffers());
        EXPECT_EQ(channels[0].decoder->Greyscale(), c.expected != 0);
    }
}

TEST_F(SubtitleRegistrationTest, RewindEmptiesPagesAndRestartsReading) {
    test::TsWriter ts;
    ts.Null(2);
    test::TempTsFile temp(ts.bytes());
    InputFile file;
    ASSERT_TRUE(file.Open(temp.widePath().c_str()));
    uint8_t sink[400];
    file.Read(sink, sizeof sink);
    ASSERT_TRUE(file.Failed());
    int64_t readPosition = 400;

    for (bool withChannel : {false, true}) {
        SCOPED_TRACE(withChannel);
        if (withChannel) {
            AddProgram(catalog, {Stream(0x100, 900000), Stream(0x103)});
            ASSERT_TRUE(AddSubtitleStream(channels, catalog, 0x103, 0, 0, budget));
            // A channel that never had a packet stays without buffers.
            ASSERT_TRUE(AddSubtitleStream(channels, catalog, 0x103, 0, 0, budget));
            SubtitleChannel& channel = channels[0];
            ASSERT_TRUE(channel.AllocateBuffers());
            Internals(*channel.decoder).page.regionCount = 1;
            channel.decoder->Pixels()[5] = 0xFF123456;
            channel.assembler->synced = true;
            channel.assembler->length = 100;
            channel.assembler->carryWaiting = true;
            channel.assembler->carryLength = 20;
            channel.unwrappedPts = 5000000;
            channel.lastPageTime = 4000;
        }
        Rewind(file, readPosition, 4, channels);
        EXPECT_EQ(readPosition, 4);
        EXPECT_TRUE(file.Good());
        EXPECT_TRUE(file.Seek(readPosition, InputFile::SeekFrom::Begin));
        file.Read(sink, 400);
    }
    const SubtitleChannel& channel = channels[0];
    EXPECT_EQ(channel.decoder->Page().regionCount, 0);
    EXPECT_EQ(channel.decoder->Pixels()[5] >> 24, 0u);
    EXPECT_FALSE(channel.assembler->synced);
    EXPECT_EQ(channel.assembler->length, 0);
    EXPECT_FALSE(channel.assembler->carryWaiting);
    EXPECT_EQ(channel.assembler->carryLength, 0);
    EXPECT_EQ(channel.unwrappedPts, 900000);
    EXPECT_EQ(channel.lastPts, 900000);
    EXPECT_EQ(channel.lastPageTime, 0);
    EXPECT_EQ(channels[1].assembler, nullptr);
    EXPECT_EQ(channels[1].decoder, nullptr);
    EXPECT_EQ(channels[1].lastPts, 900000);
}

}  // namespace
}  // namespace kelvane
