#include "info/info_report.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kelvane::cli {
namespace {

template <size_t N>
std::array<uint8_t, 100> Field(const char (&bytes)[N]) {
    std::array<uint8_t, 100> field{};
    std::memcpy(field.data(), bytes, N - 1);
    return field;
}

// A program with teletext and an unnamed private stream, a second program
// without a service, and a service without a program.
Catalogue MixedCatalogue() {
    StreamRecord teletext;
    teletext.pid = 0x200;
    teletext.streamType = 6;
    std::memcpy(teletext.details.language, "deu", 3);
    teletext.details.teletextCount = 2;
    teletext.teletext.push_back({{'d', 'e', 'u', 0}, 0x02, 1, 0x50});
    teletext.teletext.push_back({{'d', 'e', 'u', 0}, 0x01, 0, 0x00});
    StreamRecord data;
    data.pid = 0x201;
    data.streamType = 6;
    StreamRecord other;
    other.pid = 0x300;
    other.streamType = 0x86;

    Catalogue catalogue;
    catalogue.scanResult = E_SCAN_INCOMPLETE;
    catalogue.programs.push_back({0x2A, 0x100, {teletext, data}});
    catalogue.programs.push_back({7, 0, {other}});
    ServiceRecord named{0x2A,
                        Field("\x05"
                              "Anbieter"),
                        Field("\x05"
                              "T\xFC"
                              "rk \x86"
                              "TV\x87")};
    ServiceRecord alone{9, {}, Field("Radio")};
    catalogue.services = {named, alone};
    catalogue.psiPids = {{0x00, 0}, {0x11, 2}, {0x100, 1}};
    return catalogue;
}

TEST(InfoReportTest, TextListsProgramsStreamsEntriesAndServices) {
    EXPECT_EQ(InfoText(MixedCatalogue()),
              "Program 42, PMT PID 0x0100, service 42 \"T\xC3\xBCrk TV\" from \"Anbieter\"\n"
              "  PID 0x0200  teletext [deu]\n"
              "      teletext deu, type 0x02 (Teletext subtitle page), page 150\n"
              "      teletext deu, type 0x01 (initial Teletext page), page 800\n"
              "  PID 0x0201  private data\n"
              "Program 7, PMT PID 0x0000\n"
              "  PID 0x0300  stream type 0x86\n"
              "Without a program: service 9 \"Radio\"\n");
    EXPECT_EQ(InfoText(Catalogue{}), "No programs found.\n");
}

TEST(InfoReportTest, JsonCarriesRawAndReadableValues) {
    nlohmann::json json = InfoJson(MixedCatalogue());
    EXPECT_EQ(json["scan_result"], "E_SCAN_INCOMPLETE");
    EXPECT_EQ(json["scan_complete"], false);
    const nlohmann::json& program = json["programs"][0];
    EXPECT_EQ(program["program_number"], 42);
    EXPECT_EQ(program["service_name"], "T\xC3\xBCrk TV");
    EXPECT_TRUE(json["programs"][1]["service_name"].is_null());
    const nlohmann::json& teletext = program["streams"][0]["teletext"][0];
    EXPECT_EQ(teletext, nlohmann::json({{"language", "deu"},
                                        {"teletext_type", 2},
                                        {"meaning", "Teletext subtitle page"},
                                        {"magazine_number", 1},
                                        {"page_number", 0x50},
                                        {"page", "150"}}));
    EXPECT_EQ(program["streams"][1]["type"], "private data");
    EXPECT_TRUE(program["streams"][1]["language"].is_null());
    EXPECT_FALSE(program["streams"][1].contains("video"));
    EXPECT_EQ(json["services"][0]["service_name_bytes"], "0554fc726b2086545687");
    EXPECT_EQ(json["services"][1]["provider_name"], "");
    EXPECT_EQ(json["psi_pids"], nlohmann::json::parse(R"([{"pid": 0, "sections_bad_crc": 0},
        {"pid": 17, "sections_bad_crc": 2}, {"pid": 256, "sections_bad_crc": 1}])"));
}

// The library gives twice the signalled rate for LATM; the JSON says so
// beside the signalled rate, and only there.
TEST(InfoReportTest, JsonExplainsTheLatmSampleRate) {
    StreamRecord latm;
    latm.pid = 0x1E2;
    latm.streamType = 0x11;
    latm.audio = AudioInfo{1, 0, 0, 96000, 0};
    StreamRecord mpeg;
    mpeg.pid = 0x1E3;
    mpeg.streamType = 0x03;
    mpeg.audio = AudioInfo{2, 2, 3, 48000, 1536};
    Catalogue catalogue;
    catalogue.programs.push_back({1, 0x100, {latm, mpeg}});

    nlohmann::json json = InfoJson(catalogue);
    const nlohmann::json& streams = json["programs"][0]["streams"];
    const nlohmann::json& latmAudio = streams[0]["audio"];
    EXPECT_EQ(latmAudio["sample_rate"], 96000);
    EXPECT_EQ(latmAudio["sampling_rate_hz"], 48000);
    EXPECT_NE(latmAudio["sample_rate_note"].get<std::string>().find(
                  "library's convention for LATM: twice the sampling frequency"),
              std::string::npos);
    EXPECT_EQ(streams[1]["audio"]["sampling_rate_hz"], 48000);
    EXPECT_FALSE(streams[1]["audio"].contains("sample_rate_note"));
}

TEST(InfoReportTest, ResultNames) {
    EXPECT_EQ(ResultName(S_OK), "S_OK");
    EXPECT_EQ(ResultName(E_NO_PACKET_SYNC), "E_NO_PACKET_SYNC");
    EXPECT_EQ(ResultName(E_TIME_BUDGET_EXCEEDED), "E_TIME_BUDGET_EXCEEDED");
    EXPECT_EQ(ResultName(static_cast<HRESULT>(0x8007000E)), "E_OUTOFMEMORY");
    EXPECT_EQ(ResultName(static_cast<HRESULT>(0x80070002)), "0x80070002");
}

}  // namespace
}  // namespace kelvane::cli
