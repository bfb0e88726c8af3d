// Pages collected from synthetic teletext PES data: when a page ends, what
// the erase flag and repeated headers do, serial and parallel magazines,
// several pages of one PID, damaged packets and the national options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "teletext/teletext_decoder.h"
#include "teletext_units.h"

namespace kelvane::test {
namespace {

struct Row {
    int number;
    TeletextColour colour;
    std::string text;
    bool operator==(const Row&) const = default;
};

struct Page {
    int magazine;
    int page;
    int64_t pts;
    std::vector<Row> rows;
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.number << ":" << static_cast<int>(row.colour) << ":\"" << row.text << "\"";
}

class Decoder {
public:
    explicit Decoder(std::initializer_list<int> pages, CharacterGroup group = CharacterGroup::WesternEurope) {
        for (int page : pages)
            EXPECT_TRUE(
                decoder.AddPage(static_cast<uint8_t>((page / 0x100) & 7), static_cast<uint8_t>(page & 0xFF), group));
    }

    // Decodes one PES packet and returns the pages it ended.
    std::vector<Page> Feed(const PesData& pes, int64_t pts) {
        decoder.DecodePesData(pes.bytes.data(), static_cast<int32_t>(pes.bytes.size()), true, pts);
        return Taken();
    }

    std::vector<Page> Taken() {
        std::vector<Page> pages;
        while (const TeletextPage* page = decoder.TakeCompletedPage()) {
            Page out{page->magazine, page->pageNumber, page->pts, {}};
            for (int32_t i = 0; i < page->rowCount; ++i) {
                const TeletextRow& row = page->rows[i];
                out.rows.push_back({row.rowNumber, row.colour, std::string(row.text, row.textLength)});
            }
            pages.push_back(out);
        }
        return pages;
    }

    TeletextDecoder decoder;
};

constexpr TeletextColour kWhite = TeletextColour::White;

// The page header of magazine 8 page FF: ends the page before it, starts none.
Packet Filler(uint8_t magazine = 0) {
    Header header;
    header.magazine = magazine;
    header.page = 0xFF;
    header.erase = false;
    header.subtitle = false;
    return HeaderPacket(header);
}

Packet Subtitle888(bool erase = true) {
    Header header;
    header.erase = erase;
    return HeaderPacket(header);
}

TEST(TeletextDecoder, APageEndsAtTheNextHeaderOfItsMagazineWithTheTimeOfItsOwnHeader) {
    Decoder d({0x888});
    EXPECT_TRUE(d.Feed(PesData().Add(Subtitle888()).Add(RowPacket(0, 21, Boxed("Good evening"))), 1000).empty());
    EXPECT_TRUE(d.Feed(PesData().Add(RowPacket(0, 23, Boxed("and welcome"))), 2000).empty());
    const auto pages = d.Feed(PesData().Add(Filler()), 3000);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].magazine, 8);
    EXPECT_EQ(pages[0].page, 0x88);
    EXPECT_EQ(pages[0].pts, 1000);
    EXPECT_EQ(pages[0].rows, (std::vector<Row>{{21, kWhite, "Good evening"}, {23, kWhite, "and welcome"}}));
}

TEST(TeletextDecoder, TheEraseFlagClearsThePageAndWithoutItRowsStay) {
    struct Case {
        bool erase;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {true, {{23, kWhite, "New"}}},
        {false, {{21, kWhite, "Old"}, {23, kWhite, "New"}}},
    };
    for (const Case& c : cases) {
        Decoder d({0x888});
        d.Feed(PesData().Add(Subtitle888()).Add(RowPacket(0, 21, Boxed("Old"))).Add(Filler()), 1000);
        const auto pages =
            d.Feed(PesData().Add(Subtitle888(c.erase)).Add(RowPacket(0, 23, Boxed("New"))).Add(Filler()), 2000);
        ASSERT_EQ(pages.size(), 1u) << "erase " << c.erase;
        EXPECT_EQ(pages[0].rows, c.rows) << "erase " << c.erase;
    }
}

