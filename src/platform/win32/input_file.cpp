#include "platform/input_file.h"

#include <windows.h>

#include <cstring>

namespace kelvane {

namespace {

// The same buffer size as the POSIX stream, so both builds make the same reads.
constexpr int64_t kBufferCapacity = 256 * 1024;
// ReadFile takes a 32-bit count; larger reads are made in pieces of this size.
constexpr int64_t kMaxReadPiece = 1 << 30;

static_assert(sizeof(wchar_t) == sizeof(WCHAR), "wide paths are UTF-16 on Windows");

// Opens path read-only, letting other programs read, write, rename and delete
// the file meanwhile; directories are refused. Returns INVALID_HANDLE_VALUE on
// failure.
HANDLE OpenForReading(const wchar_t* path) {
    if (path == nullptr || *path == L'\0') {
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return INVALID_HANDLE_VALUE;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

}  // namespace

struct InputFile::Impl {
    HANDLE handle = INVALID_HANDLE_VALUE;
    int64_t position = 0;      // logical offset of the next byte to read
    int64_t bufferStart = 0;   // file offset of buffer[0]
    int64_t bufferLength = 0;  // valid bytes in buffer
    std::unique_ptr<uint8_t[]> buffer{new uint8_t[kBufferCapacity]};

    // Reads up to count bytes at offset into destination; -1 on an I/O error.
    int64_t ReadAt(uint8_t* destination, int64_t count, int64_t offset) const {
        LARGE_INTEGER target{};
        target.QuadPart = offset;
        if (!SetFilePointerEx(handle, target, nullptr, FILE_BEGIN)) {
            return -1;
        }
        int64_t done = 0;
        while (done < count) {
            const int64_t piece = count - done < kMaxReadPiece ? count - done : kMaxReadPiece;
            DWORD n = 0;
            if (!ReadFile(handle, destination + done, static_cast<DWORD>(piece), &n, nullptr)) {
                return -1;
            }
            if (n == 0) {
                break;
            }
            done += n;
        }
        return done;
    }

    // The file's current length, or -1 when the system cannot tell it.
    int64_t Length() const {
        LARGE_INTEGER end{};
        if (!SetFilePointerEx(handle, LARGE_INTEGER{}, &end, FILE_END)) {
            return -1;
        }
        return end.QuadPart;
    }
};

InputFile::InputFile() : impl_(new Impl) {}

InputFile::~InputFile() { Close(); }

bool InputFile::Open(const wchar_t* path) {
    if (IsOpen()) {
        state_ |= kFailBit;
        return false;
    }
    impl_->handle = OpenForReading(path);
    if (impl_->handle == INVALID_HANDLE_VALUE) {
        state_ |= kFailBit;
        return false;
    }
    impl_->position = 0;
    impl_->bufferStart = 0;
    impl_->bufferLength = 0;
    state_ = 0;
    return true;
}

bool InputFile::IsOpen() const { return impl_->handle != INVALID_HANDLE_VALUE; }

void InputFile::Close() {
    if (impl_->handle != INVALID_HANDLE_VALUE) {
        CloseHandle(impl_->handle);
        impl_->handle = INVALID_HANDLE_VALUE;
    }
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
        base = impl_->Length();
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
            const int64_t n = f.ReadAt(out + delivered, wanted, f.position);
            if (n < 0) {
                state_ |= kBadBit | kFailBit;
                return delivered;
            }
            delivered += n;
            f.position += n;
            break;
        }
        const int64_t n = f.ReadAt(f.buffer.get(), kBufferCapacity, f.position);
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
    HANDLE handle = OpenForReading(path);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(handle);
    return true;
}

}  // namespace kelvane
