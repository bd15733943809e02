// ATL-shaped objects: construction and destruction, COM maps, aggregation, the free-threaded
// marshaler, error info support and the module object.
#include <gtest/gtest.h>

#include <stdexcept>

#include "atlbase.h"
#include "atlcom.h"

namespace {

struct IThing : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Value(LONG* value) = 0;
};
struct IOther : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Twice(LONG* value) = 0;
};
// Has no methods; CDerivedThing inherits it but no COM map lists it, so QueryInterface must refuse
// it.
struct INeverAnswered : IUnknown {};

}  // namespace

PLATFORM_INTERFACE_ID(IThing, "6B1E7F10-1C2D-4E3F-8A9B-0C1D2E3F4A5B");
PLATFORM_INTERFACE_ID(IOther, "6B1E7F11-1C2D-4E3F-8A9B-0C1D2E3F4A5B");
PLATFORM_INTERFACE_ID(INeverAnswered, "6B1E7F12-1C2D-4E3F-8A9B-0C1D2E3F4A5B");
DEFINE_GUID_TEXT(CLSID_AtlThing, "6B1E7F20-1C2D-4E3F-8A9B-0C1D2E3F4A5B");
// No class is registered under this CLSID, so the module's GetClassObject fails for it.
DEFINE_GUID_TEXT(CLSID_Unknown, "6B1E7F2F-1C2D-4E3F-8A9B-0C1D2E3F4A5B");

namespace {

// What the test's objects do during construction, and what they saw.
struct Behaviour {
    // Returned by FinalConstruct after the marshaler is made, so a failing value still leaves a
    // marshaler for FinalRelease to release.
    HRESULT finalConstructResult = S_OK;
    bool throwInFinalConstruct = false;
    bool selfReleaseInFinalConstruct = false;
    // Raised by CThing's constructor and lowered by its destructor; TearDown expects 0, so every
    // test must destroy every object it creates.
    int live = 0;
    // Counts FinalRelease calls; the failure test expects one even when FinalConstruct fails.
    int finalReleases = 0;
};
// Shared by all tests and reset in SetUp, so settings from one test do not reach the next.
Behaviour g_behaviour;

class ATL_NO_VTABLE CThing : public CComObjectRootEx<CComMultiThreadModel>,
                             public CComCoClass<CThing, &CLSID_AtlThing>,
                             public ISupportErrorInfoImpl<&IID_IThing>,
                             public IThing,
                             public IOther {
public:
    CThing() { ++g_behaviour.live; }
    ~CThing() { --g_behaviour.live; }

    // Protecting FinalConstruct keeps the object alive through its own AddRef and Release during
    // construction. GetControllingUnknown lets the marshaler be built against the outer object
    // when CThing is aggregated. The aggregate entry answers IID_IMarshal from m_pUnkMarshaler.
    DECLARE_NO_REGISTRY()
    DECLARE_PROTECT_FINAL_CONSTRUCT()
    DECLARE_GET_CONTROLLING_UNKNOWN()

    BEGIN_COM_MAP(CThing)
    COM_INTERFACE_ENTRY(IThing)
    COM_INTERFACE_ENTRY(IOther)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY_AGGREGATE(IID_IMarshal, m_pUnkMarshaler.p)
    END_COM_MAP()

    HRESULT FinalConstruct() {
        // The creator turns this exception into E_FAIL, as the failure test expects, so nothing
        // propagates to the caller.
        if (g_behaviour.throwInFinalConstruct) throw std::runtime_error("construction failed");
        if (g_behaviour.selfReleaseInFinalConstruct) {
            // A temporary reference to itself, as objects take when they hand themselves out.
            IUnknown* self = nullptr;
            // Takes one reference and drops it. Without the protection this could bring the count
            // to zero and destroy the object while it is still being built.
            GetUnknown()->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&self));
            self->Release();
        }
        // Runs after the throw and self-release checks. Using the controlling unknown makes the
        // marshaler's IUnknown lead back to the outer object, as the aggregation test checks.
        const HRESULT hr = CoCreateFreeThreadedMarshaler(GetControllingUnknown(), &m_pUnkMarshaler.p);
        if (FAILED(hr)) return hr;
        return g_behaviour.finalConstructResult;
    }
    // Runs before the destructor on both normal and failed construction; releasing the marshaler
    // here drops the reference FinalConstruct took.
    void FinalRelease() {
        ++g_behaviour.finalReleases;
        m_pUnkMarshaler.Release();
    }

    HRESULT STDMETHODCALLTYPE Value(LONG* value) override {
        *value = 21;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Twice(LONG* value) override {
        *value = 42;
        return S_OK;
    }

    CComPtr<IUnknown> m_pUnkMarshaler;
};
// Registers CThing with the module, which is why GetClassObject for CLSID_AtlThing succeeds in the
// module tests.
OBJECT_ENTRY_AUTO(CLSID_AtlThing, CThing)

