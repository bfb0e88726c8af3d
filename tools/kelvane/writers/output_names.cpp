#include "writers/output_names.h"

#include "cli_error.h"
#include "text/hex_text.h"

#include <cstdio>
#include <filesystem>
#include <map>

namespace kelvane::cli {

namespace {

const char* const kFields[] = {"stem", "lang", "pid", "page", "sdh"};

// The language as a name part: the code's letters in lower case; "und"
// for a stream without one or whose bytes are no letters.
std::string LanguagePart(const std::string& language) {
    std::string part;
    for (char c : language) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z') return "und";
        part += c;
    }
    return part.empty() ? "und" : part;
}

std::string Field(const std::string& field, const std::string& stem, const NamedStream& stream) {
    if (field == "stem") return stem;
    if (field == "lang") return LanguagePart(stream.language);
    if (field == "pid") return HexText(stream.pid, 4);
    if (field == "page") return stream.teletextPage;
    return stream.sdh ? ".sdh" : "";
}

std::string Filled(const std::string& pattern, const std::string& stem, const NamedStream& stream) {
    std::string name;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string::npos;
        if (close == std::string::npos) {
            name += pattern[i];
            continue;
        }
        name += Field(pattern.substr(i + 1, close - i - 1), stem, stream);
        i = close;
    }
    return name;
}

// "PID 0x0103" or "PID 0x0101 page 888", as messages name a stream.
std::string StreamText(const NamedStream& stream) {
    return "PID " + HexText(stream.pid, 4) + (stream.teletextPage.empty() ? "" : " page " + stream.teletextPage);
}

// A name without folders that every file system takes.
bool IsFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == '/' || c == '\\') return false;
    }
    return true;
}

// The default names: the stream's language, then what tells apart the
// streams that share it (the teletext page, else the PID; both for teletext
// pages of one number on two PIDs), then .sdh.
std::vector<std::string> DefaultNames(const std::string& stem, const std::vector<NamedStream>& streams) {
    std::map<std::string, int> byLanguage, byPage;
    for (const NamedStream& stream : streams) {
        const std::string key = LanguagePart(stream.language) + (stream.sdh ? ".sdh" : "");
        ++byLanguage[key];
        if (!stream.teletextPage.empty()) ++byPage[key + "." + stream.teletextPage];
    }
    std::vector<std::string> names;
    for (const NamedStream& stream : streams) {
        const std::string key = LanguagePart(stream.language) + (stream.sdh ? ".sdh" : "");
        std::string name = stem + "." + LanguagePart(stream.language);
        if (byLanguage[key] > 1) {
            const bool dvb = stream.teletextPage.empty();
            if (dvb || byPage[key + "." + stream.teletextPage] > 1) name.append(".").append(HexText(stream.pid, 4));
            if (!dvb) name.append(".").append(stream.teletextPage);
        }
        if (stream.sdh) name.append(".sdh");
        names.push_back(name);
    }
    return names;
}

}  // namespace

std::string RecordingStem(const std::string& recording) {
    const std::filesystem::path path(recording);
    const std::string stem = path.stem().string();
    return stem.empty() ? "recording" : stem;  // a path that ends in a folder names none
}

std::string NameTemplateError(const std::string& pattern) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '}') return "a '}' without its '{'";
        if (pattern[i] != '{') continue;
        const size_t close = pattern.find('}', i);
        if (close == std::string::npos) return "a '{' without its '}'";
        const std::string field = pattern.substr(i + 1, close - i - 1);
        bool known = false;
        for (const char* name : kFields) known = known || field == name;
        if (!known) return "unknown field {" + field + "} (known: {stem}, {lang}, {pid}, {page}, {sdh})";
        i = close;
    }
    if (pattern.find_first_of("/\\") != std::string::npos) return "a name holds no folder ('/' or '\\')";
    return "";
}

std::vector<std::string> StreamNames(const std::string& stem, const std::vector<NamedStream>& streams,
                                     const std::string& pattern) {
    if (pattern.empty()) return DefaultNames(stem, streams);
    std::vector<std::string> names;
    std::map<std::string, size_t> named;
    for (size_t i = 0; i < streams.size(); ++i) {
        const std::string name = Filled(pattern, stem, streams[i]);
        if (!IsFileName(name))
            throw CliError("--name \"" + pattern + "\" gives " + StreamText(streams[i]) + " the name \"" + name +
                           "\", which is no file name");
        const auto [at, fresh] = named.emplace(name, i);
        if (!fresh)
            throw CliError("--name \"" + pattern + "\" gives " + StreamText(streams[at->second]) + " and " +
                           StreamText(streams[i]) + " the same name " + name + "; add {pid} or {page}");
        names.push_back(name);
    }
    return names;
}

std::string OutputStem(const WriterStream& stream) { return stream.name; }

std::string OutputFileName(const WriterStream& stream, const std::string& extension) {
    return stream.name + "." + extension;
}

std::string NumberedImageName(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d.png", number);
    return text;
}

std::string OutputFolderName(const WriterStream& stream, const std::string& format) {
    return stream.name + "." + format;
}

std::string PageImageName(const WriterStream& stream, int number) {
    return stream.name + "/" + NumberedImageName(number);
}

std::string BdnXmlName(const WriterStream& stream) {
    return OutputFolderName(stream, "bdn") + "/" + stream.name + ".xml";
}

std::string ContactSheetFileName(const WriterContext& context) { return context.stem + ".html"; }

std::string IndexFileName(const WriterContext& context, const std::string& extension) {
    return context.stem + "." + extension;
}

}  // namespace kelvane::cli
