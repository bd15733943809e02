// _com_ptr_t: creation by class id, "{clsid}" text and ProgID, reference handling, QueryInterface
// on construction and assignment, and the errors it raises.
#include <gtest/gtest.h>

#include <cstdlib>

#include "atlbase.h"
#include "atlcom.h"
#include "comdef.h"
#include "comip.h"
#include "testsupport/temp_root.h"
#include "winreg.h"

namespace {

// The smart pointer typedefs wrap these three interfaces. CCounter implements ICounter and IName;
// nothing implements IAbsent, so any query for IAbsent takes the E_NOINTERFACE path.
struct ICounter : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Next(LONG* value) = 0;
};
struct IName : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Length(LONG* value) = 0;
};
struct IAbsent : IUnknown {};

}  // namespace

// The ids are defined before __uuidof and the typedefs below use them. CLSID_NeverBuilt gets a
// creator that always fails.
PLATFORM_INTERFACE_ID(ICounter, "8D2F0A60-3B4C-4D5E-9F60-718293A4B5C6");
PLATFORM_INTERFACE_ID(IName, "8D2F0A61-3B4C-4D5E-9F60-718293A4B5C6");
PLATFORM_INTERFACE_ID(IAbsent, "8D2F0A62-3B4C-4D5E-9F60-718293A4B5C6");
DEFINE_GUID_TEXT(CLSID_Counter, "8D2F0A70-3B4C-4D5E-9F60-718293A4B5C6");
DEFINE_GUID_TEXT(CLSID_NeverBuilt, "8D2F0A71-3B4C-4D5E-9F60-718293A4B5C6");

_COM_SMARTPTR_TYPEDEF(ICounter, __uuidof(ICounter));
_COM_SMARTPTR_TYPEDEF(IName, __uuidof(IName));
// IAbsentPtr passes the IID_IAbsent constant where the other two pass __uuidof, so the typedef
// macro is given both spellings of an id.
_COM_SMARTPTR_TYPEDEF(IAbsent, IID_IAbsent);