class ATL_NO_VTABLE CLoner : public CComObjectRootEx<CComSingleThreadModel>, public IOther {
public:
    // Makes the creator refuse any outer unknown with CLASS_E_NOAGGREGATION without touching it.
    DECLARE_NOT_AGGREGATABLE(CLoner)
    BEGIN_COM_MAP(CLoner)
    COM_INTERFACE_ENTRY(IOther)
    END_COM_MAP()
    HRESULT STDMETHODCALLTYPE Twice(LONG* value) override {
        *value = 2;
        return S_OK;
    }
};

// A class that takes everything its base answers and adds one interface.
class ATL_NO_VTABLE CDerivedThing : public CThing, public INeverAnswered {
public:
    // IUnknown is reachable through several bases, so ENTRY2 picks the path through IThing. The
    // chain hands other IIDs to CThing's map, so IOther, ISupportErrorInfo and IMarshal still
    // answer.
    BEGIN_COM_MAP(CDerivedThing)
    COM_INTERFACE_ENTRY2(IUnknown, IThing)
    COM_INTERFACE_ENTRY_CHAIN(CThing)
    END_COM_MAP()
};

class AtlObjects : public testing::Test {
protected:
    void SetUp() override { g_behaviour = Behaviour{}; }
    // Checks that no object leaked and that the module lock count returned to zero.
    void TearDown() override {
        EXPECT_EQ(g_behaviour.live, 0) << "an object leaked";
        EXPECT_EQ(platform::atl::ThisModule().GetLockCount(), 0);
    }
};

TEST_F(AtlObjects, CreateInstanceRunsFinalConstructAndReleaseDestroys) {
    CComObject<CThing>* object = nullptr;
    ASSERT_EQ(CComObject<CThing>::CreateInstance(&object), S_OK);
    ASSERT_NE(object, nullptr);
    // The new object's count is zero until this AddRef, which is why the single Release below
    // returns 0 and runs FinalRelease.
    object->AddRef();
    EXPECT_EQ(g_behaviour.live, 1);
    // The module lock count goes up by one for each live object.
    EXPECT_EQ(platform::atl::ThisModule().GetLockCount(), 1);
    LONG value = 0;
    EXPECT_EQ(object->Value(&value), S_OK);
    EXPECT_EQ(value, 21);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(g_behaviour.finalReleases, 1);
}

struct ConstructionFailure {
    HRESULT result;
    bool throws;
    HRESULT expected;
};

TEST_F(AtlObjects, FinalConstructFailureDestroysTheObjectAndLeavesNull) {
    const ConstructionFailure cases[] = {
        {E_OUTOFMEMORY, false, E_OUTOFMEMORY},
        {HRESULT_FROM_WIN32(10092), false, HRESULT_FROM_WIN32(10092)},
        {S_OK, true, E_FAIL},  // no exception leaves the creator
    };
    for (const auto& c : cases) {
        g_behaviour.finalConstructResult = c.result;
        g_behaviour.throwInFinalConstruct = c.throws;
        g_behaviour.finalReleases = 0;

        // Starts non-null so the check below proves a failed CreateInstance writes nullptr back.
        CComObject<CThing>* object = reinterpret_cast<CComObject<CThing>*>(0x1);
        EXPECT_EQ(CComObject<CThing>::CreateInstance(&object), c.expected);
        EXPECT_EQ(object, nullptr);
        EXPECT_EQ(g_behaviour.live, 0);
        EXPECT_EQ(g_behaviour.finalReleases, 1);

        IThing* thing = reinterpret_cast<IThing*>(0x1);
        // The creator-class path, with no outer unknown, must give the same result and also leave
        // the output null.
        EXPECT_EQ(CThing::_CreatorClass::CreateInstance(nullptr, IID_IThing, reinterpret_cast<void**>(&thing)),
                  c.expected);
        EXPECT_EQ(thing, nullptr);
        EXPECT_EQ(g_behaviour.live, 0);
    }
}

TEST_F(AtlObjects, ProtectedFinalConstructSurvivesItsOwnReleases) {
    g_behaviour.selfReleaseInFinalConstruct = true;
    CComPtr<IThing> thing;
    ASSERT_EQ(CThing::CreateInstance(&thing), S_OK);
    EXPECT_EQ(g_behaviour.live, 1);
    LONG value = 0;
    EXPECT_EQ(thing->Value(&value), S_OK);
}

