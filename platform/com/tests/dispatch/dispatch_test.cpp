/*
 * Tests a table-driven IDispatch. TestThing inherits GetIDsOfNames and Invoke from
 * platform::IDispatchImpl, which work from the kTestThingMembers table of ids, names, accessors
 * and constants; TestThing itself supplies only the ITestThing methods and its reference count.
 * Args builds the DISPPARAMS a caller would pass, Result owns one result VARIANT, and the
 * DispatchTest fixture sends each call to Invoke on a single TestThing held by value. The tests
 * cover name lookup, argument conversion and the argErr positions it reports, by-reference outs,
 * property get and put with the named DISPID_PROPERTYPUT argument, optional arguments, safe
 * arrays, error info turned into EXCEPINFO, and read-only module constants.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "atlcomcli.h"
#include "dispatch_table.h"

// Interface ids attach at namespace scope.
struct ITestThing : IDispatch {
    STDMETHOD(Add)(LONG a, LONG b, LONG* sum) = 0;
    STDMETHOD(get_Name)(BSTR* name) = 0;
    STDMETHOD(put_Name)(BSTR name) = 0;
    STDMETHOD(Split)(BSTR text, BSTR* head, BSTR* tail) = 0;
    STDMETHOD(get_When)(DATE* when) = 0;
    STDMETHOD(put_When)(DATE when) = 0;
    STDMETHOD(Fail)(LONG code) = 0;
    // In the table, note is the optional argument and text is the result.
    STDMETHOD(Describe)(VARIANT_BOOL flag, VARIANT note, BSTR* text) = 0;
    STDMETHOD(CountBytes)(SAFEARRAY* bytes, LONG* count) = 0;
    STDMETHOD(Refuse)() = 0;
    STDMETHOD(Echo)(VARIANT value, VARIANT* copy) = 0;
};
PLATFORM_INTERFACE_ID(ITestThing, "5D1F3C2B-7A46-4E0B-9C11-0D2E3F405162");
DEFINE_GUID_TEXT(CLSID_TestThing, "5D1F3C2B-7A46-4E0B-9C11-0D2E3F405163");

namespace {

// Get and put of one property share an id: 2 for Name and 4 for When. retval makes the last
// parameter the call's result. optional = 1 lets one trailing argument, Describe's note, be left
// out. Template arguments after the member pointer give parameter VARTYPEs where they can't be
// inferred: DATE is a double, so When names VT_DATE. kFirstModuleConstantId starts the ids of the
// read-only constants.
inline constexpr platform::DispatchMember kTestThingMembers[] = {
    platform::DispMethod<&ITestThing::Add>(1, u"Add", {.retval = true}),
    platform::DispGet<&ITestThing::get_Name>(2, u"Name"),
    platform::DispPut<&ITestThing::put_Name>(2, u"Name"),
    platform::DispMethod<&ITestThing::Split>(3, u"Split"),
    platform::DispGet<&ITestThing::get_When, VT_DATE | VT_BYREF>(4, u"When"),
    platform::DispPut<&ITestThing::put_When, VT_DATE>(4, u"When"),
    platform::DispMethod<&ITestThing::Fail>(5, u"Fail"),
    platform::DispMethod<&ITestThing::Describe>(6, u"Describe", {.retval = true, .optional = 1}),
    platform::DispMethod<&ITestThing::CountBytes, VT_ARRAY | VT_UI1, VT_I4 | VT_BYREF>(7, u"CountBytes",
                                                                                       {.retval = true}),
    platform::DispMethod<&ITestThing::Refuse>(8, u"Refuse"),
    platform::DispMethod<&ITestThing::Echo>(9, u"Echo"),
    platform::DispConstant(platform::kFirstModuleConstantId, u"kLimit", 7),
    platform::DispConstant(platform::kFirstModuleConstantId + 1, u"kRatio", 0.75),
};

// IDispatchImpl supplies the IDispatch methods from the table, and this class supplies IUnknown.
class TestThing final : public platform::IDispatchImpl<ITestThing, &IID_ITestThing, kTestThingMembers> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        // All three ids get the same ITestThing pointer, which also serves as the IDispatch and
        // IUnknown.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(ITestThing)) {
            *ppv = static_cast<ITestThing*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }  // lives on the stack

    STDMETHODIMP Add(LONG a, LONG b, LONG* sum) override {
        *sum = a + b;
        return S_OK;
    }
    // CopyTo gives the caller its own copy of the string to free.
    STDMETHODIMP get_Name(BSTR* name) override { return name_.CopyTo(name); }
    STDMETHODIMP put_Name(BSTR name) override { return name_.AssignBSTR(name); }
    // Splits at the first blank, so "left right" gives "left" and "right". Without a blank the
    // tail is empty, and null text counts as empty.
    STDMETHODIMP Split(BSTR text, BSTR* head, BSTR* tail) override {
        const std::u16string whole(text ? text : u"");
        const auto at = whole.find(u' ');
        *head = SysAllocString(whole.substr(0, at).c_str());
        *tail = SysAllocString(at == std::u16string::npos ? u"" : whole.substr(at + 1).c_str());
        return S_OK;
    }
    STDMETHODIMP get_When(DATE* when) override {
        *when = when_;
        return S_OK;
    }
    STDMETHODIMP put_When(DATE when) override {
        when_ = when;
        return S_OK;
    }
    STDMETHODIMP Fail(LONG code) override {
        // The LONG is used as the HRESULT. AtlReportError sets error info with this description
        // and the class id, then returns that code, which Invoke reports in EXCEPINFO.
        return AtlReportError(CLSID_TestThing, u"Nothing to fail with", IID_ITestThing, static_cast<HRESULT>(code));
    }
    STDMETHODIMP Describe(VARIANT_BOOL flag, VARIANT note, BSTR* text) override {
        std::u16string result = flag == VARIANT_TRUE ? u"on" : u"off";
        // An omitted optional argument arrives as VT_ERROR with DISP_E_PARAMNOTFOUND, whether the
        // caller left it out or passed it as Missing.
        if (note.vt == VT_ERROR && note.scode == DISP_E_PARAMNOTFOUND)
            result += u"/no note";
        else if (note.vt == VT_BSTR)
            result += u"/" + std::u16string(note.bstrVal);
        *text = SysAllocString(result.c_str());
        return S_OK;
    }
    STDMETHODIMP CountBytes(SAFEARRAY* bytes, LONG* count) override {
        *count = static_cast<LONG>(bytes->rgsabound[0].cElements);
        return S_OK;
    }
    STDMETHODIMP Refuse() override { return E_NOTIMPL; }  // sets no error info
    STDMETHODIMP Echo(VARIANT value, VARIANT* copy) override {
        VariantInit(copy);  // an [out] VARIANT starts empty
        return VariantCopy(copy, &value);
    }

    // Starts at 1 for the instance itself and rises only while queried pointers are held.
    std::atomic<ULONG> references{1};

private:
    // Property gets return this value until a put replaces it.
    CComBSTR name_{u"initial"};
    DATE when_ = 0;
};

// Arguments as a caller writes them, first to last; stored reversed as DISPPARAMS wants.
class Args {
public:
    // Each lambda captures its argument by reference. Push calls the lambda before it returns, so
    // the captured value is still alive when it is used.
    Args& Long(LONG v) { return Push(VT_I4, [&](VARIANT& x) { x.lVal = v; }); }
    Args& Text(const char16_t* v) { return Push(VT_BSTR, [&](VARIANT& x) { x.bstrVal = SysAllocString(v); }); }
    Args& Real(double v) { return Push(VT_R8, [&](VARIANT& x) { x.dblVal = v; }); }
    Args& Bool(bool v) { return Push(VT_BOOL, [&](VARIANT& x) { x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE; }); }
    // The VARIANT only points at target, so target must outlive the call.
    Args& Ref(VARTYPE vt, void* target) { return Push(vt | VT_BYREF, [&](VARIANT& x) { x.byref = target; }); }
    // The array is borrowed; the caller destroys it.
    Args& Array(SAFEARRAY* psa) { return Push(VT_ARRAY | VT_UI1, [&](VARIANT& x) { x.parray = psa; }); }
    // This marks an omitted optional argument in the form Invoke expects.
    Args& Missing() { return Push(VT_ERROR, [&](VARIANT& x) { x.scode = DISP_E_PARAMNOTFOUND; }); }
    // The named id applies to rgvarg[0], the last argument pushed, so push the value first.
    Args& NamedPutValue() {
        named_ = DISPID_PROPERTYPUT;
        return *this;
    }

    // Rebuilt on every call from values_, so it covers every argument pushed so far. The pointers
    // into values_ stay valid only until the next push.
    DISPPARAMS* Params() {
        params_.cArgs = static_cast<UINT>(values_.size());
        params_.rgvarg = values_.empty() ? nullptr : values_.data();
        params_.cNamedArgs = named_ ? 1 : 0;
        params_.rgdispidNamedArgs = named_ ? &named_ : nullptr;
        return &params_;
    }
    ~Args() {
        // Only values this class owns are cleared, such as BSTRs from Text. By-reference targets
        // and arrays belong to the test.
        for (VARIANT& v : values_)
            if (!(v.vt & VT_BYREF) && !(v.vt & VT_ARRAY)) VariantClear(&v);
    }

private:
    template <class F>
    Args& Push(VARTYPE vt, F set) {
        VARIANT v;
        VariantInit(&v);
        v.vt = vt;
        set(v);
        values_.insert(values_.begin(), v);  // the last argument ends up first
        return *this;
    }
    std::vector<VARIANT> values_;
    DISPID named_ = 0;
    DISPPARAMS params_{};
};

// Owns one result VARIANT and clears it when destroyed, so BSTR results are freed.
struct Result {
    VARIANT v;
    Result() { VariantInit(&v); }
    ~Result() { VariantClear(&v); }
};

class DispatchTest : public ::testing::Test {
protected:
    // The riid is always IID_NULL. exception and argErr are passed through only when a test wants
    // them.
    HRESULT Call(DISPID id, WORD flags, Args& args, VARIANT* result = nullptr, EXCEPINFO* exception = nullptr,
                 UINT* argErr = nullptr) {
        return thing.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, args.Params(), result, exception, argErr);
    }
    // Resolves one name. A failed lookup records a test failure but the id is still returned.
    DISPID IdOf(const char16_t* name) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        DISPID id = 0;
        EXPECT_EQ(thing.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
        return id;
    }
    TestThing thing;
};

TEST_F(DispatchTest, NamesResolveWithoutCaseAndUnknownNamesAreRefused) {
    EXPECT_EQ(IdOf(u"Add"), 1);
    EXPECT_EQ(IdOf(u"split"), 3);
    EXPECT_EQ(IdOf(u"NAME"), 2);
    // The constant's id is kFirstModuleConstantId, which the table gave it.
    EXPECT_EQ(IdOf(u"kLimit"), 0x40000000);

    LPOLESTR unknown[] = {const_cast<LPOLESTR>(u"Nope")};
    DISPID id = 0;
    EXPECT_EQ(thing.GetIDsOfNames(IID_NULL, unknown, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);
    // An unknown name has DISPID_UNKNOWN written into its slot.
    EXPECT_EQ(id, DISPID_UNKNOWN);
    // A second name would be a parameter name, and none are resolved. The member's id is still
    // filled in, the parameter slot gets DISPID_UNKNOWN, and the call fails overall.
    LPOLESTR withParameter[] = {const_cast<LPOLESTR>(u"Add"), const_cast<LPOLESTR>(u"a")};
    DISPID ids[2] = {};
    EXPECT_EQ(thing.GetIDsOfNames(IID_NULL, withParameter, 2, LOCALE_USER_DEFAULT, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    // Any riid other than IID_NULL is refused.
    EXPECT_EQ(thing.GetIDsOfNames(IID_ITestThing, unknown, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNINTERFACE);
    // The count starts at 9 to show that the call writes 0 over it.
    UINT count = 9;
    EXPECT_EQ(thing.GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
}

TEST_F(DispatchTest, MethodByValueWithConversionAndRetval) {
    Args args;
    args.Long(40).Text(u" 2 ");  // the text converts to the LONG parameter
    Result sum;
    // The lower-case name resolves to Add's id.
    ASSERT_EQ(Call(IdOf(u"add"), DISPATCH_METHOD, args, &sum.v), S_OK);
    EXPECT_EQ(sum.v.vt, VT_I4);
    EXPECT_EQ(sum.v.lVal, 42);
}

TEST_F(DispatchTest, ConversionFailureNamesTheArgument) {
    struct Case {
        const char16_t* second;
        HRESULT expected;
    } cases[] = {{u"junk", DISP_E_TYPEMISMATCH}, {u"99999999999", DISP_E_OVERFLOW}};
    for (const auto& c : cases) {
        Args args;
        args.Long(1).Text(c.second);
        UINT argErr = 99;
        EXPECT_EQ(Call(1, DISPATCH_METHOD, args, nullptr, nullptr, &argErr), c.expected);
        EXPECT_EQ(argErr, 0u);  // the second argument sits first in rgvarg
    }
    Args first;
    // Here the text is the first argument, stored second in rgvarg, so argErr is 1.
    first.Text(u"x").Long(1);
    UINT argErr = 99;
    EXPECT_EQ(Call(1, DISPATCH_METHOD, first, nullptr, nullptr, &argErr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argErr, 1u);
}

TEST_F(DispatchTest, OutArgumentsByTypedReferenceAndByVariantReference) {
    BSTR head = nullptr;
    VARIANT tail;
    VariantInit(&tail);
    tail.vt = VT_I4;  // replaced by the result
    Args args;
    // Stored reversed: rgvarg holds tail, head, text.
    args.Text(u"left right").Ref(VT_BSTR, &head).Ref(VT_VARIANT, &tail);
    ASSERT_EQ(Call(3, DISPATCH_METHOD, args), S_OK);
    EXPECT_EQ(std::u16string(head), u"left");
    EXPECT_EQ(tail.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(tail.bstrVal), u"right");
    SysFreeString(head);
    VariantClear(&tail);

    LONG wrongType = 0;
    Args wrong;
    // A VT_I4 reference for a BSTR* parameter is not converted. argErr 1 is that reference, since
    // rgvarg holds tail, wrongType, text.
    wrong.Text(u"a b").Ref(VT_I4, &wrongType).Ref(VT_VARIANT, &tail);
    UINT argErr = 99;
    EXPECT_EQ(Call(3, DISPATCH_METHOD, wrong, nullptr, nullptr, &argErr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argErr, 1u);
}

TEST_F(DispatchTest, VariantArgumentsAndAVariantOutReplacingAnOldValue) {
    VARIANT target;
    VariantInit(&target);
    target.vt = VT_BSTR;
    target.bstrVal = SysAllocString(u"old value");  // freed by the call, not leaked
    Args args;
    args.Text(u"echoed").Ref(VT_VARIANT, &target);
    ASSERT_EQ(Call(9, DISPATCH_METHOD, args), S_OK);
    EXPECT_EQ(target.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(target.bstrVal), u"echoed");
    VariantClear(&target);

    // An in-argument given by reference is read through it.
    LONG number = 31;
    Args byRef;
    // Echo copies the LONG read through the pointer into the VARIANT out.
    byRef.Ref(VT_I4, &number).Ref(VT_VARIANT, &target);
    ASSERT_EQ(Call(9, DISPATCH_METHOD, byRef), S_OK);
    EXPECT_EQ(target.vt, VT_I4);
    EXPECT_EQ(target.lVal, 31);
}

TEST_F(DispatchTest, PropertiesGetAndPutWithTheNamedValue) {
    Args none;
    Result name;
    ASSERT_EQ(Call(2, DISPATCH_PROPERTYGET, none, &name.v), S_OK);
    EXPECT_EQ(std::u16string(name.v.bstrVal), u"initial");

    Args put;
    // A property put needs its value named DISPID_PROPERTYPUT.
    put.Text(u"renamed").NamedPutValue();
    ASSERT_EQ(Call(2, DISPATCH_PROPERTYPUT, put), S_OK);
    Result again;
    // METHOD and PROPERTYGET together are accepted for a property read.
    ASSERT_EQ(Call(2, DISPATCH_METHOD | DISPATCH_PROPERTYGET, none, &again.v), S_OK);
    EXPECT_EQ(std::u16string(again.v.bstrVal), u"renamed");

    // A DATE property hands back VT_DATE, not VT_R8.
    Args when;
    // Passed as VT_R8, the value converts to the DATE parameter of put_When.
    when.Real(45000.25).NamedPutValue();
    ASSERT_EQ(Call(4, DISPATCH_PROPERTYPUT, when), S_OK);
    Result date;
    ASSERT_EQ(Call(4, DISPATCH_PROPERTYGET, none, &date.v), S_OK);
    EXPECT_EQ(date.v.vt, VT_DATE);
    EXPECT_EQ(date.v.date, 45000.25);

    Args stray;
    stray.Long(1).NamedPutValue();
    // A method call refuses a named argument.
    EXPECT_EQ(Call(1, DISPATCH_METHOD, stray), DISP_E_NONAMEDARGS);
    EXPECT_EQ(Call(3, DISPATCH_PROPERTYGET, none), DISP_E_MEMBERNOTFOUND);  // a method, no property
    // An id with no table entry finds no member.
    EXPECT_EQ(Call(77, DISPATCH_METHOD, none), DISP_E_MEMBERNOTFOUND);
}

TEST_F(DispatchTest, FailingMethodFillsExcepInfo) {
    Args args;
    // This argument becomes Fail's HRESULT.
    args.Long(static_cast<LONG>(E_ACCESSDENIED));
    EXCEPINFO exception{};
    // When an EXCEPINFO is given, failure comes back as DISP_E_EXCEPTION and the member's own code
    // goes into scode.
    ASSERT_EQ(Call(5, DISPATCH_METHOD, args, nullptr, &exception), DISP_E_EXCEPTION);
    EXPECT_EQ(exception.scode, E_ACCESSDENIED);
    ASSERT_NE(exception.bstrDescription, nullptr);
    EXPECT_EQ(std::u16string(exception.bstrDescription), u"Nothing to fail with");
    // The source is the class id as braced text.
    EXPECT_EQ(std::u16string(exception.bstrSource), u"{5D1F3C2B-7A46-4E0B-9C11-0D2E3F405163}");
    // The caller owns the BSTRs in EXCEPINFO and frees each one.
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrHelpFile);

    // A stale error info from before the call is not reported for a failure that set none.
    AtlReportError(CLSID_TestThing, u"stale", IID_ITestThing, E_FAIL);
    Args none;
    EXCEPINFO refused{};
    ASSERT_EQ(Call(8, DISPATCH_METHOD, none, nullptr, &refused), DISP_E_EXCEPTION);
    EXPECT_EQ(refused.scode, E_NOTIMPL);
    EXPECT_EQ(refused.bstrDescription, nullptr);
    EXPECT_EQ(refused.bstrSource, nullptr);

    // Without an EXCEPINFO the member's own result comes back.
    EXPECT_EQ(Call(8, DISPATCH_METHOD, none), E_NOTIMPL);
    Args bad;
    bad.Long(1).Long(2);
    // Fail takes one argument, so two give DISP_E_BADPARAMCOUNT.
    EXPECT_EQ(Call(5, DISPATCH_METHOD, bad), DISP_E_BADPARAMCOUNT);
}

TEST_F(DispatchTest, OptionalArgumentsAndCounts) {
    struct Case {
        bool passNote;
        bool passMissing;
        const char16_t* expected;
    } cases[] = {{false, false, u"on/no note"}, {false, true, u"on/no note"}, {true, false, u"on/memo"}};
    for (const auto& c : cases) {
        Args args;
        args.Bool(true);
        if (c.passNote) args.Text(u"memo");
        if (c.passMissing) args.Missing();
        Result text;
        ASSERT_EQ(Call(6, DISPATCH_METHOD, args, &text.v), S_OK);
        EXPECT_EQ(std::u16string(text.v.bstrVal), c.expected);
    }
    Args none;
    EXPECT_EQ(Call(6, DISPATCH_METHOD, none), DISP_E_BADPARAMCOUNT);  // the flag is required
    Args missingRequired;
    missingRequired.Missing();
    UINT argErr = 99;
    // A Missing marker cannot stand in for the required flag; argErr 0 points at that marker.
    EXPECT_EQ(Call(6, DISPATCH_METHOD, missingRequired, nullptr, nullptr, &argErr), DISP_E_PARAMNOTOPTIONAL);
    EXPECT_EQ(argErr, 0u);
}

TEST_F(DispatchTest, ByteArrayArgument) {
    // Five bytes with lower bound 0.
    SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, 5);
    Args args;
    args.Array(bytes);
    Result count;
    ASSERT_EQ(Call(7, DISPATCH_METHOD, args, &count.v), S_OK);
    EXPECT_EQ(count.v.lVal, 5);
    // Destroyed here because Args leaves arrays alone.
    SafeArrayDestroy(bytes);

    Args text;
    text.Text(u"not an array");
    // Text is not converted to a byte array.
    EXPECT_EQ(Call(7, DISPATCH_METHOD, text), DISP_E_TYPEMISMATCH);
}

TEST_F(DispatchTest, ModuleConstantsAreReadOnly) {
    Args none;
    Result limit;
    ASSERT_EQ(Call(platform::kFirstModuleConstantId, DISPATCH_PROPERTYGET, none, &limit.v), S_OK);
    EXPECT_EQ(limit.v.vt, VT_I4);
    EXPECT_EQ(limit.v.lVal, 7);
    Result ratio;
    // Lookup ignores case, and METHOD together with PROPERTYGET reads a constant too.
    ASSERT_EQ(Call(IdOf(u"KRATIO"), DISPATCH_PROPERTYGET | DISPATCH_METHOD, none, &ratio.v), S_OK);
    EXPECT_EQ(ratio.v.dblVal, 0.75);
    Args put;
    put.Long(8).NamedPutValue();
    // Constants have no put, so a put finds no member.
    EXPECT_EQ(Call(platform::kFirstModuleConstantId, DISPATCH_PROPERTYPUT, put), DISP_E_MEMBERNOTFOUND);
}

TEST_F(DispatchTest, CallsThroughTheIDispatchPointer) {
    IDispatch* dispatch = nullptr;
    // The query adds a reference to thing, and the Release at the end balances it.
    ASSERT_EQ(thing.QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(&dispatch)), S_OK);
    Args args;
    args.Long(2).Long(3);
    Result sum;
    ASSERT_EQ(dispatch->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, args.Params(), &sum.v, nullptr,
                               nullptr),
              S_OK);
    EXPECT_EQ(sum.v.lVal, 5);
    // Through the IDispatch pointer too, any riid other than IID_NULL is refused.
    EXPECT_EQ(dispatch->Invoke(1, IID_ITestThing, LOCALE_USER_DEFAULT, DISPATCH_METHOD, args.Params(), nullptr,
                               nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);
    dispatch->Release();
}

}  // namespace
