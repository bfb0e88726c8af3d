// Which Tesseract data reads a stream, and the error for missing data.
#include "cli_error.h"
#include "ocr/ocr_language.h"
#include "ocr/row_text.h"
#include "ocr/tesseract_reader.h"

#include <gtest/gtest.h>

namespace kelvane::cli {
namespace {

TEST(OcrLanguage, BothFormsOfTheCodeGiveTesseractsName) {
    const std::pair<const char*, const char*> cases[] = {
        {"eng", "eng"}, {"fre", "fra"}, {"fra", "fra"}, {"ger", "deu"},     {"DEU", "deu"},     {"dut", "nld"},
        {"cze", "ces"}, {"gre", "ell"}, {"ell", "ell"}, {"chi", "chi_sim"}, {"zho", "chi_sim"}, {"nob", "nor"},
        {"", "eng"},    {"und", "eng"}, {"qaa", "eng"}, {"mul", "eng"},     {"qtz", "eng"},     {"que", "que"},
    };
    for (auto [code, data] : cases) EXPECT_EQ(TesseractLanguage(code), data) << code;
}

TEST(OcrLanguage, MissingDataNamesTheDebianPackage) {
    EXPECT_EQ(TesseractPackage("chi_sim"), "tesseract-ocr-chi-sim");
    for (const char* languages : {"kat", "eng+kat"}) {
        try {
            TesseractReader reader(languages);
            ADD_FAILURE() << languages << " loaded";
        } catch (const CliError& error) {
            EXPECT_STREQ(error.what(),
                         "no Tesseract data for the language \"kat\"; install "
                         "the Debian package tesseract-ocr-kat");
        }
    }
}

TEST(OcrLanguage, InstalledLanguagesLoad) { EXPECT_NO_THROW(TesseractReader("eng+fra")); }

TEST(RowText, BarsAreReadAsTheLettersTheyStandFor) {
    EXPECT_EQ(RowText(" | don't think so.\n"), "I don't think so.");
    EXPECT_EQ(RowText("-|s it? A|| right."), "-Is it? All right.");
    EXPECT_EQ(RowText("Où étiez-vous ?"), "Où étiez-vous ?");
}

TEST(RowText, AnLInsideALowercaseWordIsLowercase) {
    struct Case {
        const char* read;
        const char* text;
    };
    const Case cases[] = {
        {"heLlo, I'm reaLLy tired", "hello, I'm really tired"},
        {"Il faut qu'on parLe", "Il faut qu'on parle"},
        {"éLan réeLle", "élan réelle"},
        {"Lake, LONDON, L'été, A.L.", "Lake, LONDON, L'été, A.L."},
        {"McLean and MacLeod", "McLean and MacLeod"},
        {"caLM", "caLM"},
    };
    for (const Case& c : cases) EXPECT_EQ(RowText(c.read), c.text) << c.read;
}

}  // namespace
}  // namespace kelvane::cli
