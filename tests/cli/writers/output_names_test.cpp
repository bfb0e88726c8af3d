#include "cli_error.h"
#include "writers/output_names.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvane::cli {
namespace {

TEST(OutputNamesTest, DefaultNamesAddWhatTellsStreamsApartOnlyWhenNeeded) {
    struct Case {
        const char* what;
        std::vector<NamedStream> streams;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"one stream", {{0x103, "fra", false, ""}}, {"rec.fra"}},
        {"two languages", {{0x102, "eng", false, ""}, {0x103, "fra", false, ""}}, {"rec.eng", "rec.fra"}},
        {"one language twice",
         {{0x102, "fra", false, ""}, {0x103, "fra", false, ""}},
         {"rec.fra.0x0102", "rec.fra.0x0103"}},
        {"codes in capitals", {{0x103, "FRA", false, ""}}, {"rec.fra"}},
        {"hard of hearing beside the plain one",
         {{0x102, "fra", false, ""}, {0x103, "fra", true, ""}},
         {"rec.fra", "rec.fra.sdh"}},
        {"two hard-of-hearing streams",
         {{0x102, "deu", true, ""}, {0x103, "deu", true, ""}},
         {"rec.deu.0x0102.sdh", "rec.deu.0x0103.sdh"}},
        {"no language", {{0x103, "", false, ""}}, {"rec.und"}},
        {"bytes that are no letters",
         {{0x103, "f/.", false, ""}, {0x104, "\x01\x02", false, ""}},
         {"rec.und.0x0103", "rec.und.0x0104"}},
        {"a teletext page alone", {{0x101, "fra", false, "888"}}, {"rec.fra"}},
        {"a teletext page beside a DVB stream",
         {{0x103, "fra", false, ""}, {0x101, "fra", false, "888"}},
         {"rec.fra.0x0103", "rec.fra.888"}},
        {"two teletext pages of one language",
         {{0x101, "eng", false, "888"}, {0x101, "eng", true, "889"}, {0x101, "eng", false, "890"}},
         {"rec.eng.888", "rec.eng.sdh", "rec.eng.890"}},
        {"one page number on two PIDs",
         {{0x101, "eng", false, "888"}, {0x201, "eng", false, "888"}},
         {"rec.eng.0x0101.888", "rec.eng.0x0201.888"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StreamNames("rec", c.streams, ""), c.names);
    }
}

TEST(OutputNamesTest, TemplatesFillTheirFields) {
    const std::vector<NamedStream> streams = {{0x103, "fra", true, ""}, {0x101, "eng", false, "888"}};
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"{stem}.{lang}{sdh}", {"rec.fra.sdh", "rec.eng"}},
        {"{lang}_{pid}", {"fra_0x0103", "eng_0x0101"}},
        {"{stem}-{page}{pid}", {"rec-0x0103", "rec-8880x0101"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(StreamNames("rec", streams, c.pattern), c.names);
    }
}

TEST(OutputNamesTest, TemplatesAreChecked) {
    EXPECT_EQ(NameTemplateError("{stem}.{lang}{sdh}.{pid}.{page}"), "");
    EXPECT_EQ(NameTemplateError("plain"), "");
    EXPECT_NE(NameTemplateError("{stem}.{language}"), "");
    EXPECT_NE(NameTemplateError("{stem"), "");
    EXPECT_NE(NameTemplateError("stem}"), "");
    EXPECT_NE(NameTemplateError("subs/{stem}"), "");
    EXPECT_NE(NameTemplateError("..\\{stem}"), "");
    // A template that gives two streams one name, or a stream no file name.
    EXPECT_THROW(StreamNames("rec", {{0x102, "eng", false, ""}, {0x103, "eng", false, ""}}, "{stem}.{lang}"), CliError);
    EXPECT_THROW(StreamNames("rec", {{0x101, "eng", false, ""}}, "{page}"), CliError);
    EXPECT_THROW(StreamNames("rec", {{0x101, "eng", false, ""}}, ".{page}."), CliError);
}

TEST(OutputNamesTest, FilesOfAStreamAndOfTheRecording) {
    EXPECT_EQ(RecordingStem("/videos/rec.ts"), "rec");
    EXPECT_EQ(RecordingStem("news.2024-05-01.m2ts"), "news.2024-05-01");
    EXPECT_EQ(RecordingStem("capture"), "capture");
    WriterContext context;
    context.stem = "rec";
    WriterStream& stream = context.streams.emplace_back();
    stream.name = "rec.fra";
    EXPECT_EQ(OutputFileName(stream, "srt"), "rec.fra.srt");
    EXPECT_EQ(PageImageName(stream, 7), "rec.fra/0007.png");
    EXPECT_EQ(PageImageName(stream, 12345), "rec.fra/12345.png");
    EXPECT_EQ(OutputFolderName(stream, "bdn"), "rec.fra.bdn");
    EXPECT_EQ(BdnXmlName(stream), "rec.fra.bdn/rec.fra.xml");
    EXPECT_EQ(NumberedImageName(1), "0001.png");
    EXPECT_EQ(ContactSheetFileName(context), "rec.html");
}

}  // namespace
}  // namespace kelvane::cli