TEST(TeletextDecoder, AHeaderRepeatedWithoutRowsKeepsThePageAndAnErasingOneEmptiesIt) {
    Decoder d({0x888});
    ASSERT_EQ(d.Feed(PesData().Add(Subtitle888()).Add(RowPacket(0, 23, Boxed("Hello"))).Add(Filler()), 1000).size(),
              1u);
    // The same text again is not a new page, whether or not it was sent anew.
    EXPECT_TRUE(d.Feed(PesData().Add(Subtitle888(false)).Add(Filler()), 2000).empty());
    EXPECT_TRUE(d.Feed(PesData().Add(Subtitle888(false)).Add(Subtitle888(false)), 3000).empty());
    EXPECT_TRUE(
        d.Feed(PesData().Add(Filler()).Add(Subtitle888()).Add(RowPacket(0, 23, Boxed("Hello"))).Add(Filler()), 4000)
            .empty());
    const auto cleared = d.Feed(PesData().Add(Subtitle888()).Add(Filler()), 5000);
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0].pts, 5000);
    EXPECT_TRUE(cleared[0].rows.empty());
}

TEST(TeletextDecoder, TheSameHeaderAgainEndsThePageBefore) {
    Decoder d({0x888});
    d.Feed(PesData().Add(Subtitle888()).Add(RowPacket(0, 23, Boxed("First"))), 1000);
    const auto pages = d.Feed(PesData().Add(Subtitle888()).Add(RowPacket(0, 23, Boxed("Second"))), 2000);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].rows, (std::vector<Row>{{23, kWhite, "First"}}));
    d.decoder.FinishPages();
    const auto last = d.Taken();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].pts, 2000);
    EXPECT_EQ(last[0].rows, (std::vector<Row>{{23, kWhite, "Second"}}));
}

// Magazine 8 sends page 888; a header of magazine 1 comes between its rows.
// In parallel mode it leaves magazine 8 alone; in serial mode it ends 888,
// and the row of magazine 8 after it belongs to no page.
TEST(TeletextDecoder, SerialModeEndsPagesOnEveryMagazineAndParallelModeOnItsOwn) {
    struct Case {
        bool serial;
        size_t pagesAtOtherHeader;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {false, 0, {{21, kWhite, "Top"}, {23, kWhite, "Bottom"}}},
        {true, 1, {{21, kWhite, "Top"}}},
    };
    for (const Case& c : cases) {
        Decoder d({0x888});
        Header own;
        own.serial = c.serial;
        Header other;
        other.magazine = 1;
        other.page = 0x00;
        other.subtitle = false;
        other.serial = c.serial;
        PesData pes;
        pes.Add(HeaderPacket(own)).Add(RowPacket(0, 21, Boxed("Top"))).Add(HeaderPacket(other));
        auto pages = d.Feed(pes, 1000);
        EXPECT_EQ(pages.size(), c.pagesAtOtherHeader) << "serial " << c.serial;
        const auto later = d.Feed(PesData().Add(RowPacket(0, 23, Boxed("Bottom"))).Add(Filler()), 2000);
        pages.insert(pages.end(), later.begin(), later.end());
        ASSERT_EQ(pages.size(), 1u) << "serial " << c.serial;
        EXPECT_EQ(pages[0].rows, c.rows) << "serial " << c.serial;
    }
}

TEST(TeletextDecoder, TwoSubtitlePagesOfOnePidInTwoLanguages) {
    Decoder d({0x888, 0x777});
    Header english;
    Header french;
    french.magazine = 7;
    french.page = 0x77;
    french.c12c13c14 = 4;
    PesData pes;
    pes.Add(HeaderPacket(english))
        .Add(HeaderPacket(french))
        .Add(RowPacket(7, 22, Boxed("@ \x5Ctre")))
        .Add(RowPacket(0, 22, Boxed("#5 please")))
        .Add(Filler(7))
        .Add(Filler(0));
    const auto pages = d.Feed(pes, 1000);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].magazine, 7);
    EXPECT_EQ(pages[0].page, 0x77);
    EXPECT_EQ(pages[0].rows, (std::vector<Row>{{22, kWhite, "\u00E0 \u00EAtre"}}));
    EXPECT_EQ(pages[1].magazine, 8);
    EXPECT_EQ(pages[1].rows, (std::vector<Row>{{22, kWhite, "\u00A35 please"}}));
}

