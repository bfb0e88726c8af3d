// ISO 639-2 language codes as descriptors and users give them. Twenty
// languages have two codes, a bibliographic (/B) and a terminology (/T)
// one: fre and fra, ger and deu, ... Broadcasters use both.
#pragma once

#include <string>

namespace kelvane::cli {

// The code in lower case, a /B code replaced by its /T code: "FRE", "fre"
// and "fra" give "fra". Other codes come back lower-cased only.
std::string TerminologyLanguageCode(const std::string& code);

// Whether two codes name the same language (case and /B or /T aside).
bool SameLanguage(const std::string& a, const std::string& b);

}  // namespace kelvane::cli
