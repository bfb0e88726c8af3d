#include "ocr/row_text.h"

namespace kelvane::cli {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

enum class LetterCase { None, Lower, Upper };

// The case of the UTF-8 character at `at` (Latin, Greek and Cyrillic
// letters; anything else has none), and its length in bytes.
LetterCase CaseAt(const std::string& text, size_t at, size_t* length) {
    unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (at + size > text.size()) size = text.size() - at;
    *length = size;
    if (size == 1) {
        if (lead >= 'a' && lead <= 'z') return LetterCase::Lower;
        if (lead >= 'A' && lead <= 'Z') return LetterCase::Upper;
        return LetterCase::None;
    }
    if (size != 2) return LetterCase::None;
    char32_t c = (char32_t(lead & 0x1F) << 6) | (static_cast<unsigned char>(text[at + 1]) & 0x3F);
    if (c >= 0xDF && c <= 0xFF && c != 0xF7) return LetterCase::Lower;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return LetterCase::Upper;
    if (c >= 0x100 && c <= 0x17F) return c % 2 == 0 ? LetterCase::Upper : LetterCase::Lower;  // pairs, upper first
    if (c >= 0x3B1 && c <= 0x3C9) return LetterCase::Lower;
    if (c >= 0x391 && c <= 0x3A9) return LetterCase::Upper;
    if (c >= 0x430 && c <= 0x45F) return LetterCase::Lower;
    if (c >= 0x400 && c <= 0x42F) return LetterCase::Upper;
    return LetterCase::None;
}

bool StartsWith(const std::string& text, size_t at, const std::string& prefix) {
    return text.compare(at, prefix.size(), prefix) == 0;
}

// An 'L' right after a lowercase letter and before a lowercase letter or the
// end of the word is a lowercase 'l' (Tesseract reads the tall plain stroke
// either way): "heLlo", "reaL". Words of the Gaelic "Mc" and "Mac" names
// ("McLean", "MacLeod") keep it.
void LowercaseEllsInWords(std::string& text) {
    size_t wordStart = 0;
    LetterCase before = LetterCase::None;
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        LetterCase here = CaseAt(text, i, &length);
        if (IsSpace(text[i])) wordStart = i + 1;
        if (text[i] == 'L' && before == LetterCase::Lower) {
            size_t next = 0;
            LetterCase after = i + 1 < text.size() ? CaseAt(text, i + 1, &next) : LetterCase::None;
            bool gaelic = StartsWith(text, wordStart, "Mc") || StartsWith(text, wordStart, "Mac");
            if ((after != LetterCase::Upper || text[i + 1] == 'L') && !gaelic) {
                text[i] = 'l';
                here = LetterCase::Lower;
            }
        }
        before = here;
        i += length;
    }
}

}  // namespace

std::string RowText(const std::string& recognised) {
    size_t first = 0;
    while (first < recognised.size() && IsSpace(recognised[first])) ++first;
    size_t last = recognised.size();
    while (last > first && IsSpace(recognised[last - 1])) --last;
    std::string text = recognised.substr(first, last - first);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '|') continue;
        bool wordStart = i == 0 || IsSpace(text[i - 1]) || text[i - 1] == '-';
        text[i] = wordStart ? 'I' : 'l';
    }
    LowercaseEllsInWords(text);
    return text;
}

}  // namespace kelvane::cli
