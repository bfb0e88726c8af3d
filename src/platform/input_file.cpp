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
    int64_t position = 0;      // logical offset of the next byte to read
    int64_t bufferStart = 0;   // file offset of buffer[0]
    int64_t bufferLength = 0;  // valid bytes in buffer
    std::unique_ptr<uint8_t[], AlignedDelete> buffer{
        static_cast<uint8_t*>(::operator new[](kBufferCapacity, kBufferAlignment))};
};

InputFile::InputFile() : impl_(new Impl) {}

InputFile::~InputFile() { Close(); }

bool InputFile::Open(const wchar_t* path) {
    if (IsOpen() || !impl_->file.Open(path)) {
        state_ |= kFailBit;
        return false;
    }
    impl_->position = 0;
    impl_->bufferStart = 0;
    impl_->bufferLength = 0;
    state_ = 0;
    return true;
}

bool InputFile::IsOpen() const { return impl_->file.IsOpen(); }

void InputFile::Close() {
    impl_->file.Close();
    impl_->bufferLength = 0;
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
        base = impl_->position;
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
    impl_->position = target;
    return true;
}

int64_t InputFile::Tell() const { return Failed() || !IsOpen() ? -1 : impl_->position; }

int64_t InputFile::Read(void* destination, int64_t count) {
    if (!Good() || !IsOpen()) {
        state_ |= kFailBit;
        return 0;
    }
    if (count <= 0) {
        return 0;
    }
    Impl& f = *impl_;
    uint8_t* out = static_cast<uint8_t*>(destination);
    int64_t delivered = 0;
    while (delivered < count) {
        const int64_t inBuffer = f.position - f.bufferStart;
        if (inBuffer >= 0 && inBuffer < f.bufferLength) {
            const int64_t available = f.bufferLength - inBuffer;
            const int64_t take = available < count - delivered ? available : count - delivered;
            std::memcpy(out + delivered, f.buffer.get() + inBuffer, static_cast<size_t>(take));
            delivered += take;
            f.position += take;
            continue;
        }
        const int64_t wanted = count - delivered;
        if (wanted >= kBufferCapacity) {
            // Large reads go straight to the caller's storage.
            const int64_t n = f.file.ReadAt(out + delivered, wanted, f.position);
            if (n < 0) {
                state_ |= kBadBit | kFailBit;
                return delivered;
            }
            delivered += n;
            f.position += n;
            break;
        }
        const int64_t n = f.file.ReadAt(f.buffer.get(), kBufferCapacity, f.position);
        f.bufferStart = f.position;
        f.bufferLength = n < 0 ? 0 : n;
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

bool InputFile::CanOpenForReading(const wchar_t* path) {
    FileHandle probe;
    return probe.Open(path);
}

}  // namespace kelvane
