#include "writers/output_names.h"

#include <gtest/gtest.h>

namespace kelvane::cli {
namespace {

WriterStream Stream(uint16_t pid) {
    WriterStream stream;
    stream.pid = pid;
    return stream;
}

WriterStream TeletextPage(uint16_t pid, uint8_t magazine, uint8_t page) {
    WriterStream stream = Stream(pid);
    stream.teletext = true;
    stream.teletextPage = {magazine, page};
    return stream;
}

TEST(OutputNames, FileNamesSpellThePidAsMessagesDo) {
    EXPECT_EQ(OutputStem(Stream(0x1E3)), "pid_0x01E3");
    EXPECT_EQ(OutputStem(Stream(0x1FFF)), "pid_0x1FFF");
    EXPECT_EQ(PageImageName(Stream(0x1E3), 7), "pid_0x01E3_0007.png");
    EXPECT_EQ(PageImageName(Stream(0x103), 12345), "pid_0x0103_12345.png");
    EXPECT_EQ(OutputFileName(Stream(0x103), "csv"), "pid_0x0103.csv");
    EXPECT_EQ(OutputFolderName(Stream(0x103), "bdn"), "pid_0x0103_bdn");
    // Magazine 0 is magazine 8.
    EXPECT_EQ(OutputFileName(TeletextPage(0x101, 0, 0x88), "srt"), "pid_0x0101_page_888.srt");
    EXPECT_EQ(OutputStem(TeletextPage(0x101, 1, 0x5A)), "pid_0x0101_page_15A");
}

}  // namespace
}  // namespace kelvane::cli
