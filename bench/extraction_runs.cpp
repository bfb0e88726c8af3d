#include "extraction_runs.h"

#include <malloc.h>

#include <chrono>
#include <cstdio>

#include "support/catalogue_walk.h"
#include "support/next_subtitle.h"
#include "wide_path.h"

extern "C" HRESULT DllGetClassObject(const CLSID* rclsid, const IID* riid, void** ppv);

namespace kelvane::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Owns one extractor object made through the class factory.
class Extractor {
public:
    Extractor() {
        IClassFactory* factory = nullptr;
        if (DllGetClassObject(&CLSID_Kelvane, &IID_IClassFactory, reinterpret_cast<void**>(&factory)) != S_OK) {
            return;
        }
        factory->CreateInstance(nullptr, IID_IKelvane, reinterpret_cast<void**>(&object_));
        factory->Release();
    }
    ~Extractor() {
        if (object_ != nullptr) {
            object_->Release();
        }
    }
    Extractor(const Extractor&) = delete;
    Extractor& operator=(const Extractor&) = delete;

    IKelvane* operator->() const { return object_; }
    bool Made() const { return object_ != nullptr; }

private:
    IKelvane* object_ = nullptr;
};

int32_t RegisterSubtitleStreams(IKelvane* kelvane) {
    int32_t registered = 0;
    test::ForEachListedStream(test::WalkCatalogue(kelvane), [&](const test::WalkedStream& stream) {
        if (stream.details.record.subtitlingCount > 0) {
            kelvane->AddSubtitleStream(stream.details.record.pid, 0, 0);
            ++registered;
        }
    });
    return registered;
}

int64_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

}  // namespace

ExtractionRun RunExtraction(const std::string& path) {
    ExtractionRun run;
    const std::wstring wide = WidePath(path);
    const int64_t heapBefore = HeapInUse();
    const auto start = Clock::now();
    Extractor kelvane;
    if (!kelvane.Made() || kelvane->OpenFile(wide.c_str()) != S_OK) {
        return run;
    }
    run.ok = true;
    run.scanResult = kelvane->ScanFile();
    run.streams = RegisterSubtitleStreams(kelvane.operator->());
    for (;;) {
        const HRESULT result = test::ReadNextSubtitle(kelvane.operator->()).result;
        if (result == E_FAIL) {
            run.heapBytes = HeapInUse() - heapBefore;
            break;
        }
        run.displaySets += (result == S_OK || result == S_FALSE) ? 1 : 0;
        run.completePages += result == S_OK ? 1 : 0;
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return run;
}

double TimeScanFile(const std::string& path, HRESULT* scanResult) {
    const std::wstring wide = WidePath(path);
    Extractor kelvane;
    if (!kelvane.Made() || kelvane->OpenFile(wide.c_str()) != S_OK) {
        return -1;
    }
    const auto start = Clock::now();
    *scanResult = kelvane->ScanFile();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int64_t PeakResidentKiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return 0;
    }
    char line[256];
    long long kib = 0;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmHWM: %lld kB", &kib) == 1) {
            break;
        }
    }
    std::fclose(status);
    return kib;
}

}  // namespace kelvane::bench