TEST_F(AtlObjects, ComMapAnswersItsInterfacesWithOneIdentity) {
    CComPtr<IThing> thing;
    ASSERT_EQ(CThing::CreateInstance(&thing), S_OK);

    CComQIPtr<IOther> other(thing);
    ASSERT_TRUE(other);
    LONG value = 0;
    EXPECT_EQ(other->Twice(&value), S_OK);
    EXPECT_EQ(value, 42);
    // IsEqualObject compares IUnknown identities, so both pointers must lead to one IUnknown.
    EXPECT_TRUE(thing.IsEqualObject(other));

    INeverAnswered* never = reinterpret_cast<INeverAnswered*>(0x1);
    EXPECT_EQ(thing->QueryInterface(IID_INeverAnswered, reinterpret_cast<void**>(&never)), E_NOINTERFACE);
    EXPECT_EQ(never, nullptr);
    // A null output pointer gives E_POINTER rather than a crash or E_NOINTERFACE.
    EXPECT_EQ(thing->QueryInterface(IID_IThing, nullptr), E_POINTER);
}

TEST_F(AtlObjects, ChainedMapAnswersTheBaseInterfaces) {
    CComObject<CDerivedThing>* derived = nullptr;
    ASSERT_EQ(CComObject<CDerivedThing>::CreateInstance(&derived), S_OK);
    CComPtr<IUnknown> unknown(derived->GetUnknown());
    CComQIPtr<IThing> thing(unknown);
    CComQIPtr<IOther> other(unknown);
    CComQIPtr<INeverAnswered> never(unknown);
    EXPECT_TRUE(thing);
    EXPECT_TRUE(other);
    EXPECT_FALSE(never);  // inherited but not in any map
    EXPECT_TRUE(thing.IsEqualObject(other));
}

TEST_F(AtlObjects, FreeThreadedMarshalerIsAggregatedAsIMarshal) {
    CComPtr<IThing> thing;
    ASSERT_EQ(CThing::CreateInstance(&thing), S_OK);
    CComQIPtr<IMarshal> marshal(thing);
    ASSERT_TRUE(marshal);
    // The marshaler's interfaces lead back to the object that aggregates it.
    CComQIPtr<IThing> back(marshal);
    // The marshaler delegates QueryInterface to CThing, so asking it for IThing returns the very
    // pointer held in thing.
    EXPECT_EQ(back.p, thing.p);
    EXPECT_TRUE(marshal.IsEqualObject(thing));
    CLSID unused;
    EXPECT_EQ(marshal->GetUnmarshalClass(IID_IThing, nullptr, MSHCTX_INPROC, nullptr, MSHLFLAGS_NORMAL, &unused),
              E_NOTIMPL);
}

TEST_F(AtlObjects, StandaloneFreeThreadedMarshalerAnswersIUnknownAndIMarshal) {
    IUnknown* marshaler = nullptr;
    // With no outer unknown, the marshaler is its own identity and answers only its own
    // interfaces, not IThing.
    ASSERT_EQ(CoCreateFreeThreadedMarshaler(nullptr, &marshaler), S_OK);
    CComQIPtr<IMarshal> marshal(marshaler);
    EXPECT_TRUE(marshal);
    CComQIPtr<IThing> none(marshaler);
    EXPECT_FALSE(none);
    marshal.Release();
    // After marshal drops its reference, the creation reference is the last one, so this Release
    // returns 0.
    EXPECT_EQ(marshaler->Release(), 0u);
}

// An outer object that aggregates CThing and exposes its interfaces as its own.
class Outer final : public IUnknown {
public:
    // COM lets an aggregating caller ask only for IID_IUnknown. inner_ receives the inner object's
    // own unknown, which owns the CThing.
    HRESULT Init() {
        return CThing::_CreatorClass::CreateInstance(static_cast<IUnknown*>(this), IID_IUnknown,
                                                     reinterpret_cast<void**>(&inner_));
    }
    // Only IUnknown is answered here so the outer object stays the identity; every other IID goes
    // to the inner object, whose interfaces count references on the outer one.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown) {
            *ppv = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        return inner_ ? inner_->QueryInterface(riid, ppv) : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) {
            refs_ = 1;  // guard against re-entry while the inner object goes
            if (inner_) inner_->Release();
            delete this;
        }
        return left;
    }
    IUnknown* inner_ = nullptr;
    // Starts at 1 so new hands the creator one reference, which the final outer->Release balances.
    ULONG refs_ = 1;
};