TEST(TeletextDecoder, TwoPagesOfOneMagazineEachTakeTheRowsAfterTheirHeader) {
    Decoder d({0x888, 0x889});
    Header second;
    second.page = 0x89;
    const auto pages = d.Feed(PesData()
                                  .Add(Subtitle888())
                                  .Add(RowPacket(0, 23, Boxed("Eight")))
                                  .Add(HeaderPacket(second))
                                  .Add(RowPacket(0, 23, Boxed("Nine")))
                                  .Add(Filler()),
                              1000);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].page, 0x88);
    EXPECT_EQ(pages[0].rows, (std::vector<Row>{{23, kWhite, "Eight"}}));
    EXPECT_EQ(pages[1].page, 0x89);
    EXPECT_EQ(pages[1].rows, (std::vector<Row>{{23, kWhite, "Nine"}}));
}

TEST(TeletextDecoder, CharacterSetsChosenByGroupAndC12ToC14) {
    using G = CharacterGroup;
    // The thirteen positions of the Latin national option subsets.
    const char* latin = "#$@[\\]^_`{|}~";
    // The positions where the Cyrillic options differ, and their neighbours.
    const char* cyrillic = "&@CJQVWXYZ[\\]^_`cjqvwxyz{|}~";
    // Greek: the guillemets, the first and last letters and the final sigma.
    const char* greek = "$<>@ASZ`arsz~\x7F";
    struct Case {
        G group;
        uint8_t c12c13c14;
        const char* row;
        const char* text;
    };
    const Case cases[] = {
        {G::WesternEurope, 0, latin, "\u00A3$@\u2190\u00BD\u2192\u2191#\u2015\u00BC\u2016\u00BE\u00F7"},
        {G::WesternEurope, 1, latin, "#$\u00A7\u00C4\u00D6\u00DC^_\u00B0\u00E4\u00F6\u00FC\u00DF"},
        {G::WesternEurope, 2, latin, "#\u00A4\u00C9\u00C4\u00D6\u00C5\u00DC_\u00E9\u00E4\u00F6\u00E5\u00FC"},
        {G::WesternEurope, 3, latin, "\u00A3$\u00E9\u00B0\u00E7\u2192\u2191#\u00F9\u00E0\u00F2\u00E8\u00EC"},
        {G::WesternEurope, 4, latin, "\u00E9\u00EF\u00E0\u00EB\u00EA\u00F9\u00EE#\u00E8\u00E2\u00F4\u00FB\u00E7"},
        {G::WesternEurope, 5, latin, "\u00E7$\u00A1\u00E1\u00E9\u00ED\u00F3\u00FA\u00BF\u00FC\u00F1\u00E8\u00E0"},
        {G::WesternEurope, 6, latin, "#\u016F\u010D\u0165\u017E\u00FD\u00ED\u0159\u00E9\u00E1\u011B\u00FA\u0161"},
        {G::EasternEurope, 0, latin, "#\u0144\u0105\u01B5\u015A\u0141\u0107\u00F3\u0119\u017C\u015B\u0142\u017A"},
        {G::EasternEurope, 1, latin, "#$\u00A7\u00C4\u00D6\u00DC^_\u00B0\u00E4\u00F6\u00FC\u00DF"},
        // Turkish: ₺ ğ İ Ş Ö Ç Ü Ğ ı ş ö ç ü
        {G::WesternEuropeTurkish, 6, latin, "₺ğİŞÖÇÜĞışöçü"},
        {G::WesternEuropeTurkish, 5, latin,
         "\u00E7$\u00A1\u00E1\u00E9\u00ED\u00F3\u00FA\u00BF\u00FC\u00F1\u00E8\u00E0"},
        {G::TurkishGreek, 6, latin, "₺ğİŞÖÇÜĞışöçü"},
        {G::CentralEurope, 5, latin, "#ËČĆŽĐŠëčćžđš"},
        {G::CentralEurope, 7, latin, "#¤ŢÂŞĂÎıţâşăî"},
        {G::CentralEurope, 0, latin, "\u00A3$@\u2190\u00BD\u2192\u2191#\u2015\u00BC\u2016\u00BE\u00F7"},  // undefined
        {G::Cyrillic, 1, latin, "#$\u00A7\u00C4\u00D6\u00DC^_\u00B0\u00E4\u00F6\u00FC\u00DF"},
        {G::Cyrillic, 2, latin, "#õŠÄÖŽÜÕšäöžü"},
        {G::Cyrillic, 3, latin, "#$ŠėęŽčūšąųžį"},
        {G::Cyrillic, 6, latin, "#\u016F\u010D\u0165\u017E\u00FD\u00ED\u0159\u00E9\u00E1\u011B\u00FA\u0161"},
        {G::Cyrillic, 0, cyrillic, "&ЧЦЈЌВЃЉЊЗЋЖЂШЏчцјќвѓљњзћжђш"},
        {G::Cyrillic, 4, cyrillic, "ыЮЦЙЯЖВЬЪЗШЭЩЧЫюцйяжвьъзшэщч"},
        {G::Cyrillic, 5, cyrillic, "їЮЦЙЯЖВЬІЗШЄЩЧЇюцйяжвьізшєщч"},
        {G::TurkishGreek, 7, greek, "$«»ΐΑΣΪΰαςσϊώ\u25A0"},
    };
    for (const Case& c : cases) {
        Decoder d({0x888}, c.group);
        Header header;
        header.c12c13c14 = c.c12c13c14;
        header.subtitle = false;
        const auto pages = d.Feed(PesData().Add(HeaderPacket(header)).Add(RowPacket(0, 1, c.row)).Add(Filler()), 0);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].rows, (std::vector<Row>{{1, kWhite, c.text}}))
            << "group " << static_cast<int>(c.group) << " C12-C14 " << int{c.c12c13c14};
    }
}

