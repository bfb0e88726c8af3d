// kelvane extract on a recording that lost packets of its subtitle PID: a
// reception line per stream that lost data, and the counts in its index.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

#include "program_runner.h"
#include "temp_directory.h"

namespace kelvane::cli::testing {
namespace {

using nlohmann::json;

constexpr uint16_t kPid = 0x103;

// Copies the 188-byte packets of from, without every dropEvery-th packet of
// kPid (none when 0), never two in a row nor the last; the count dropped.
int CopyDropping(const std::string& from, const std::string& to, int dropEvery) {
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<size_t> ours;
    for (size_t at = 0; at + 188 <= bytes.size(); at += 188) {
        if (((uint8_t(bytes[at + 1]) & 0x1F) << 8 | uint8_t(bytes[at + 2])) == kPid) ours.push_back(at);
    }
    std::ofstream out(to, std::ios::binary);
    int dropped = 0;
    size_t next = 0;
    for (size_t at = 0; at + 188 <= bytes.size(); at += 188) {
        const bool isOurs = next < ours.size() && ours[next] == at;
        const bool drop = isOurs && dropEvery > 0 && next % dropEvery == 1 && next + 1 < ours.size();
        if (isOurs) ++next;
        if (drop) {
            ++dropped;
            continue;
        }
        out.write(bytes.data() + at, 188);
    }
    return dropped;
}

TEST(ReceptionProgramTest, LossesAreSummedUpAndIndexed) {
    for (int dropEvery : {0, 9}) {
        SCOPED_TRACE(dropEvery);
        TempDirectory dir;
        const std::string copy = dir / "copy.ts";
        const int dropped = CopyDropping(Fixture("h264_mp2_ac3_dvbsub.ts"), copy, dropEvery);
        ProgramRun run = RunKelvane({"extract", copy, "-p", "0x103", "-o", dir / "out"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::ifstream indexFile(dir / "out/copy.json");
        const json reception = json::parse(indexFile)["streams"][0]["reception"];
        ASSERT_TRUE(reception.is_object());
        EXPECT_GT(reception["packets"].get<int>(), 0);
        EXPECT_EQ(reception["continuity_errors"].get<int>(), dropped);
        const std::string line =
            "kelvane: PID 0x0103: reception: " + std::to_string(dropped) + " continuity errors in ";
        if (dropped == 0) {
            EXPECT_EQ(reception["pes_damaged"].get<int>(), 0);
            EXPECT_EQ(reception["segments_dropped"].get<int>(), 0);
            EXPECT_EQ(run.err.find("reception"), std::string::npos) << run.err;
        } else {
            EXPECT_GT(reception["pes_damaged"].get<int>(), 0);
            EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
        }
    }
}

}  // namespace
}  // namespace kelvane::cli::testing