namespace {

// ATL's creator class builds this object, and its COM map answers only ICounter and IName. Being
// not aggregatable, it refuses a non-null outer unknown.
class ATL_NO_VTABLE CCounter : public CComObjectRootEx<CComMultiThreadModel>, public ICounter, public IName {
public:
    DECLARE_NOT_AGGREGATABLE(CCounter)
    BEGIN_COM_MAP(CCounter)
    COM_INTERFACE_ENTRY(ICounter)
    COM_INTERFACE_ENTRY(IName)
    END_COM_MAP()
    HRESULT STDMETHODCALLTYPE Next(LONG* value) override {
        *value = ++next_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Length(LONG* value) override {
        *value = 7;
        return S_OK;
    }
    // The current reference count, read through a balanced AddRef/Release.
    ULONG References() {
        // AddRef returns the count after adding its own reference. With one smart pointer holding
        // the object, AddRef returns 2, Release restores 1, and the result is 2 - 1 = 1.
        const ULONG count = GetUnknown()->AddRef();
        GetUnknown()->Release();
        return count - 1;
    }

private:
    LONG next_ = 0;
};

// This is the creator registered for CLSID_Counter. It passes outer and riid to ATL's creator,
// which builds the object and queries riid. An interface the map lacks, such as IAbsent, therefore
// fails here.
HRESULT CreateCounter(IUnknown* outer, REFIID riid, void** ppv) {
    return CCounter::_CreatorClass::CreateInstance(outer, riid, ppv);
}

// It clears the out pointer and returns its own code, so tests can see that a creator's failure
// reaches the caller unchanged.
HRESULT CreateNothing(IUnknown*, REFIID, void** ppv) {
    *ppv = nullptr;
    return E_ACCESSDENIED;
}

class ComPtr : public testing::Test {
protected:
    void SetUp() override {
        // The platform root goes to this fixture's temporary directory before anything is
        // registered, so each test writes the ProgID key into its own fresh registry.
        setenv("SONITRAK_PLATFORM_ROOT", root_.path().c_str(), 1);
        platform::RegisterBuiltinClass(CLSID_Counter, &CreateCounter);
        platform::RegisterBuiltinClass(CLSID_NeverBuilt, &CreateNothing);
        // The default value of the ProgID's CLSID subkey names CLSID_Counter; creating by ProgID
        // resolves through this key. A ProgID without such a key fails with CO_E_CLASSSTRING, as
        // the next test shows.
        ASSERT_EQ(platform::RegistryWriteString(HKEY_CLASSES_ROOT, u"Sonitrak.Counter.1\\CLSID", u"",
                                                u"{8D2F0A70-3B4C-4D5E-9F60-718293A4B5C6}"),
                  ERROR_SUCCESS);
    }
    testsupport::TempDir root_{"sonitrak-comip"};
};

// The downcast is valid only for an ICounter that came from CCounter, which holds for every
// pointer passed here. Tests use it to read the reference count.
CCounter* Object(ICounter* counter) { return static_cast<CCounter*>(counter); }

// Each CreateInstance first releases what the pointer held, so after five creations only the last
// object is left. The creations use the class id, braced text in UTF-16, braced text as lower-case
// narrow text, and the ProgID in both string kinds. That last object is fresh, so Next yields 1
// and one reference remains.
TEST_F(ComPtr, CreateInstanceFromEachKindOfName) {
    ICounterPtr counter;
    EXPECT_EQ(counter.CreateInstance(CLSID_Counter), S_OK);
    EXPECT_TRUE(counter);
    EXPECT_EQ(counter.CreateInstance(u"{8D2F0A70-3B4C-4D5E-9F60-718293A4B5C6}"), S_OK);
    EXPECT_TRUE(counter);
    EXPECT_EQ(counter.CreateInstance("{8d2f0a70-3b4c-4d5e-9f60-718293a4b5c6}"), S_OK);
    EXPECT_TRUE(counter);
    EXPECT_EQ(counter.CreateInstance(u"Sonitrak.Counter.1"), S_OK);
    EXPECT_TRUE(counter);
    EXPECT_EQ(counter.CreateInstance("Sonitrak.Counter.1"), S_OK);
    ASSERT_TRUE(counter);
    LONG value = 0;
    counter->Next(&value);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(Object(counter)->References(), 1u);
}

TEST_F(ComPtr, FailedCreationLeavesNull) {
    ICounterPtr counter;
    ASSERT_EQ(counter.CreateInstance(CLSID_Counter), S_OK);
    // A failed creation also drops the object held before, leaving the pointer null.
    EXPECT_EQ(counter.CreateInstance(u"Sonitrak.Nothing"), CO_E_CLASSSTRING);
    EXPECT_FALSE(counter);
    // Cut-off braced text is neither a GUID nor a registered ProgID.
    EXPECT_EQ(counter.CreateInstance(u"{8D2F0A70-3B4C}"), CO_E_CLASSSTRING);
    EXPECT_EQ(counter.CreateInstance(CLSID_NeverBuilt), E_ACCESSDENIED);
    // The cast selects the wide-string overload; null text is refused rather than treated as a
    // name.
    EXPECT_EQ(counter.CreateInstance(static_cast<LPCOLESTR>(nullptr)), E_INVALIDARG);
    IAbsentPtr absent;
    // The object is built but has no IAbsent, so the query fails and nothing is kept.
    EXPECT_EQ(absent.CreateInstance(CLSID_Counter), E_NOINTERFACE);
    EXPECT_FALSE(absent);
}

TEST_F(ComPtr, CreatingConstructorsRaiseFailuresButNotAMissingInterface) {
    try {
        ICounterPtr counter(CLSID_NeverBuilt);
        FAIL() << "no error raised";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_ACCESSDENIED);
    }
    EXPECT_THROW(ICounterPtr(u"Sonitrak.Nothing"), _com_error);
    // Creation succeeds and only the query fails; this constructor turns that failure into a null
    // pointer instead of raising.
    IAbsentPtr absent(CLSID_Counter);
    EXPECT_FALSE(absent);
    ICounterPtr counter("Sonitrak.Counter.1");
    EXPECT_TRUE(counter);
}

TEST_F(ComPtr, NullPointerUseRaisesEPointer) {
    ICounterPtr counter;
    LONG value = 0;
    try {
        counter->Next(&value);
        FAIL() << "no error raised";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_POINTER);
    }
    EXPECT_THROW(counter.AddRef(), _com_error);
    EXPECT_THROW(counter.Release(), _com_error);
    EXPECT_THROW(static_cast<void>(*counter), _com_error);
    EXPECT_THROW(ICounterPtr(5), _com_error);  // only 0 stands for NULL
    // Assigning the literal 0 clears the pointer without raising.
    EXPECT_NO_THROW(counter = 0);
}

