// Which teletext subtitle pages `kelvane extract` takes: by number, by
// language, and what it says when nothing is left.
#include "cli_error.h"
#include "extraction/teletext_selection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kelvane::cli {
namespace {

// A filter of one language, none for "".
StreamFilter Languages(const std::string& language) {
    return language.empty() ? StreamFilter{} : StreamFilter{{language}, std::nullopt, false};
}

TeletextEntry Entry(const char* language, uint16_t type, uint8_t magazine, uint8_t page) {
    TeletextEntry entry{};
    std::memcpy(entry.language, language, std::strlen(language));
    entry.teletextType = type;
    entry.magazineNumber = magazine;
    entry.pageNumber = page;
    return entry;
}

StreamRecord Teletext(uint16_t pid, const std::vector<TeletextEntry>& entries) {
    StreamRecord stream;
    stream.pid = pid;
    stream.streamType = 0x06;
    stream.teletext = entries;
    stream.details.teletextCount = static_cast<int32_t>(entries.size());
    return stream;
}

// PID 0x101: the initial page 100, subtitles 888 English and 889 French
// for the hard of hearing (listed twice); PID 0x102: 777 German.
Catalogue TwoTeletextStreams() {
    Catalogue catalogue;
    catalogue.programs.push_back({1,
                                  0x1000,
                                  {Teletext(0x101, {Entry("eng", 1, 1, 0x00), Entry("eng", 2, 0, 0x88),
                                                    Entry("fre", 5, 0, 0x89), Entry("fre", 5, 0, 0x89)}),
                                   Teletext(0x102, {Entry("ger", 2, 7, 0x77)})}});
    return catalogue;
}

std::vector<std::string> Pages(const std::vector<SelectedTeletextPage>& pages) {
    std::vector<std::string> out;
    for (const SelectedTeletextPage& page : pages)
        out.push_back(std::to_string(page.pid) + ":" + TeletextPageText(page.number) + ":" + page.language);
    return out;
}

TEST(TeletextSelection, PagesByNumberAndLanguage) {
    struct Case {
        const char* page;  // "" for all
        const char* language;
        std::vector<std::string> pages;
    };
    const Case cases[] = {
        {"", "", {"257:888:eng", "257:889:fre", "258:777:ger"}},
        {"889", "", {"257:889:fre"}},
        {"", "fra", {"257:889:fre"}},  // either ISO 639-2 form
        {"", "DEU", {"258:777:ger"}},
        {"88a", "", {"257:88A:eng", "258:88A:ger"}},  // listed by no descriptor: on every teletext PID
    };
    for (const Case& c : cases) {
        std::optional<TeletextPageNumber> page;
        if (*c.page) page = ParseTeletextPage(c.page);
        EXPECT_EQ(Pages(SelectTeletextPages(TwoTeletextStreams(), page, Languages(c.language))), c.pages)
            << c.page << " " << c.language;
    }
}

// PIDs asked for, the hard-of-hearing pages left out, several languages.
TEST(TeletextSelection, PidsAndFiltersNarrowThePages) {
    const struct {
        const char* name;
        std::vector<uint16_t> pids;
        const char* page;
        StreamFilter filter;
        std::vector<std::string> pages;
    } cases[] = {
        {"one PID", {0x102}, "", {}, {"258:777:ger"}},
        {"a page on one PID", {0x102}, "888", {}, {"258:888:ger"}},
        {"no SDH", {}, "", {{}, std::nullopt, true}, {"257:888:eng", "258:777:ger"}},
        {"no SDH on one PID", {0x101}, "", {{}, std::nullopt, true}, {"257:888:eng"}},
        {"two languages", {}, "", {{"fra", "deu"}, std::nullopt, false}, {"257:889:fre", "258:777:ger"}},
        {"the program", {}, "", {{}, uint16_t{1}, false}, {"257:888:eng", "257:889:fre", "258:777:ger"}},
    };
    for (const auto& c : cases) {
        std::optional<TeletextPageNumber> page;
        if (*c.page) page = ParseTeletextPage(c.page);
        EXPECT_EQ(Pages(SelectTeletextPages(TwoTeletextStreams(), page, c.filter, c.pids)), c.pages) << c.name;
    }
    EXPECT_THROW(SelectTeletextPages(TwoTeletextStreams(), std::nullopt, {{}, uint16_t{2}, false}), NothingSelected);
    EXPECT_THROW(SelectTeletextPages(TwoTeletextStreams(), std::nullopt, {{"fra"}, std::nullopt, true}),
                 NothingSelected);
}

TEST(TeletextSelection, NothingLeftIsAnError) {
    try {
        SelectTeletextPages(TwoTeletextStreams(), std::nullopt, Languages("ita"));
        FAIL() << "no Italian page";
    } catch (const CliError& error) {
        EXPECT_NE(std::string(error.what())
                      .find("page 888 eng on PID 0x0101, page 889 fre on PID 0x0101, "
                            "page 777 ger on PID 0x0102"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_THROW(SelectTeletextPages(Catalogue{}, std::nullopt, Languages("")), CliError);
    EXPECT_THROW(SelectTeletextPages(Catalogue{}, ParseTeletextPage("888"), Languages("")), CliError);
}

TEST(TeletextSelection, PageNumbers) {
    EXPECT_EQ(ParseTeletextPage("888").magazine, 0);  // magazine 8 is coded 0
    EXPECT_EQ(ParseTeletextPage("888").page, 0x88);
    EXPECT_EQ(ParseTeletextPage("1fF").magazine, 1);
    EXPECT_EQ(ParseTeletextPage("1fF").page, 0xFF);
    for (const char* bad : {"", "88", "8888", "988", "088", "8g8", "0x8"})
        EXPECT_THROW(ParseTeletextPage(bad), CliError) << bad;
}

}  // namespace
}  // namespace kelvane::cli
