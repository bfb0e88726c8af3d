// The buffered stream and its states over a FileHandle, the same on every
// platform.
#include "platform/input_file.h"

#include <cstring>
#include <new>

#include "platform/file_handle.h"

namespace kelvane {

namespace {

constexpr int64_t kBufferCapacity = 256 * 1024;
// The kernel copies file data several times faster into a buffer that starts
// on a page boundary than into one at the 16-byte offset a large allocation
// from the heap gets.
constexpr std::align_val_t kBufferAlignment{4096};

struct AlignedDelete {
    void operator()(uint8_t* bytes) const { ::operator delete[](bytes, kBufferAlignment); }
};

}  // namespace

struct InputFile::Impl {
    FileHandle file;
    std::unique_ptr<uint8_t[], AlignedDelete> buffer{
        static_cast<uint8_t*>(::operator new[](kBufferCapacity, kBufferAlignment))};
};

InputFile::InputFile() : impl_(new Impl), buffer_(impl_->buffer.get()) {}

InputFile::~InputFile() { Close(); }

bool InputFile::Open(const wchar_t* path) {
    if (IsOpen() || !impl_->file.Open(path)) {
        state_ |= kFailBit;
        return false;
    }
    position_ = 0;
    bufferStart_ = 0;
    bufferLength_ = 0;
    state_ = 0;
    return true;
}

bool InputFile::IsOpen() const { return impl_->file.IsOpen(); }

void InputFile::Close() {
    impl_->file.Close();
    bufferLength_ = 0;
}

bool InputFile::Seek(int64_t offset, SeekFrom from) {
    if (Failed()) {
        return false;
    }
    // As a standard stream does, a seek first clears end of file.
    state_ &= ~kEofBit;
    if (!IsOpen()) {
        state_ |= kFailBit;
        return false;
    }
    int64_t base = 0;
    if (from == SeekFrom::Current) {
        base = position_;
    } else if (from == SeekFrom::End) {
        base = impl_->file.Length();
        if (base < 0) {
            state_ |= kFailBit;
            return false;
        }
    }
    int64_t target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0) {
        state_ |= kFailBit;
        return false;
    }
    position_ = target;
    return true;
}

int64_t InputFile::Tell() const { return Failed() || !IsOpen() ? -1 : position_; }

int64_t InputFile::Read(void* destination, int64_t count) {
    if (!Good() || !IsOpen()) {
        state_ |= kFailBit;
        return 0;
    }
    if (count <= 0) {
        return 0;
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    int64_t delivered = 0;
    while (delivered < count) {
        const int64_t inBuffer = position_ - bufferStart_;
        if (inBuffer >= 0 && inBuffer < bufferLength_) {
            const int64_t available = bufferLength_ - inBuffer;
            const int64_t take = available < count - delivered ? available : count - delivered;
            std::memcpy(out + delivered, buffer_ + inBuffer, static_cast<size_t>(take));
            delivered += take;
            position_ += take;
            continue;
        }
        const int64_t wanted = count - delivered;
        if (wanted >= kBufferCapacity) {
            // Large reads go straight to the caller's storage.
            const int64_t n = impl_->file.ReadAt(out + delivered, wanted, position_);
            if (n < 0) {
                state_ |= kBadBit | kFailBit;
                return delivered;
            }
            delivered += n;
            position_ += n;
            break;
        }
        const int64_t n = impl_->file.ReadAt(buffer_, kBufferCapacity, position_);
        bufferStart_ = position_;
        bufferLength_ = n < 0 ? 0 : n;
        if (n < 0) {
            state_ |= kBadBit | kFailBit;
            return delivered;
        }
        if (n == 0) {
            break;
        }
    }
    if (delivered < count) {
        state_ |= kEofBit | kFailBit;
    }
    return delivered;
}

void InputFile::SeekThenRead(int64_t offset, void* destination, int64_t count) {
    if (!Failed()) {
        Seek(offset, SeekFrom::Begin);
    }
    Read(destination, count);
}

bool InputFile::CanOpenForReading(const wchar_t* path) {
    FileHandle probe;
    return probe.Open(path);
}

}  // namespace kelvane