TEST(TeletextDecoder, LanguageChoosesTheGroupOfItsCountrysReceivers) {
    using G = CharacterGroup;
    struct Case {
        const char* language;
        G group;
    };
    const Case cases[] = {
        {"pol", G::EasternEurope}, {"POL", G::EasternEurope}, {"tur", G::WesternEuropeTurkish},
        {"hrv", G::CentralEurope}, {"scr", G::CentralEurope}, {"srp", G::CentralEurope},
        {"slv", G::CentralEurope}, {"ron", G::CentralEurope}, {"rum", G::CentralEurope},
        {"est", G::Cyrillic},      {"lav", G::Cyrillic},      {"lit", G::Cyrillic},
        {"rus", G::Cyrillic},      {"bul", G::Cyrillic},      {"ukr", G::Cyrillic},
        {"bel", G::Cyrillic},      {"mkd", G::Cyrillic},      {"mac", G::Cyrillic},
        {"ell", G::TurkishGreek},  {"gre", G::TurkishGreek},  {"deu", G::WesternEurope},
        {"eng", G::WesternEurope}, {"ces", G::WesternEurope}, {"hun", G::WesternEurope},
        {"xyz", G::WesternEurope}, {"", G::WesternEurope},    {"po", G::WesternEurope},
    };
    for (const Case& c : cases) {
        uint8_t language[3] = {};
        for (int i = 0; i < 3 && c.language[i] != '\0'; ++i) language[i] = static_cast<uint8_t>(c.language[i]);
        EXPECT_EQ(GroupOfLanguage(language), c.group) << c.language;
    }
}