TEST_F(ComPtr, CopiesAttachAndDetachKeepCountsRight) {
    ICounterPtr first;
    ASSERT_EQ(first.CreateInstance(CLSID_Counter), S_OK);
    CCounter* object = Object(first);
    {
        ICounterPtr copy(first);
        // The count is 2: first and copy.
        EXPECT_EQ(object->References(), 2u);
        ICounterPtr assigned;
        assigned = copy;
        EXPECT_EQ(object->References(), 3u);
        ICounterPtr moved(std::move(assigned));
        EXPECT_FALSE(assigned);
        // Moving hands assigned's reference to moved, so the count stays at 3 and assigned is left
        // null.
        EXPECT_EQ(object->References(), 3u);
    }
    // The three inner pointers released their references at the end of the scope.
    EXPECT_EQ(object->References(), 1u);

    // Detach gives the reference to raw without releasing it, so the count stays 1 while first is
    // empty.
    ICounter* raw = first.Detach();
    EXPECT_FALSE(first);
    EXPECT_EQ(object->References(), 1u);
    first.Attach(raw);  // takes the reference over
    EXPECT_EQ(object->References(), 1u);
    // With true, the constructor adds its own reference, so first and second each own one.
    ICounterPtr second(raw, true);
    EXPECT_EQ(object->References(), 2u);
    ICounter** out = &second;  // for an out-parameter: releases what it held
    EXPECT_EQ(*out, nullptr);
    EXPECT_EQ(object->References(), 1u);
    // Attach kept exactly the pointer that Detach returned.
    EXPECT_EQ(first.GetInterfacePtr(), raw);
}

TEST_F(ComPtr, OtherInterfacesAreQueriedAndAMissingOneGivesNull) {
    ICounterPtr counter;
    ASSERT_EQ(counter.CreateInstance(CLSID_Counter), S_OK);
    // Building from a pointer of another interface type queries IName from the held ICounter.
    INamePtr name(counter);  // from another smart pointer
    ASSERT_TRUE(name);
    LONG length = 0;
    name->Length(&length);
    EXPECT_EQ(length, 7);
    INamePtr fromRaw(counter.GetInterfacePtr());  // from a raw pointer of another interface
    EXPECT_TRUE(fromRaw);
    EXPECT_TRUE(name == counter);  // one object, compared through IUnknown
    EXPECT_TRUE(name == counter.GetInterfacePtr());

    IAbsentPtr absent(counter);
    EXPECT_FALSE(absent);
    // Assignment queries as well; on failure it leaves null rather than raising.
    absent = name;
    EXPECT_FALSE(absent);
    EXPECT_TRUE(absent == nullptr);
    // A null source gives null without any query.
    IAbsentPtr fromNull(static_cast<ICounter*>(nullptr));
    EXPECT_FALSE(fromNull);

    IName* queried = nullptr;
    // A query into a raw pointer adds a reference, so it is released at once to keep the final
    // count check exact.
    EXPECT_EQ(counter.QueryInterface(__uuidof(IName), &queried), S_OK);
    ASSERT_NE(queried, nullptr);
    queried->Release();
    // The pointer starts non-null so the test shows that a failed query writes null over it.
    IAbsent* missing = reinterpret_cast<IAbsent*>(0x1);
    EXPECT_EQ(counter.QueryInterface(__uuidof(IAbsent), missing), E_NOINTERFACE);
    EXPECT_EQ(missing, nullptr);
    // The queried pointer was released above, and absent and fromNull hold nothing.
    EXPECT_EQ(Object(counter)->References(), 3u);  // counter, name, fromRaw
}

}  // namespace
