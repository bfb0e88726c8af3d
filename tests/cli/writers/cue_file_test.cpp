// The cue file written as cues end: the same bytes as the whole document,
// no file under its name before Close, and memory that does not grow with
// the number of cues.
#include "allocation_meter.h"
#include "temp_directory.h"
#include "writers/cue_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kelvane::cli {
namespace {

using testing::TempDirectory;

TextCue Cue(int64_t start, int64_t end, std::vector<std::string> lines, double top = 0.85) {
    TextCue cue;
    cue.startMs = start;
    cue.endMs = end;
    for (std::string& line : lines) cue.lines.push_back({std::move(line), ""});
    cue.placement.top = top;
    cue.placement.bottom = top + 0.1;
    return cue;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A page that ended with a cue of blank lines and a cue at the top, as a
// teletext page's cues end one after the other.
TEST(CueFile, WritesTheDocumentsBytesCueByCue) {
    const std::vector<TextCue> cues = {
        Cue(500, 2100, {"- Où étiez-vous ?", "  ", "- Ici & <là>."}),
        Cue(2100, 2300, {" ", ""}),
        Cue(2300, 4000, {"Breaking news"}, 0.05),
        Cue(4000, 4000, {"Same start and end"}),
    };
    for (const char* format : {"srt", "vtt"}) {
        SCOPED_TRACE(format);
        TempDirectory dir;
        const std::string path = dir / (std::string("cues.") + format);
        CueFile file(path, false, format);
        for (const TextCue& cue : cues) file.Add(cue);
        EXPECT_FALSE(std::filesystem::exists(path));
        file.Close();
        EXPECT_EQ(FileText(path), MakeCueWriter(format)->Document(cues));
    }
}

TEST(CueFile, AFileWithoutCuesHoldsItsHeaderOnly) {
    for (const char* format : {"srt", "vtt"}) {
        SCOPED_TRACE(format);
        TempDirectory dir;
        const std::string path = dir / (std::string("cues.") + format);
        CueFile file(path, false, format);
        file.Close();
        EXPECT_EQ(FileText(path), MakeCueWriter(format)->Document({}));
    }
}

TEST(CueFile, AFileNotClosedLeavesNothing) {
    TempDirectory dir;
    {
        CueFile file(dir / "cues.srt", false, "srt");
        file.Add(Cue(0, 1000, {"Never finished"}));
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// The peak bytes held while writing many cues are those of a few: a cue
// is written and let go as it comes.
size_t PeakBytesWriting(int count, const char* format) {
    TempDirectory dir;
    const TextCue cue = Cue(0, 0, {"A line of a long run of subtitles", "and its second line"});
    const testing::AllocationPeak peak;
    CueFile file(dir / (std::string("many.") + format), false, format);
    TextCue next = cue;
    for (int i = 0; i < count; ++i) {
        next.startMs = i * 1000;
        next.endMs = i * 1000 + 900;
        file.Add(next);
    }
    file.Close();
    return peak.Bytes();
}

TEST(CueFile, MemoryDoesNotGrowWithTheNumberOfCues) {
    for (const char* format : {"srt", "vtt"}) {
        SCOPED_TRACE(format);
        const size_t few = PeakBytesWriting(100, format);
        const size_t many = PeakBytesWriting(20000, format);
        // 20,000 cues of this size make a file of more than 1 MB; a longer
        // cue number may take a few bytes more.
        EXPECT_LE(many, few + 256);
        EXPECT_LT(many, size_t(16) * 1024);
    }
}

}  // namespace
}  // namespace kelvane::cli