TEST(TeletextDecoder, PacketsX28AndM29DesignateTheGroupOverTheLanguage) {
    using G = CharacterGroup;
    // Packets of magazine 8 designating group g, with C12 to C14 = bits.
    const auto x28 = [](int g, int bits, uint8_t pageFunction = 0) {
        return DesignationPacket(0, 28, static_cast<uint8_t>(g << 3 | bits), pageFunction);
    };
    const auto m29 = [](int g, int bits) { return DesignationPacket(0, 29, static_cast<uint8_t>(g << 3 | bits)); };
    Packet damaged = x28(4, 4);
    damaged[3] ^= 0x24;  // two bit errors in the first triplet
    Packet wrongCode = x28(4, 4);
    wrongCode[2] = kHamming84Codes[1];  // X/28/1
    const char* row = "@[\\]^";
    struct Case {
        const char* name;
        G language;
        std::vector<Packet> before;  // sent before the page's header
        std::vector<Packet> after;   // sent after it
        const char* text;
    };
    const Case cases[] = {
        {"NoPacket", G::WesternEurope, {}, {}, "\u00E0\u00EB\u00EA\u00F9\u00EE"},
        {"X28Cyrillic", G::WesternEurope, {}, {x28(4, 4)}, "ЮШЭЩЧ"},
        {"X28OverPolish", G::EasternEurope, {}, {x28(3, 4)}, "@\u2190\u00BD\u2192\u2191"},  // undefined: English
        {"M29Greek", G::WesternEurope, {m29(6, 4)}, {}, "@\u2190\u00BD\u2192\u2191"},       // undefined: English
        {"M29Cyrillic", G::TurkishGreek, {m29(4, 4)}, {}, "ЮШЭЩЧ"},
        {"X28OverM29", G::WesternEurope, {m29(4, 4)}, {x28(0, 4)}, "\u00E0\u00EB\u00EA\u00F9\u00EE"},
        {"X28Damaged", G::WesternEurope, {}, {damaged}, "\u00E0\u00EB\u00EA\u00F9\u00EE"},
        {"X28NotDesignationCode0", G::WesternEurope, {}, {wrongCode}, "\u00E0\u00EB\u00EA\u00F9\u00EE"},
        {"X28Format2", G::WesternEurope, {}, {x28(4, 4, 2)}, "\u00E0\u00EB\u00EA\u00F9\u00EE"},
        {"X28Arabic", G::Cyrillic, {}, {x28(8, 4)}, "ЮШЭЩЧ"},
        {"M29Hebrew", G::Cyrillic, {m29(10, 4)}, {}, "ЮШЭЩЧ"},
    };
    for (const Case& c : cases) {
        Decoder d({0x888}, c.language);
        Header header;
        header.c12c13c14 = 4;  // French in the Latin groups, Cyrillic option 2 in the Cyrillic one
        header.subtitle = false;
        PesData pes;
        for (const Packet& packet : c.before) pes.Add(packet);
        pes.Add(HeaderPacket(header));
        for (const Packet& packet : c.after) pes.Add(packet);
        const auto pages = d.Feed(pes.Add(RowPacket(0, 1, row)).Add(Filler()), 0);
        ASSERT_EQ(pages.size(), 1u) << c.name;
        EXPECT_EQ(pages[0].rows, (std::vector<Row>{{1, kWhite, c.text}})) << c.name;
    }
}

TEST(TeletextDecoder, ThePageHeaderIsShownUnlessSuppressedAndOutsideBoxesOfSubtitles) {
    struct Case {
        bool subtitle;
        bool suppressHeader;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {false, false, {{0, kWhite, "Service 888 12:00"}, {1, kWhite, "Text"}}},
        {false, true, {{1, kWhite, "Text"}}},
        {true, false, {}},  // the header has no box
    };
    for (const Case& c : cases) {
        Decoder d({0x888});
        Header header;
        header.subtitle = c.subtitle;
        header.suppressHeader = c.suppressHeader;
        header.text = "Service 888 12:00";
        const auto pages = d.Feed(PesData().Add(HeaderPacket(header)).Add(RowPacket(0, 1, "Text")).Add(Filler()), 0);
        if (c.rows.empty()) {
            EXPECT_TRUE(pages.empty());
            continue;
        }
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].rows, c.rows) << c.subtitle << c.suppressHeader;
    }
}

TEST(TeletextDecoder, TheRowBelowADoubleHeightRowIsNotShown) {
    Decoder d({0x888});
    const auto pages = d.Feed(PesData()
                                  .Add(Subtitle888())
                                  .Add(RowPacket(0, 20, Boxed("Tall")))
                                  .Add(RowPacket(0, 21, Boxed("Hidden")))
                                  .Add(RowPacket(0, 22, "\x0B\x0BShown"))
                                  .Add(Filler()),
                              0);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].rows, (std::vector<Row>{{20, kWhite, "Tall"}, {22, kWhite, "Shown"}}));
}

