/*
 * Reads an earlier run's JSON index as a stream of parse events and collects the file names it
 * lists. ReadEarlierIndex() checks and opens the path, then lets the parser drive an IndexReader.
 * The reader keeps a stack of the open objects and arrays, each object with its current key, and
 * tells from that stack where in the document a value stands. Names enter the result as they are
 * met, before the version and the recording are known to fit, so they are all cleared at the end
 * if any check fails.
 */
#include "index/earlier_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kelvane::cli {

namespace {

using Json = nlohmann::json;

// The longest name taken; longer ones are no file name of this command.
constexpr size_t kMaxNameLength = 4096;
// Deeper documents are not this command's.
constexpr size_t kMaxDepth = 32;

bool WrittenKind(const std::string& name) {
    static const char* const kExtensions[] = {".png", ".sup", ".xml", ".srt", ".vtt", ".html"};
    for (const char* extension : kExtensions) {
        const size_t length = std::strlen(extension);
        // A bare ".png" is not taken, since something must stand before the extension; the
        // comparison is case-sensitive.
        if (name.size() > length && name.compare(name.size() - length, length, extension) == 0) return true;
    }
    return false;
}

// Follows the document's members and keeps what the index says of its
// recording and the names it lists, nothing else.
class IndexReader : public nlohmann::json_sax<Json> {
public:
    explicit IndexReader(EarlierIndex& index) : index_(index) {}

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t value) override { return Number(value); }
    bool number_unsigned(number_unsigned_t value) override {
        // Values from 2^63 up do not fit an int64_t; they become -1, which matches no index
        // version.
        return Number(value > static_cast<number_unsigned_t>(INT64_MAX) ? -1 : static_cast<int64_t>(value));
    }
    // A version written as 1.0 arrives here and leaves version_ at 0, so such a document is not
    // taken.
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool string(string_t& value) override {
        if (At({"recording", "name"}))
            recording_.name = value;
        else if (At({"recording", "path"}))
            recording_.path = value;
        else if (AtTop("contact_sheet") || InFiles())
            return Keep(value);
        return Value();
    }
    bool start_object(std::size_t) override { return Open(false); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& value) override {
        // The key stays in its frame while the member's value is read, so containers nested in
        // that value can still be placed by it.
        frames_.back().key = value;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const Json::exception& error) override {
        problem_ = "is not valid JSON (at byte " + std::to_string(position) + ": " + error.what() + ")";
        return false;
    }

    // Once the document is read: "" when it is an index of this layout.
    std::string Problem() const {
        if (!problem_.empty()) return problem_;
        // version_ starts at 0, so a document without the version member fails here too. Either a
        // name or a path is enough to identify the recording.
        if (!object_ || version_ != kIndexVersion || (recording_.name.empty() && recording_.path.empty()))
            return "is not an index of this command";
        return "";
    }
    const RecordingIdentity& Recording() const { return recording_; }

private:
    struct Frame {
        bool array = false;
        std::string key;
    };

    bool Open(bool array) {
        // No frame is open only at the outermost value, so this records that the document itself
        // is an object.
        if (frames_.empty() && !array) object_ = true;
        // Tested before the push, so the stack never holds more than kMaxDepth frames, however
        // deep the input nests.
        if (frames_.size() >= kMaxDepth) return Refuse("is not an index of this command (nested too deep)");
        frames_.push_back({array, {}});
        return true;
    }
    bool Close() {
        frames_.pop_back();
        return true;
    }
    bool Value() { return true; }
    bool Number(int64_t value) {
        if (AtTop(kIndexVersionMember)) version_ = value;
        if (At({"recording", "size"})) recording_.size = value;
        return true;
    }
    bool Keep(const std::string& name) {
        // The length is tested before the kind, so one overlong name refuses the whole index,
        // while a name of another kind is merely skipped.
        if (name.size() > kMaxNameLength) return Refuse("is not an index of this command (a name too long)");
        if (!WrittenKind(name)) return true;
        // The set holds a repeated name once, so duplicates do not use up the limit.
        if (index_.files.size() >= kMaxEarlierFiles)
            return Refuse("lists more than " + std::to_string(kMaxEarlierFiles) + " files");
        index_.files.insert(name);
        return true;
    }
    bool Refuse(const std::string& problem) {
        // Returning false stops the parser without a call to parse_error(), so this text is the
        // one Problem() gives.
        problem_ = problem;
        return false;
    }

    // A member of the top object.
    bool AtTop(const char* key) const { return frames_.size() == 1 && !frames_[0].array && frames_[0].key == key; }
    // A member of an object that is a member of the top object.
    bool At(std::initializer_list<const char*> keys) const {
        // Exactly two keys are read, so callers must pass a pair.
        const char* const* key = keys.begin();
        return frames_.size() == 2 && !frames_[0].array && !frames_[1].array && frames_[0].key == key[0] &&
               frames_[1].key == key[1];
    }
    // An element of streams[i].files.
    bool InFiles() const {
        // For {"streams": [{"files": ["a.png"]}]} the stack at "a.png" is an object at "streams",
        // an array, an object at "files" and an array.
        return frames_.size() == 4 && !frames_[0].array && frames_[0].key == "streams" && frames_[1].array &&
               !frames_[2].array && frames_[2].key == "files" && frames_[3].array;
    }

    EarlierIndex& index_;
    std::vector<Frame> frames_;
    RecordingIdentity recording_;
    int64_t version_ = 0;
    bool object_ = false;
    std::string problem_;
};

// Reads from a descriptor opened without following a link.
class DescriptorInput {
public:
    explicit DescriptorInput(int fd) : file_(fdopen(fd, "rb")) {
        // The descriptor belongs to this object from the call on: fclose() closes it along with
        // the stream, but without a stream it must be closed here.
        if (file_ == nullptr) close(fd);
    }
    ~DescriptorInput() {
        if (file_ != nullptr) std::fclose(file_);
    }
    // A copy would close the same stream a second time.
    DescriptorInput(const DescriptorInput&) = delete;
    DescriptorInput& operator=(const DescriptorInput&) = delete;
    FILE* Get() const { return file_; }

private:
    FILE* file_;
};

}  // namespace

EarlierIndex ReadEarlierIndex(const std::string& path, const RecordingIdentity& recording) {
    EarlierIndex index;
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) {
        // A missing file is the normal case of a first run, and gives an empty result without a
        // problem.
        if (errno != ENOENT) index.problem = std::string("cannot be read: ") + std::strerror(errno);
        return index;
    }
    if (!S_ISREG(status.st_mode)) {
        index.problem = "is not a regular file";
        return index;
    }
    // A link put in place after lstat() looked makes this open fail instead of being followed.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        index.problem = std::string("cannot be read: ") + std::strerror(errno);
        return index;
    }
    DescriptorInput input(fd);
    if (input.Get() == nullptr) {
        index.problem = std::string("cannot be read: ") + std::strerror(errno);
        return index;
    }
    IndexReader reader(index);
    // The result can be ignored because whatever stops the parse leaves its reason in the reader.
    Json::sax_parse(input.Get(), &reader);
    index.problem = reader.Problem();
    if (index.problem.empty() && std::ferror(input.Get()))
        index.problem = std::string("cannot be read: ") + std::strerror(errno);
    if (index.problem.empty() && !SameRecording(reader.Recording(), recording))
        index.problem = "is the index of another recording (" +
                        (reader.Recording().path.empty() ? reader.Recording().name : reader.Recording().path) + ")";
    // Callers can rely on this: a result with a problem holds no names.
    if (!index.problem.empty()) index.files.clear();
    return index;
}

}  // namespace kelvane::cli
