#include <gtest/gtest.h>

#include "shell_test_support.h"

#include <atomic>
#include <thread>
#include <vector>

#include "shell/kelvane_factory.h"
#include "shell/module_lock.h"

namespace kelvane {
namespace {

using test::HeldObject;

ptrdiff_t OffsetOfRefCount(const ComHeader& header) {
    return reinterpret_cast<const volatile char*>(&header.refCount) - reinterpret_cast<const volatile char*>(&header);
}

TEST(KelvaneObj, IsConstructedAsTheExtractorNeedsIt) {
    HeldObject object;
    ASSERT_NE(object.get(), nullptr);
    const CKelvaneObj& inner = object.inner();
    EXPECT_EQ(inner.refCount, 1);
    EXPECT_EQ(inner.dataStart, 0);
    EXPECT_EQ(inner.packetExtra, 0);
    EXPECT_EQ(inner.readPosition, 0);
    EXPECT_EQ(inner.fileSize, 0);
    EXPECT_FALSE(inner.file.IsOpen());
    ASSERT_NE(inner.catalog, nullptr);
    ASSERT_NE(inner.catalogueScan, nullptr);
    EXPECT_EQ(static_cast<const void*>(object->lpVtbl), static_cast<const void*>(&kelvaneMethods));
}

// Each class counts its references right after its method-table pointer,
// through the AddRef and Release of its own method table.
TEST(KelvaneObj, EachClassCountsItsOwnReferences) {
    HeldObject object;
    CKelvaneFactory* factory = new CKelvaneFactory;
    EXPECT_EQ(OffsetOfRefCount(object.inner()), static_cast<ptrdiff_t>(sizeof(void*)));
    EXPECT_EQ(OffsetOfRefCount(*factory), static_cast<ptrdiff_t>(sizeof(void*)));
    EXPECT_EQ(reinterpret_cast<const ComHeader*>(object.get()), static_cast<const ComHeader*>(&object.inner()));
    const KelvaneClassFactoryVtbl& factorySlots = factory->Slots();
    EXPECT_EQ(factorySlots.AddRef(factory->Interface()), 1u);
    EXPECT_EQ(factorySlots.AddRef(factory->Interface()), 2u);
    EXPECT_EQ(object.slots().AddRef(object.get()), 2u);
    EXPECT_EQ(object.slots().Release(object.get()), 1u);
    EXPECT_EQ(factorySlots.Release(factory->Interface()), 1u);
    EXPECT_EQ(factorySlots.Release(factory->Interface()), 0u);  // and destroyed
}

TEST(KelvaneObj, ModuleLockCountFollowsLiveObjects) {
    const int32_t before = ModuleLockCount();
    {
        HeldObject one;
        HeldObject two;
        EXPECT_EQ(ModuleLockCount(), before + 2);
        EXPECT_EQ(CanUnloadKelvane(), S_FALSE);
    }
    EXPECT_EQ(ModuleLockCount(), before);
}

TEST(KelvaneObj, ReferenceCountsSurviveManyThreads) {
    HeldObject object;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                object.slots().AddRef(object.get());
                object.slots().Release(object.get());
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(object.inner().refCount, 1);
}

// A call made while another call holds the object's lock waits for it: it
// answers with what the holder wrote before letting go.
TEST(KelvaneObj, LockedSlotsWaitForTheObjectLock) {
    HeldObject object;
    std::atomic<bool> calling{false};
    int32_t count = -1;
    object.inner().lock.Enter();
    std::thread other([&] {
        calling = true;
        object.slots().GetProgramCount(object.get(), &count);
    });
    while (!calling) std::this_thread::yield();
    *object.inner().catalog = ProgramCatalog(CatalogRecords{{}, std::vector<ProgramEntry>(2), {}});
    object.inner().lock.Leave();
    other.join();
    EXPECT_EQ(count, 2);
}

TEST(KelvaneObj, QueryInterfaceAnswersOnlyItsOwnInterfaces) {
    HeldObject object;
    struct Case {
        const IID* iid;
        HRESULT result;
    };
    const IID other = {0x12345678, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};
    int sentinel = 0;
    const Case cases[] = {
        {&IID_IUnknown, S_OK},           {&IID_IKelvane, S_OK},   {&IID_IClassFactory, E_NOINTERFACE},
        {&CLSID_Kelvane, E_NOINTERFACE}, {&other, E_NOINTERFACE}, {nullptr, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        void* out = &sentinel;
        EXPECT_EQ(object.slots().QueryInterface(object.get(), c.iid, &out), c.result);
        if (c.result == S_OK) {
            EXPECT_EQ(out, object.get());
            EXPECT_EQ(object.slots().Release(object.get()), 1u);
        } else {
            EXPECT_EQ(out, nullptr);
        }
    }
    EXPECT_EQ(object.slots().QueryInterface(object.get(), &IID_IKelvane, nullptr), E_POINTER);
    EXPECT_EQ(object.inner().refCount, 1);
}

TEST(KelvaneObj, OpenFileGoesThroughTheLockedSlot) {
    HeldObject object;
    EXPECT_EQ(object.slots().OpenFile(object.get(), L""), E_FAIL);
    EXPECT_EQ(object.slots().OpenFile(object.get(), L"/tmp/kelvane-no-such-file.ts"), E_FAIL);
    EXPECT_EQ(object.inner().fileSize, 0);
}

}  // namespace
}  // namespace kelvane
