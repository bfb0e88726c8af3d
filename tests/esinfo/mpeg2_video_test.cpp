#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "esinfo/analysers.h"
#include "esinfo/mpeg2_bytes.h"
#include "esinfo/one_stream.h"
#include "esinfo/ts_packets.h"

namespace kelvane {
namespace {

using Bytes = std::vector<uint8_t>;
using test::Concat;
using test::Extension;
using test::MainSequence;
using test::SequenceExtension;
using test::SequenceHeader;

Bytes Picture() { return {0x00, 0x00, 0x01, 0x00, 0x00, 0x0F, 0xFF, 0xF8}; }

Bytes PictureCodingExtension(bool topFieldFirst, bool progressiveFrame) {
    return {0x00,
            0x00,
            0x01,
            0xB5,
            0x8F,
            0xFF,
            0xF3,
            static_cast<uint8_t>(topFieldFirst ? 0x80 : 0x00),
            static_cast<uint8_t>(progressiveFrame ? 0x80 : 0x00)};
}

Bytes Zeros(size_t n) { return Bytes(n, 0x00); }

class Mpeg2Video : public testing::Test, protected test::OneStream {
protected:
    bool Analyse(const Bytes& data) { return OneStream::Analyse(AnalyseMpeg2Video, data); }
};

struct SequenceCase {
    std::string name;
    Bytes data;
    int32_t width, height, aspectX, aspectY;
    uint64_t periodNum, periodDen;
    int32_t profile, level, bitRate;
};

class SequenceHeaders : public Mpeg2Video, public testing::WithParamInterface<SequenceCase> {};

TEST_P(SequenceHeaders, FillVideoInfo) {
    const SequenceCase& c = GetParam();
    Analyse(c.data);
    ASSERT_TRUE(Stream().detailsComplete);
    const VideoInfo& v = Stream().video;
    EXPECT_EQ(v.width, c.width);
    EXPECT_EQ(v.height, c.height);
    EXPECT_EQ(v.aspectX, c.aspectX);
    EXPECT_EQ(v.aspectY, c.aspectY);
    EXPECT_EQ(v.framePeriodNum, c.periodNum);
    EXPECT_EQ(v.framePeriodDen, c.periodDen);
    EXPECT_EQ(v.profile, c.profile);
    EXPECT_EQ(v.level, c.level);
    EXPECT_EQ(v.bitRate, c.bitRate);
    EXPECT_EQ(v.pictureStructure, 0);
}

Bytes WithExtension(int aspect, int frc, uint32_t bitRate, Extension x) {
    return Concat(Concat(SequenceHeader(720, 576, aspect, frc, bitRate), SequenceExtension(x)), Zeros(16));
}

Extension Ext(int hExt, int vExt, uint32_t bitRateExt, int marker) {
    Extension x;
    x.hExt = hExt;
    x.vExt = vExt;
    x.bitRateExt = bitRateExt;
    x.marker = marker;
    return x;
}

Extension FrameRate(int n, int d) {
    Extension x;
    x.frameRateN = n;
    x.frameRateD = d;
    return x;
}

Extension Profile(int profile, int level, int id = 1) {
    Extension x;
    x.profile = profile;
    x.level = level;
    x.id = id;
    return x;
}

// Two loaded quantiser matrices put the extension 140 bytes after the header.
Bytes AfterMatrices() {
    return Concat(Concat(Concat(SequenceHeader(720, 576, 2, 3, 15000), Bytes(128, 0x10)), SequenceExtension({})),
                  Zeros(16));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SequenceHeaders,
    testing::Values(
        SequenceCase{"NoExtension", Concat(SequenceHeader(720, 576, 3, 3, 15000), Zeros(160)), 720, 576, 16, 9, 200000,
                     1, 0, 0, 6000},
        SequenceCase{"ExtensionsWithMarker", WithExtension(2, 3, 15000, Ext(1, 1, 1, 1)), 720 + 4096, 576 + 4096, 4, 3,
                     200000, 1, 4, 8, 110857},
        SequenceCase{"ExtensionsWithoutMarker", WithExtension(2, 3, 15000, Ext(1, 1, 1, 0)), 720, 576, 4, 3, 200000, 1,
                     4, 8, 6000},
        // A 30-bit bit rate value with its extension does not wrap.
        SequenceCase{"LargestBitRate", WithExtension(1, 3, 0x3FFFF, Ext(0, 0, 0xFFF, 1)), 720, 576, 1, 1, 200000, 1, 4,
                     8, 429496729},
        SequenceCase{"FrameRateDoubled", WithExtension(2, 4, 15000, FrameRate(1, 0)), 720, 576, 4, 3, 500500, 6, 4, 8,
                     6000},
        // frame_rate_extension_d applies without frame_rate_extension_n: 30000/1001 / 2.
        SequenceCase{"FrameRateDenominatorAlone", WithExtension(2, 4, 15000, FrameRate(0, 1)), 720, 576, 4, 3, 1001000,
                     3, 4, 8, 6000},
        // 25 fps with frame_rate_extension_d 4: 5 fps.
        SequenceCase{"FrameRateFifth", WithExtension(2, 3, 15000, FrameRate(0, 4)), 720, 576, 4, 3, 1000000, 1, 4, 8,
                     6000},
        SequenceCase{"FrameRateBothExtensions", WithExtension(2, 3, 15000, FrameRate(1, 2)), 720, 576, 4, 3, 600000, 2,
                     4, 8, 6000},
        SequenceCase{"FrameRateCode12", WithExtension(4, 12, 15000, {}), 720, 576, 221, 100, 0, 1, 4, 8, 6000},
        SequenceCase{"FrameRateCode1", WithExtension(0, 1, 15000, {}), 720, 576, 1, 1, 625625, 3, 4, 8, 6000},
        SequenceCase{"HighProfileHighLevel", WithExtension(3, 6, 15000, Profile(1, 4)), 720, 576, 16, 9, 100000, 1, 1,
                     4, 6000},
        SequenceCase{"OtherExtensionGivesNoProfile", WithExtension(3, 3, 15000, Profile(4, 8, 2)), 720, 576, 16, 9,
                     200000, 1, 0, 0, 6000},
        SequenceCase{"ExtensionAfterQuantiserMatrices", AfterMatrices(), 720, 576, 4, 3, 200000, 1, 4, 8, 6000}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

struct StructureCase {
    std::string name;
    bool topFieldFirst, progressiveFrame;
    uint16_t structure;
};

class PictureStructures : public Mpeg2Video, public testing::WithParamInterface<StructureCase> {};

TEST_P(PictureStructures, FollowPictureCodingExtension) {
    const StructureCase& c = GetParam();
    Bytes picture = Concat(Picture(), PictureCodingExtension(c.topFieldFirst, c.progressiveFrame));
    EXPECT_TRUE(Analyse(Concat(Concat(MainSequence(), picture), Zeros(8))));
    EXPECT_EQ(Stream().video.pictureStructure, c.structure);
}

TEST_P(PictureStructures, ComeFromSnapshotTakenBeforeSequenceHeader) {
    const StructureCase& c = GetParam();
    Bytes picture = Concat(Picture(), PictureCodingExtension(c.topFieldFirst, c.progressiveFrame));
    EXPECT_FALSE(Analyse(Concat(picture, Zeros(60))));
    EXPECT_FALSE(Stream().detailsComplete);
    EXPECT_TRUE(state.pictureSnapshotTaken);
    Analyse(Concat(MainSequence(), Zeros(8)));
    EXPECT_TRUE(Stream().detailsComplete);
    EXPECT_EQ(Stream().video.pictureStructure, c.structure);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureStructures,
                         testing::Values(StructureCase{"Progressive", true, true, 1},
                                         StructureCase{"TopFieldFirst", true, false, 2},
                                         StructureCase{"BottomFieldFirst", false, false, 3}),
                         [](const testing::TestParamInfo<StructureCase>& info) { return info.param.name; });

TEST_F(Mpeg2Video, PictureWithoutExtensionAfterDetailsFails) {
    EXPECT_FALSE(Analyse(Concat(Concat(MainSequence(), Picture()), Zeros(20))));
    EXPECT_TRUE(Stream().detailsComplete);
    EXPECT_EQ(Stream().video.pictureStructure, 0);
}

TEST_F(Mpeg2Video, SecondSequenceHeaderChangesNothing) {
    Analyse(Concat(MainSequence(), Zeros(8)));
    Analyse(Concat(Concat(SequenceHeader(1920, 1088, 2, 4, 40000), SequenceExtension(Profile(1, 4))), Zeros(8)));
    EXPECT_EQ(Stream().video.width, 720);
    EXPECT_EQ(Stream().video.height, 576);
    EXPECT_EQ(Stream().video.aspectX, 16);
    EXPECT_EQ(Stream().video.profile, 4);
}

struct AfdCase {
    std::string name;
    Bytes afd;
    uint8_t expected;
};

class ActiveFormats : public Mpeg2Video, public testing::WithParamInterface<AfdCase> {};

TEST_P(ActiveFormats, ComeFromDtg1UserData) {
    const AfdCase& c = GetParam();
    Stream().video.activeFormat = 5;
    Analyse(Concat(Bytes{0x00, 0x00, 0x01, 0xB2, 'D', 'T', 'G', '1'}, c.afd));
    EXPECT_EQ(Stream().video.activeFormat, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ActiveFormats,
                         testing::Values(AfdCase{"FlagSet", {0x41, 0xF9, 0x00}, 9},
                                         AfdCase{"FlagClear", {0x01, 0xF9, 0x00}, 0},
                                         // The code byte lies beyond the data: nothing is written.
                                         AfdCase{"CodeCutByDataEnd", {0x41}, 5}, AfdCase{"OtherIdentifier", {}, 5}),
                         [](const testing::TestParamInfo<AfdCase>& info) { return info.param.name; });

TEST_F(Mpeg2Video, OtherUserDataIsNotActiveFormat) {
    Stream().video.activeFormat = 5;
    Analyse({0x00, 0x00, 0x01, 0xB2, 'G', 'A', '9', '4', 0x41, 0xF9, 0x00});
    EXPECT_EQ(Stream().video.activeFormat, 5);
}

// Headers cut by the end of the data are skipped; nothing is read beyond it.
struct CutCase {
    std::string name;
    Bytes data;
};

class CutHeaders : public Mpeg2Video, public testing::WithParamInterface<CutCase> {};

TEST_P(CutHeaders, AreSkipped) {
    EXPECT_FALSE(Analyse(GetParam().data));
    EXPECT_FALSE(Stream().detailsComplete);
    EXPECT_EQ(Stream().video.width, 0);
}

Bytes Prefix(const Bytes& bytes, size_t n) { return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n)); }

INSTANTIATE_TEST_SUITE_P(Cases, CutHeaders,
                         testing::Values(CutCase{"StartCodeOnly", {0x00, 0x00, 0x01}},
                                         CutCase{"SequenceHeaderCut", Prefix(MainSequence(), 11)},
                                         CutCase{"SequenceExtensionCut", Prefix(MainSequence(), 21)},
                                         CutCase{"ExtensionSearchWindowCut",
                                                 Concat(SequenceHeader(720, 576, 3, 3, 15000), Zeros(100))}),
                         [](const testing::TestParamInfo<CutCase>& info) { return info.param.name; });

TEST_F(Mpeg2Video, PictureCodingExtensionCutSetsNoStructure) {
    EXPECT_TRUE(Analyse(Concat(Concat(MainSequence(), Picture()), Prefix(PictureCodingExtension(true, true), 8))));
    EXPECT_EQ(Stream().video.pictureStructure, 0);
    EXPECT_FALSE(state.pictureStructureSet);
}

}  // namespace
}  // namespace kelvane
