/*
 * Checks how numeric codes from a stream's descriptors become readable text. Each test runs a
 * table of codes against the exact wording expected, including codes without a meaning and bytes
 * that cannot be printed. The last one chains two calls, as a stream is first classified and the
 * result then named.
 */
#include "info/descriptor_text.h"
#include "input/stream_kind.h"

#include <gtest/gtest.h>

namespace kelvane::cli {
namespace {

// Types without a known meaning give "reserved", whether they are zero or follow directly on a
// known one, as 0x17 does on 0x16.
TEST(DescriptorTextTest, SubtitlingTypeMeanings) {
    const struct {
        uint16_t type;
        const char* meaning;
    } cases[] = {
        {0x01, "EBU Teletext subtitles"},
        {0x10, "DVB subtitles (normal), no monitor aspect ratio criticality"},
        {0x12, "DVB subtitles (normal), for display on a 16:9 aspect ratio monitor"},
        {0x16, "DVB subtitles (normal), for display on an ultra high definition monitor"},
        {0x20, "DVB subtitles for the hard of hearing, no monitor aspect ratio criticality"},
        {0x24, "DVB subtitles for the hard of hearing, for display on a high definition monitor"},
        {0x17, "reserved"},
        {0x00, "reserved"},
    };
    for (const auto& c : cases) EXPECT_EQ(SubtitlingTypeMeaning(c.type), c.meaning) << c.type;
}

// Magazine 0 is written as 8, so {0, 0x00} is "800". The page byte is shown as two hexadecimal
// digits, which is why 0x9A keeps its letter.
TEST(DescriptorTextTest, TeletextPagesAndTypes) {
    const struct {
        uint8_t magazine;
        uint8_t page;
        const char* text;
    } pages[] = {
        {1, 0x88, "188"},
        {0, 0x00, "800"},
        {7, 0x9A, "79A"},
        {2, 0x05, "205"},
    };
    for (const auto& c : pages) EXPECT_EQ(TeletextPage(c.magazine, c.page), c.text);
    EXPECT_EQ(TeletextTypeMeaning(0x02), "Teletext subtitle page");
    EXPECT_EQ(TeletextTypeMeaning(0x05), "Teletext subtitle page for hearing impaired people");
    EXPECT_EQ(TeletextTypeMeaning(0x1F), "reserved");
}

TEST(DescriptorTextTest, LanguageCodes) {
    const uint8_t english[4] = {'e', 'n', 'g', 0};
    const uint8_t none[4] = {0, 0, 0, 0};
    // A backslash is escaped as well as the byte 0xE9. Otherwise a code holding a literal
    // backslash could look like an escaped byte.
    const uint8_t odd[4] = {'d', 0xE9, '\\', 0};
    EXPECT_EQ(LanguageText(english), "eng");
    EXPECT_EQ(LanguageText(none), "");
    EXPECT_EQ(LanguageText(odd), "d\\xE9\\x5C");
}

// Type 0x06 alone says only "private data"; the second and third numbers, when not zero, make it
// subtitles or teletext.
TEST(StreamKindTest, ReadableTypeNames) {
    const struct {
        int32_t type;
        int32_t subtitling;
        int32_t teletext;
        const char* name;
    } cases[] = {
        {0x1B, 0, 0, "H.264 video"},      {0x02, 0, 0, "MPEG-2 video"},     {0x01, 0, 0, "MPEG-1 video"},
        {0x03, 0, 0, "MPEG-1 audio"},     {0x04, 0, 0, "MPEG-2 audio"},     {0x81, 0, 0, "AC-3 audio"},
        {0x11, 0, 0, "AAC (LATM) audio"}, {0x06, 2, 0, "DVB subtitles"},    {0x06, 0, 1, "teletext"},
        {0x06, 0, 0, "private data"},     {0x86, 0, 0, "stream type 0x86"},
    };
    // The type is passed again for the name because an unknown kind is described by its number, as
    // in "stream type 0x86".
    for (const auto& c : cases)
        EXPECT_EQ(StreamKindName(ClassifyStream(c.type, c.subtitling, c.teletext), c.type), c.name);
}

}  // namespace
}  // namespace kelvane::cli