TEST_F(AtlObjects, AggregatedObjectDelegatesToTheOuterUnknown) {
    auto* outer = new Outer;
    ASSERT_EQ(outer->Init(), S_OK);
    ASSERT_NE(outer->inner_, nullptr);
    EXPECT_EQ(g_behaviour.live, 1);

    IThing* thing = nullptr;
    ASSERT_EQ(outer->QueryInterface(IID_IThing, reinterpret_cast<void**>(&thing)), S_OK);
    // Trace: 1 from new, plus 1 for thing. Later identity and marshalIdentity each add 1 and give
    // it back, and releasing marshal and thing returns the count to 1.
    EXPECT_EQ(outer->refs_, 2u);  // the reference went to the outer object
    IUnknown* identity = nullptr;
    ASSERT_EQ(thing->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, static_cast<IUnknown*>(outer));
    identity->Release();
    // The marshaler was made with the controlling unknown: it too leads to the outer object.
    IMarshal* marshal = nullptr;
    ASSERT_EQ(thing->QueryInterface(IID_IMarshal, reinterpret_cast<void**>(&marshal)), S_OK);
    IUnknown* marshalIdentity = nullptr;
    marshal->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&marshalIdentity));
    EXPECT_EQ(marshalIdentity, static_cast<IUnknown*>(outer));
    marshalIdentity->Release();
    marshal->Release();
    thing->Release();

    outer->Release();
    EXPECT_EQ(g_behaviour.live, 0);
}

TEST_F(AtlObjects, AggregationIsRefusedWhereItCannotWork) {
    IUnknown* result = reinterpret_cast<IUnknown*>(0x1);
    // The outer unknown is never called: the creators refuse before using it.
    EXPECT_EQ(CLoner::_CreatorClass::CreateInstance(reinterpret_cast<void*>(0x10), IID_IUnknown,
                                                    reinterpret_cast<void**>(&result)),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(result, nullptr);

    // CThing does aggregate in the Outer test, so this refusal comes from asking for IID_IThing
    // rather than IID_IUnknown with an outer.
    IClassFactory* factory = nullptr;
    ASSERT_EQ(platform::atl::ThisModule().GetClassObject(CLSID_AtlThing, IID_IClassFactory,
                                                         reinterpret_cast<void**>(&factory)),
              S_OK);
    IThing* thing = reinterpret_cast<IThing*>(0x1);
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(0x10), IID_IThing, reinterpret_cast<void**>(&thing)),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(thing, nullptr);
    factory->Release();
}

TEST_F(AtlObjects, SupportErrorInfoOnlyForTheOwnInterface) {
    CComPtr<IThing> thing;
    ASSERT_EQ(CThing::CreateInstance(&thing), S_OK);
    CComQIPtr<ISupportErrorInfo> support(thing);
    ASSERT_TRUE(support);
    // ISupportErrorInfoImpl was given only IID_IThing, so every other IID gets S_FALSE.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IThing), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IOther), S_FALSE);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IUnknown), S_FALSE);
}

TEST_F(AtlObjects, ErrorSetsTheThreadErrorInfo) {
    EXPECT_EQ(CThing::Error(u"Something broke", IID_IThing, E_ABORT), E_ABORT);
    // Without an HRESULT, Error returns DISP_E_EXCEPTION. This second call replaces the first, so
    // the thread's error info holds only this text.
    EXPECT_EQ(CThing::Error("No result code"), DISP_E_EXCEPTION);
    IErrorInfo* info = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    CComBSTR description;
    info->GetDescription(&description);
    EXPECT_EQ(std::u16string(description.m_str), u"No result code");
    info->Release();
}

TEST_F(AtlObjects, ModuleCountsObjectsFactoriesAndServerLocks) {
    auto& module = platform::atl::ThisModule();
    IClassFactory* factory = nullptr;
    ASSERT_EQ(module.GetClassObject(CLSID_AtlThing, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    EXPECT_EQ(module.CanUnloadNow(), S_FALSE);  // a held class object keeps the module

    IThing* thing = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IThing, reinterpret_cast<void**>(&thing)), S_OK);
    // One for the held factory and one for the live object.
    EXPECT_EQ(module.GetLockCount(), 2);
    factory->LockServer(TRUE);
    factory->Release();
    thing->Release();
    // Both releases leave only the LockServer(TRUE) lock, so the module still cannot unload.
    EXPECT_EQ(module.GetLockCount(), 1);
    EXPECT_EQ(module.CanUnloadNow(), S_FALSE);

    ASSERT_EQ(module.GetClassObject(CLSID_AtlThing, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    factory->LockServer(FALSE);
    // Unlocking and releasing this second factory brings the count to zero, so CanUnloadNow
    // returns S_OK.
    factory->Release();
    EXPECT_EQ(module.CanUnloadNow(), S_OK);

    void* none = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(module.GetClassObject(CLSID_Unknown, IID_IClassFactory, &none), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(none, nullptr);
}

}  // namespace