TEST(TeletextDecoder, DamagedPacketsAreCorrectedOrDropped) {
    struct Case {
        const char* name;
        int packet;    // 0 the header, 1 the row
        int byte;      // of the packet
        uint8_t flip;  // bits to flip
        std::vector<Row> rows;
    };
    const std::vector<Row> whole{{23, TeletextColour::Green, "Hello"}};
    const Case cases[] = {
        {"one bit of the header's address", 0, 0, 0x04, whole},
        {"one bit of the page number", 0, 2, 0x80, whole},
        {"one bit of a control byte", 0, 9, 0x01, whole},
        {"one bit of the row's address", 1, 1, 0x10, whole},
        {"a character's parity", 1, 6, 0x01, {{23, TeletextColour::Green, "H llo"}}},
        {"two bits of the row's address", 1, 0, 0x03, {}},
        {"two bits of the header's page number", 0, 3, 0x11, {}},
    };
    for (const Case& c : cases) {
        Decoder d({0x888});
        Packet packets[2] = {Subtitle888(), RowPacket(0, 23, "\x0B\x0B\x02Hello")};
        packets[c.packet][c.byte] ^= c.flip;
        const auto pages = d.Feed(PesData().Add(packets[0]).Add(packets[1]).Add(Filler()), 0);
        if (c.rows.empty()) {
            EXPECT_TRUE(pages.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(pages.size(), 1u) << c.name;
        EXPECT_EQ(pages[0].rows, c.rows) << c.name;
    }
}

TEST(TeletextDecoder, OnlyWholeTeletextDataUnitsAreDecoded) {
    const Packet row = RowPacket(0, 23, Boxed("Row"));
    struct Case {
        const char* name;
        // Of the PES data of header and row; the row's data unit starts at byte 47.
        std::vector<uint8_t> (*damage)(std::vector<uint8_t>);
        bool rowShown;
    };
    const Case cases[] = {
        {"whole", [](std::vector<uint8_t> b) { return b; }, true},
        {"non-subtitle teletext unit",
         [](std::vector<uint8_t> b) {
             b[47] = 0x02;
             return b;
         },
         true},
        {"row unit cut short",
         [](std::vector<uint8_t> b) {
             b.pop_back();
             return b;
         },
         false},
        {"row unit of another data_unit_id",
         [](std::vector<uint8_t> b) {
             b[47] = 0xC0;
             return b;
         },
         false},
        {"row unit of another length",
         [](std::vector<uint8_t> b) {
             b[48] = 0x2B;
             return b;
         },
         false},
        {"row unit with a wrong framing code",
         [](std::vector<uint8_t> b) {
             b[50] = 0x27;
             return b;
         },
         false},
        {"not EBU data",
         [](std::vector<uint8_t> b) {
             b[0] = 0x20;
             return b;
         },
         false},
    };
    for (const Case& c : cases) {
        Decoder d({0x888});
        PesData pes;
        pes.Add(Subtitle888()).Add(row);
        PesData data;
        data.bytes = c.damage(pes.bytes);
        d.Feed(data, 0);
        const auto pages = d.Feed(PesData().Add(Filler()), 1000);
        if (!c.rowShown) {
            EXPECT_TRUE(pages.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(pages.size(), 1u) << c.name;
        EXPECT_EQ(pages[0].rows, (std::vector<Row>{{23, kWhite, "Row"}})) << c.name;
    }
}

TEST(TeletextDecoder, StuffingUnitsAreSkippedByTheirLength) {
    Decoder d({0x888});
    PesData pes;
    pes.Add(Subtitle888());
    pes.bytes.insert(pes.bytes.end(), {0xFF, 0x03, 0xE4, 0x2C, 0x03});
    pes.Add(RowPacket(0, 23, Boxed("After stuffing"))).Add(Filler());
    const auto pages = d.Feed(pes, 0);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].rows, (std::vector<Row>{{23, kWhite, "After stuffing"}}));
}

TEST(TeletextDecoder, ResetForgetsCollectedAndShownPages) {
    Decoder d({0x888});
    const PesData page = PesData().Add(Subtitle888()).Add(RowPacket(0, 23, Boxed("Again"))).Add(Filler());
    ASSERT_EQ(d.Feed(page, 0).size(), 1u);
    d.Feed(PesData().Add(Subtitle888(false)).Add(RowPacket(0, 22, Boxed("Pending"))), 1000);
    d.decoder.Reset();
    d.decoder.FinishPages();
    EXPECT_TRUE(d.Taken().empty());
    const auto again = d.Feed(page, 0);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].rows, (std::vector<Row>{{23, kWhite, "Again"}}));
}

TEST(TeletextDecoder, RegistersAtMostItsPageSlots) {
    TeletextDecoder decoder;
    for (int i = 0; i < kMaxTeletextPages; ++i) EXPECT_TRUE(decoder.AddPage(1, static_cast<uint8_t>(i), {}));
    EXPECT_TRUE(decoder.AddPage(1, 0, {}));  // registered before
    EXPECT_FALSE(decoder.AddPage(1, 0x99, {}));
}

}  // namespace
}  // namespace kelvane::test
