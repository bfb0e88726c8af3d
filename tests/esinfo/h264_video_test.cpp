#include "esinfo/h264_video.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "esinfo/analysers.h"
#include "esinfo/bit_writer.h"
#include "esinfo/one_stream.h"
#include "esinfo/ts_packets.h"

namespace kelvane {
namespace {

using Bytes = std::vector<uint8_t>;
using test::BitWriter;
using test::Concat;

struct Hrd {
    uint32_t cpbCount = 1;
    int cpbRemovalDelayLength = 24;
    int dpbOutputDelayLength = 24;
};

struct Sps {
    uint8_t profile = 100;
    uint8_t level = 40;
    uint32_t chromaFormatIdc = 1;
    bool separateColourPlane = false;
    bool scalingLists = false;
    uint32_t pocType = 0;
    uint32_t pocCycle = 0;
    uint32_t widthMbs = 120;
    uint32_t heightMapUnits = 68;
    bool frameMbsOnly = true;
    uint32_t crop[4] = {0, 0, 0, 0};  // left, right, top, bottom
    bool vui = false;
    int aspectIdc = -1;
    uint16_t sarWidth = 0, sarHeight = 0;
    bool timing = false;
    bool nalHrd = false, vclHrd = false;
    Hrd hrd;
    bool picStruct = false;
    bool restriction = false;
};

void WriteHrd(BitWriter& w, const Hrd& hrd) {
    w.Ue(hrd.cpbCount - 1).Bits(0x44, 8);
    for (uint32_t i = 0; i < hrd.cpbCount && i < 40; ++i) w.Ue(1000).Ue(2000).Bit(0);
    w.Bits(23, 5)
        .Bits(uint64_t(hrd.cpbRemovalDelayLength - 1), 5)
        .Bits(uint64_t(hrd.dpbOutputDelayLength - 1), 5)
        .Bits(24, 5);
}

bool HasChroma(uint8_t profile) {
    for (int p : {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135})
        if (profile == p) return true;
    return false;
}

Bytes SpsNal(const Sps& s) {
    BitWriter w;
    w.Bits(0x67, 8).Bits(s.profile, 8).Bits(0, 8).Bits(s.level, 8).Ue(0);
    if (HasChroma(s.profile)) {
        w.Ue(s.chromaFormatIdc);
        if (s.chromaFormatIdc == 3) w.Bit(s.separateColourPlane);
        w.Ue(0).Ue(0).Bit(0).Bit(s.scalingLists);
        if (s.scalingLists) {
            int lists = s.chromaFormatIdc == 3 ? 12 : 8;
            for (int i = 0; i < lists; ++i) {
                w.Bit(i % 2 == 0);
                if (i % 2 != 0) continue;
                // delta_scale values until nextScale reaches 0 (7.3.2.1.1.1).
                int size = i < 6 ? 16 : 64;
                int nextScale = 8;
                for (int j = 0; j < size && nextScale != 0; ++j) {
                    int delta = j % 3 == 0 ? 5 : -3;
                    w.Se(delta);
                    nextScale = (nextScale + delta + 256) % 256;
                }
            }
        }
    }
    w.Ue(4).Ue(s.pocType);
    if (s.pocType == 0) w.Ue(2);
    if (s.pocType == 1) {
        w.Bit(0).Se(-1).Se(3).Ue(s.pocCycle);
        for (uint32_t i = 0; i < s.pocCycle && i < 300; ++i) w.Se(2);
    }
    w.Ue(4).Bit(0).Ue(s.widthMbs - 1).Ue(s.heightMapUnits - 1).Bit(s.frameMbsOnly);
    if (!s.frameMbsOnly) w.Bit(1);
    w.Bit(1);
    bool crop = s.crop[0] || s.crop[1] || s.crop[2] || s.crop[3];
    w.Bit(crop);
    if (crop) w.Ue(s.crop[0]).Ue(s.crop[1]).Ue(s.crop[2]).Ue(s.crop[3]);
    w.Bit(s.vui);
    if (s.vui) {
        w.Bit(s.aspectIdc >= 0);
        if (s.aspectIdc >= 0) w.Bits(uint64_t(s.aspectIdc), 8);
        if (s.aspectIdc == 255) w.Bits(s.sarWidth, 16).Bits(s.sarHeight, 16);
        w.Bit(1).Bit(1);                                  // overscan info, overscan_appropriate
        w.Bit(1).Bits(0xA, 4).Bit(1).Bits(0x010101, 24);  // video signal type, colour description
        w.Bit(1).Ue(1).Ue(1);                             // chroma location
        w.Bit(s.timing);
        if (s.timing) w.Bits(1, 32).Bits(50, 32).Bit(1);
        w.Bit(s.nalHrd);
        if (s.nalHrd) WriteHrd(w, s.hrd);
        w.Bit(s.vclHrd);
        if (s.vclHrd) WriteHrd(w, s.hrd);
        if (s.nalHrd || s.vclHrd) w.Bit(0);
        w.Bit(s.picStruct).Bit(s.restriction);
        if (s.restriction) w.Bit(1).Ue(2).Ue(1).Ue(16).Ue(16).Ue(2).Ue(4);
    }
    return test::Escape(w.Rbsp());
}

// pic_timing payload: the two HRD delays when an HRD is present, then pic_struct.
Bytes PicTiming(int cpbLength, int dpbLength, int picStruct) {
    BitWriter w;
    if (cpbLength > 0) w.Bits(0xABCDEF, cpbLength).Bits(0x123456, dpbLength);
    return w.Bits(uint64_t(picStruct), 4).Bits(0, 4).Bytes();
}

Bytes SeiNal(int payloadType, const Bytes& payload) {
    Bytes nal = {0x06};
    for (int t = payloadType;; t -= 255) {
        nal.push_back(static_cast<uint8_t>(t >= 255 ? 255 : t));
        if (t < 255) break;
    }
    nal.push_back(static_cast<uint8_t>(payload.size()));
    nal.insert(nal.end(), payload.begin(), payload.end());
    nal.push_back(0x80);
    return nal;
}

const Bytes kStartCode = {0x00, 0x00, 0x00, 0x01};
const Bytes kAccessUnitDelimiter = {0x00, 0x00, 0x01, 0x09, 0xF0, 0x00};

// NAL units, each after a start code, closed by an access unit delimiter so
// that the last one is followed by a start code.
Bytes Units(std::initializer_list<Bytes> nals) {
    Bytes data;
    for (const Bytes& nal : nals) data = Concat(Concat(data, kStartCode), nal);
    return Concat(data, kAccessUnitDelimiter);
}

class H264Video : public testing::Test, protected test::OneStream {
protected:
    bool Analyse(const Bytes& data) { return OneStream::Analyse(AnalyseH264Video, data); }
};

struct SpsCase {
    std::string name;
    Sps sps;
    int32_t width, height, aspectX, aspectY;
};

class SpsCases : public H264Video, public testing::WithParamInterface<SpsCase> {};

TEST_P(SpsCases, FillVideoInfo) {
    const SpsCase& c = GetParam();
    EXPECT_TRUE(Analyse(Units({SpsNal(c.sps)})));
    ASSERT_TRUE(Stream().detailsComplete);
    const VideoInfo& v = Stream().video;
    EXPECT_EQ(v.width, c.width);
    EXPECT_EQ(v.height, c.height);
    EXPECT_EQ(v.aspectX, c.aspectX);
    EXPECT_EQ(v.aspectY, c.aspectY);
    EXPECT_EQ(v.profile, c.sps.profile);
    EXPECT_EQ(v.level, c.sps.level);
    EXPECT_EQ(v.framePeriodNum, 0u);
    EXPECT_EQ(v.framePeriodDen, 1u);
    EXPECT_EQ(v.bitRate, 0);
    EXPECT_EQ(v.pictureStructure, 0);
}

Sps Base(std::initializer_list<uint32_t> crop = {0, 0, 0, 0}) {
    Sps s;
    std::copy(crop.begin(), crop.end(), s.crop);
    return s;
}

Sps With(Sps s, void (*change)(Sps&)) {
    change(s);
    return s;
}

Sps Aspect(int idc, uint16_t w = 0, uint16_t h = 0) {
    Sps s = Base();
    s.vui = true;
    s.aspectIdc = idc;
    s.sarWidth = w;
    s.sarHeight = h;
    return s;
}

INSTANTIATE_TEST_SUITE_P(Cases, SpsCases,
                         testing::Values(SpsCase{"Crop420Frame", Base({0, 0, 0, 4}), 1920, 1080, 1, 1},
                                         SpsCase{"FieldCodingUncropped",
                                                 With(Base(),
                                                      [](Sps& s) {
                                                          s.frameMbsOnly = false;
                                                          s.heightMapUnits = 34;
                                                      }),
                                                 1920, 1088, 1, 1},
                                         // Crop unit Y is SubHeightC x 2 with field coding.
                                         SpsCase{"Crop420Field",
                                                 With(Base({0, 0, 0, 2}),
                                                      [](Sps& s) {
                                                          s.frameMbsOnly = false;
                                                          s.heightMapUnits = 34;
                                                      }),
                                                 1920, 1080, 1, 1},
                                         SpsCase{"Crop422",
                                                 With(Base({1, 1, 0, 8}),
                                                      [](Sps& s) {
                                                          s.profile = 122;
                                                          s.chromaFormatIdc = 2;
                                                      }),
                                                 1916, 1080, 1, 1},
                                         SpsCase{"Crop444InUnitsOfOne",
                                                 With(Base({0, 8, 0, 8}),
                                                      [](Sps& s) {
                                                          s.profile = 244;
                                                          s.chromaFormatIdc = 3;
                                                      }),
                                                 1912, 1080, 1, 1},
                                         SpsCase{"Crop444SeparatePlanesField",
                                                 With(Base({0, 8, 0, 4}),
                                                      [](Sps& s) {
                                                          s.profile = 244;
                                                          s.chromaFormatIdc = 3;
                                                          s.separateColourPlane = true;
                                                          s.frameMbsOnly = false;
                                                          s.heightMapUnits = 34;
                                                      }),
                                                 1912, 1080, 1, 1},
                                         SpsCase{"MonochromeCrop",
                                                 With(Base({0, 0, 0, 8}), [](Sps& s) { s.chromaFormatIdc = 0; }), 1920,
                                                 1080, 1, 1},
                                         SpsCase{"BaselineHasNoChromaFields",
                                                 With(Base({0, 0, 0, 4}),
                                                      [](Sps& s) {
                                                          s.profile = 66;
                                                          s.level = 30;
                                                      }),
                                                 1920, 1080, 1, 1},
                                         SpsCase{"PicOrderCntCycle",
                                                 With(Base({0, 0, 0, 4}),
                                                      [](Sps& s) {
                                                          s.pocType = 1;
                                                          s.pocCycle = 255;
                                                      }),
                                                 1920, 1080, 1, 1},
                                         SpsCase{"ScalingListsPassedOver",
                                                 With(Base({0, 0, 0, 4}), [](Sps& s) { s.scalingLists = true; }), 1920,
                                                 1080, 1, 1},
                                         SpsCase{"ScalingLists444",
                                                 With(Base({0, 8, 0, 8}),
                                                      [](Sps& s) {
                                                          s.profile = 244;
                                                          s.chromaFormatIdc = 3;
                                                          s.scalingLists = true;
                                                      }),
                                                 1912, 1080, 1, 1},
                                         SpsCase{"AspectIdc2", Aspect(2), 1920, 1088, 12, 11},
                                         SpsCase{"AspectIdc14", Aspect(14), 1920, 1088, 4, 3},
                                         SpsCase{"AspectIdc16", Aspect(16), 1920, 1088, 2, 1},
                                         SpsCase{"ExtendedSar", Aspect(255, 64, 45), 1920, 1088, 64, 45},
                                         SpsCase{"ReservedAspectIdc", Aspect(20), 1920, 1088, 1, 1},
                                         SpsCase{"UnspecifiedAspectIdc", Aspect(0), 1920, 1088, 1, 1},
                                         SpsCase{"VuiWithTimingHrdAndRestriction",
                                                 With(Aspect(255, 16, 11),
                                                      [](Sps& s) {
                                                          s.timing = true;
                                                          s.nalHrd = true;
                                                          s.vclHrd = true;
                                                          s.hrd.cpbCount = 32;
                                                          s.picStruct = true;
                                                          s.restriction = true;
                                                      }),
                                                 1920, 1088, 16, 11}),
                         [](const testing::TestParamInfo<SpsCase>& info) { return info.param.name; });

TEST_F(H264Video, SummaryKeepsHrdAndPicStructFlags) {
    Sps s = Aspect(1);
    s.timing = true;
    s.vclHrd = true;
    s.hrd.cpbRemovalDelayLength = 18;
    s.hrd.dpbOutputDelayLength = 7;
    s.picStruct = true;
    Analyse(Units({SpsNal(s)}));
    EXPECT_TRUE(State().spsSummaryStored);
    EXPECT_FALSE(workspace.spsSummary.nalHrdPresent);
    EXPECT_TRUE(workspace.spsSummary.vclHrdPresent);
    EXPECT_TRUE(workspace.spsSummary.picStructPresent);
    EXPECT_EQ(workspace.spsSummary.cpbRemovalDelayLength, 18);
    EXPECT_EQ(workspace.spsSummary.dpbOutputDelayLength, 7);
}

// SPSs that break a bound of the standard are not taken (the call still
// met an SPS); nothing is read beyond the NAL unit.
struct RejectCase {
    std::string name;
    Bytes data;
};

class RejectedSps : public H264Video, public testing::WithParamInterface<RejectCase> {};

TEST_P(RejectedSps, LeaveStreamIncomplete) {
    EXPECT_TRUE(Analyse(GetParam().data));
    EXPECT_FALSE(Stream().detailsComplete);
    EXPECT_FALSE(State().spsSummaryStored);
    EXPECT_EQ(Stream().video.width, 0);
}

Bytes Truncated(Bytes nal, size_t keep) {
    nal.resize(keep);
    return nal;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedSps,
    testing::Values(
        RejectCase{"PicOrderCntCycle256", Units({SpsNal(With(Base(),
                                                             [](Sps& s) {
                                                                 s.pocType = 1;
                                                                 s.pocCycle = 256;
                                                             }))})},
        RejectCase{"CpbCount33", Units({SpsNal(With(Aspect(1),
                                                    [](Sps& s) {
                                                        s.nalHrd = true;
                                                        s.hrd.cpbCount = 33;
                                                    }))})},
        RejectCase{"ChromaFormatIdc4", Units({SpsNal(With(Base(), [](Sps& s) { s.chromaFormatIdc = 4; }))})},
        RejectCase{"CroppedToNothing", Units({SpsNal(Base({0, 0, 544, 0}))})},
        RejectCase{"WidthBeyondInt32", Units({SpsNal(With(Base(), [](Sps& s) { s.widthMbs = 0xFFFFFFFF; }))})},
        RejectCase{"FieldsPastNalEnd", Units({Truncated(SpsNal(Aspect(255, 64, 45)), 9)})},
        RejectCase{"ShorterThanFixedBytes", Units({{0x67, 100, 0}})}),
    [](const testing::TestParamInfo<RejectCase>& info) { return info.param.name; });

TEST_F(H264Video, LastUnitOfOnePacketWithoutFollowingStartCodeIsNotLooked) {
    Bytes data = Concat(kStartCode, SpsNal(Base({0, 0, 0, 4})));
    ASSERT_LE(data.size(), 184u);
    EXPECT_FALSE(Analyse(data));
    EXPECT_FALSE(Stream().detailsComplete);
    // Longer than one packet's payload: the last unit runs to the end.
    EXPECT_TRUE(Analyse(Concat(data, Bytes(200, 0x00))));
    EXPECT_TRUE(Stream().detailsComplete);
    EXPECT_EQ(Stream().video.height, 1080);
}

TEST_F(H264Video, SecondSpsChangesNothing) {
    Analyse(Units({SpsNal(Base({0, 0, 0, 4}))}));
    Sps other = Base();
    other.profile = 77;
    other.widthMbs = 45;
    EXPECT_TRUE(Analyse(Units({SpsNal(other)})));
    EXPECT_EQ(Stream().video.width, 1920);
    EXPECT_EQ(Stream().video.profile, 100);
}

TEST_F(H264Video, StartCodeOnlyNearEndIsIgnored) {
    EXPECT_FALSE(Analyse({0x00, 0x00, 0x01, 0x67}));
    EXPECT_FALSE(Analyse({0x00, 0x00, 0x00}));
}

struct UnescapeCase {
    std::string name;
    Bytes escaped, expected;
};

class Unescape : public testing::TestWithParam<UnescapeCase> {};

TEST_P(Unescape, RemovesEmulationPreventionBytes) {
    const UnescapeCase& c = GetParam();
    Bytes out(c.escaped.size() + 1, 0xEE);
    int32_t kept = UnescapeNal(c.escaped.data(), static_cast<int32_t>(c.escaped.size()), out.data(),
                               static_cast<int32_t>(out.size()));
    out.resize(static_cast<size_t>(kept));
    EXPECT_EQ(out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Unescape,
    testing::Values(UnescapeCase{"Plain", {0x67, 0x01, 0x02}, {0x67, 0x01, 0x02}},
                    UnescapeCase{"Middle", {0x67, 0x00, 0x00, 0x03, 0x01}, {0x67, 0x00, 0x00, 0x01}},
                    UnescapeCase{
                        "Repeated", {0x00, 0x00, 0x03, 0x00, 0x00, 0x03, 0x00}, {0x00, 0x00, 0x00, 0x00, 0x00}},
                    UnescapeCase{"AtEnd", {0x67, 0x00, 0x00, 0x03}, {0x67, 0x00, 0x00}},
                    UnescapeCase{"IncompleteAtEnd", {0x67, 0x00, 0x00}, {0x67, 0x00, 0x00}}),
    [](const testing::TestParamInfo<UnescapeCase>& info) { return info.param.name; });

TEST(UnescapeNal, KeepsAtMostCapacity) {
    Bytes in(10, 0x11);
    Bytes out(4, 0);
    EXPECT_EQ(UnescapeNal(in.data(), 10, out.data(), 4), 4);
    Bytes zeros = {0x00, 0x00, 0x03, 0x00};
    EXPECT_EQ(UnescapeNal(zeros.data(), 4, out.data(), 1), 1);
}

TEST_F(H264Video, EscapedSpsIsReadUnescaped) {
    Sps s = Aspect(255, 0, 1);  // sar_width 0 puts 00 00 bytes in the SPS
    s.timing = true;            // num_units_in_tick 1: another run of zeros
    s.picStruct = true;
    Bytes nal = SpsNal(s);
    ASSERT_NE(std::search(nal.begin(), nal.end(), kStartCode.begin(), kStartCode.begin() + 2), nal.end());
    Analyse(Units({nal}));
    ASSERT_TRUE(Stream().detailsComplete);
    EXPECT_EQ(Stream().video.aspectX, 0);
    EXPECT_EQ(Stream().video.aspectY, 1);
    EXPECT_TRUE(workspace.spsSummary.picStructPresent);
}

Sps PicStructSps(bool hrd) {
    Sps s = Aspect(1);
    s.nalHrd = hrd;
    s.hrd.cpbRemovalDelayLength = 23;
    s.hrd.dpbOutputDelayLength = 11;
    s.picStruct = true;
    return s;
}

struct TimingCase {
    std::string name;
    bool hrd;
    int picStruct;
};

class PicTimingCases : public H264Video, public testing::WithParamInterface<TimingCase> {};

TEST_P(PicTimingCases, BeforeSpsSetsStructureFromSnapshot) {
    const TimingCase& c = GetParam();
    Bytes timing = PicTiming(c.hrd ? 23 : 0, 11, c.picStruct);
    EXPECT_FALSE(Analyse(Units({SeiNal(1, timing)})));
    EXPECT_TRUE(State().picTimingSnapshotTaken);
    EXPECT_FALSE(Stream().detailsComplete);
    EXPECT_TRUE(Analyse(Units({SpsNal(PicStructSps(c.hrd))})));
    EXPECT_TRUE(Stream().detailsComplete);
    EXPECT_EQ(Stream().video.pictureStructure, c.picStruct + 1);
}

TEST_P(PicTimingCases, AfterSpsFirstIsKeptSecondParsed) {
    const TimingCase& c = GetParam();
    Bytes timing = PicTiming(c.hrd ? 23 : 0, 11, c.picStruct);
    Analyse(Units({SpsNal(PicStructSps(c.hrd)), SeiNal(1, timing)}));
    EXPECT_TRUE(Stream().detailsComplete);
    EXPECT_TRUE(State().picTimingSnapshotTaken);
    EXPECT_EQ(Stream().video.pictureStructure, 0);
    Analyse(Units({SeiNal(1, timing)}));
    EXPECT_EQ(Stream().video.pictureStructure, c.picStruct + 1);
    EXPECT_TRUE(State().picTimingDone);
    Analyse(Units({SeiNal(1, PicTiming(c.hrd ? 23 : 0, 11, 8))}));
    EXPECT_EQ(Stream().video.pictureStructure, c.picStruct + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PicTimingCases,
                         testing::Values(TimingCase{"Frame", false, 0}, TimingCase{"BottomField", false, 2},
                                         TimingCase{"HrdDelaysThenTopBottom", true, 3},
                                         TimingCase{"HrdDelaysThenFrameTripling", true, 8}),
                         [](const testing::TestParamInfo<TimingCase>& info) { return info.param.name; });

// The snapshot holds the longest pic_timing prefix that is read: two
// 32-bit HRD delays, then pic_struct.
TEST_F(H264Video, SnapshotHoldsTheLongestHrdDelays) {
    Sps sps = PicStructSps(true);
    sps.hrd.cpbRemovalDelayLength = 32;
    sps.hrd.dpbOutputDelayLength = 32;
    EXPECT_FALSE(Analyse(Units({SeiNal(1, PicTiming(32, 32, 4))})));
    EXPECT_TRUE(Analyse(Units({SpsNal(sps)})));
    EXPECT_EQ(Stream().video.pictureStructure, 5);
}

TEST_F(H264Video, FirstPicTimingPayloadCopiedIntoZeroedSnapshot) {
    std::fill(std::begin(state.picTimingSnapshot), std::end(state.picTimingSnapshot), 0x5A);
    Analyse(Units({SeiNal(1, {1, 2, 3, 4, 5})}));
    EXPECT_EQ(Bytes(state.picTimingSnapshot, state.picTimingSnapshot + 5), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_TRUE(
        std::all_of(state.picTimingSnapshot + 5, std::end(state.picTimingSnapshot), [](uint8_t b) { return b == 0; }));
}

TEST_F(H264Video, PicTimingSizeBeyondNalIsCutToNal) {
    Bytes nal = {0x06, 0x01, 0x40, 0x10, 0x20};
    Analyse(Units({nal}));
    EXPECT_TRUE(State().picTimingSnapshotTaken);
    EXPECT_EQ(state.picTimingSnapshot[0], 0x10);
    EXPECT_EQ(state.picTimingSnapshot[1], 0x20);
    EXPECT_EQ(state.picTimingSnapshot[4], 0x00);
}

struct AfdCase {
    std::string name;
    Bytes payload;
    uint8_t expected;
};

class SeiActiveFormat : public H264Video, public testing::WithParamInterface<AfdCase> {};

TEST_P(SeiActiveFormat, ComesFromDtg1RegisteredUserData) {
    Stream().video.activeFormat = 5;
    Analyse(Units({SeiNal(4, GetParam().payload)}));
    EXPECT_EQ(Stream().video.activeFormat, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeiActiveFormat,
    testing::Values(AfdCase{"Flagged", {0xB5, 0x00, 0x31, 'D', 'T', 'G', '1', 0x41, 0xFA}, 10},
                    AfdCase{"FlagClear", {0xB5, 0x00, 0x31, 'D', 'T', 'G', '1', 0x01, 0xFA}, 0},
                    AfdCase{"CountryExtension", {0xFF, 0x01, 0x00, 0x31, 'D', 'T', 'G', '1', 0x41, 0xF8}, 8},
                    AfdCase{"OtherIdentifier", {0xB5, 0x00, 0x31, 'G', 'A', '9', '4', 0x41, 0xFA}, 5},
                    AfdCase{"CutPayload", {0xB5, 0x00}, 5}),
    [](const testing::TestParamInfo<AfdCase>& info) { return info.param.name; });

TEST_F(H264Video, SeiHeaderRunningOffNalIsIgnored) {
    Analyse(Units({{0x06, 0xFF, 0xFF}, {0x06, 0x01}}));
    EXPECT_FALSE(State().picTimingSnapshotTaken);
}

}  // namespace
}  // namespace kelvane
