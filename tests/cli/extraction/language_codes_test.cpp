#include "extraction/language_codes.h"

#include <gtest/gtest.h>

namespace kelvane::cli {
namespace {

TEST(LanguageCodesTest, BibliographicCodesBecomeTerminologyCodesInLowerCase) {
    const struct {
        const char* code;
        const char* terminology;
    } cases[] = {
        {"fre", "fra"}, {"FRE", "fra"}, {"Fra", "fra"}, {"ger", "deu"},   {"deu", "deu"}, {"dut", "nld"},
        {"CZE", "ces"}, {"alb", "sqi"}, {"wel", "cym"}, {"tib", "bod"},   {"eng", "eng"}, {"ENG", "eng"},
        {"qaa", "qaa"}, {"", ""},       {"fr", "fr"},   {"fren", "fren"},
    };
    for (const auto& c : cases) EXPECT_EQ(TerminologyLanguageCode(c.code), c.terminology) << c.code;
}

TEST(LanguageCodesTest, SameLanguageIgnoresCaseAndTheTwoForms) {
    EXPECT_TRUE(SameLanguage("GER", "deu"));
    EXPECT_TRUE(SameLanguage("fre", "FRE"));
    EXPECT_TRUE(SameLanguage("chi", "zho"));
    EXPECT_FALSE(SameLanguage("ger", "fre"));
    EXPECT_FALSE(SameLanguage("", "eng"));
}

}  // namespace
}  // namespace kelvane::cli
