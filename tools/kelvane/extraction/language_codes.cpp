/*
 * Brings language codes to one form so that they can be compared: a code is lower-cased, looked up
 * among the /B codes of a fixed table and swapped for the /T code beside it. SameLanguage puts
 * both its arguments through that path, so neither side needs preparing.
 */
#include "extraction/language_codes.h"

namespace kelvane::cli {

namespace {

struct CodePair {
    const char* bibliographic;
    const char* terminology;
};

// Every ISO 639-2 language whose /B code differs from its /T code.
constexpr CodePair kCodePairs[] = {
    {"alb", "sqi"}, {"arm", "hye"}, {"baq", "eus"}, {"bur", "mya"}, {"chi", "zho"}, {"cze", "ces"}, {"dut", "nld"},
    {"fre", "fra"}, {"geo", "kat"}, {"ger", "deu"}, {"gre", "ell"}, {"ice", "isl"}, {"mac", "mkd"}, {"mao", "mri"},
    {"may", "msa"}, {"per", "fas"}, {"rum", "ron"}, {"slo", "slk"}, {"tib", "bod"}, {"wel", "cym"},
};

std::string LowerCase(std::string text) {
    // Only A to Z change, whatever the C locale; other bytes pass through.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

std::string TerminologyLanguageCode(const std::string& code) {
    std::string lower = LowerCase(code);
    for (const CodePair& pair : kCodePairs)
        if (lower == pair.bibliographic) return pair.terminology;
    return lower;
}

bool SameLanguage(const std::string& a, const std::string& b) {
    return TerminologyLanguageCode(a) == TerminologyLanguageCode(b);
}

}  // namespace kelvane::cli
