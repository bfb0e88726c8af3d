#include "ocr/ocr_language.h"

#include "extraction/language_codes.h"

namespace kelvane::cli {

namespace {

struct DataName {
    const char* code;
    const char* data;
};

// Where Tesseract's data name is not the terminology code.
constexpr DataName kDataNames[] = {
    {"zho", "chi_sim"},
    {"nob", "nor"},
    {"nno", "nor"},
    {"tgl", "fil"},
};

bool WithoutLanguage(const std::string& code) {
    if (code.empty() || code == "und" || code == "mul" || code == "zxx" || code == "mis") return true;
    return code.size() == 3 && code[0] == 'q' && code[1] >= 'a' && code[1] <= 't';
}

}  // namespace

std::string TesseractLanguage(const std::string& iso639) {
    std::string code = TerminologyLanguageCode(iso639);
    if (WithoutLanguage(code)) return "eng";
    for (const DataName& name : kDataNames)
        if (code == name.code) return name.data;
    return code;
}

}  // namespace kelvane::cli
