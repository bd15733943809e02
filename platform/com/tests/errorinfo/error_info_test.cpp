/*
 * Tests the per-thread error-info slot and the object stored in it. CreateErrorInfo yields an
 * object whose ICreateErrorInfo setters feed its IErrorInfo getters. SetErrorInfo stores one
 * reference per thread, replacing and releasing any earlier one, and GetErrorInfo hands that
 * reference to the caller and empties the slot. AtlReportError builds and stores such an object in
 * one call. Reference counts are checked by the values Release returns, so a test that takes a
 * reference must release exactly that one.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "atlcomcli.h"
#include "oleauto.h"

namespace {

DEFINE_GUID_TEXT(IID_ITestThing, "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
DEFINE_GUID_TEXT(CLSID_Unregistered, "11111111-2222-3333-4444-555555555555");

// Like the other helper but asserts that creation succeeds; the caller owns the one reference
// returned.
IErrorInfo* MakeInfo(const char16_t* source, const char16_t* description) {
    ICreateErrorInfo* create = nullptr;
    EXPECT_EQ(CreateErrorInfo(&create), S_OK);
    create->SetSource(const_cast<LPOLESTR>(source));
    create->SetDescription(const_cast<LPOLESTR>(description));
    IErrorInfo* info = nullptr;
    EXPECT_EQ(create->QueryInterface(__uuidof(IErrorInfo), reinterpret_cast<void**>(&info)), S_OK);
    create->Release();
    return info;
}

// Reads the description into a std::u16string and frees the BSTR; a null BSTR becomes an empty
// string.
std::u16string Description(IErrorInfo* info) {
    BSTR text = nullptr;
    info->GetDescription(&text);
    std::u16string result(text ? text : u"");
    SysFreeString(text);
    return result;
}

TEST(ErrorInfoTest, CreatedObjectHoldsWhatWasSet) {
    ICreateErrorInfo* create = nullptr;
    ASSERT_EQ(CreateErrorInfo(&create), S_OK);
    create->SetGUID(IID_ITestThing);
    create->SetSource(const_cast<LPOLESTR>(u"Thing.Source"));
    create->SetDescription(const_cast<LPOLESTR>(u"It broke"));
    create->SetHelpFile(const_cast<LPOLESTR>(u"help.chm"));
    create->SetHelpContext(42);
    IErrorInfo* info = nullptr;
    ASSERT_EQ(create->QueryInterface(__uuidof(IErrorInfo), reinterpret_cast<void**>(&info)), S_OK);
    create->Release();

    // Starting from GUID_NULL makes a getter that writes nothing fail the comparison.
    GUID guid = GUID_NULL;
    info->GetGUID(&guid);
    EXPECT_EQ(guid, IID_ITestThing);
    BSTR source = nullptr;
    info->GetSource(&source);
    EXPECT_EQ(std::u16string(source), u"Thing.Source");
    SysFreeString(source);
    EXPECT_EQ(Description(info), u"It broke");
    DWORD context = 0;
    info->GetHelpContext(&context);
    EXPECT_EQ(context, 42u);
    BSTR help = nullptr;
    info->GetHelpFile(&help);
    EXPECT_EQ(std::u16string(help), u"help.chm");
    SysFreeString(help);
    // Release returns 0 because the creator's release left this as the only reference.
    EXPECT_EQ(info->Release(), 0u);
}

TEST(ErrorInfoTest, GetHandsOverAndClearsTheSlot) {
    IErrorInfo* info = nullptr;
    // An empty slot answers S_FALSE and writes null to the out pointer.
    EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE);
    EXPECT_EQ(info, nullptr);

    IErrorInfo* first = MakeInfo(u"A", u"first");
    IErrorInfo* second = MakeInfo(u"B", u"second");
    ASSERT_EQ(SetErrorInfo(0, first), S_OK);
    ASSERT_EQ(SetErrorInfo(0, second), S_OK);  // replaces the first and releases it
    // Reaching 0 here shows the slot dropped its reference to first when second replaced it.
    EXPECT_EQ(first->Release(), 0u);
    second->Release();

    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    EXPECT_EQ(Description(info), u"second");
    EXPECT_EQ(info->Release(), 0u);  // the slot gave its reference away
    // After a hand-over the slot is empty again.
    EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE);

}

// A slot set on the main thread is invisible to another thread, and the other thread's own info
// never reaches the main one.
TEST(ErrorInfoTest, EachThreadHasItsOwnSlot) {
    IErrorInfo* mine = MakeInfo(u"main", u"main thread");
    SetErrorInfo(0, mine);
    mine->Release();

    std::u16string seenOnOther = u"unset";
    HRESULT otherFirst = E_FAIL;
    std::thread other([&] {
        IErrorInfo* info = nullptr;
        // Expected S_FALSE even though the main thread's slot is full.
        otherFirst = GetErrorInfo(0, &info);
        IErrorInfo* own = MakeInfo(u"other", u"other thread");
        SetErrorInfo(0, own);  // released when this thread ends
        own->Release();
        IErrorInfo* back = nullptr;
        GetErrorInfo(0, &back);
        seenOnOther = Description(back);
        back->Release();
    });
    // Joined before the captured results are read, since the thread writes them.
    other.join();
    EXPECT_EQ(otherFirst, S_FALSE);
    EXPECT_EQ(seenOnOther, u"other thread");

    IErrorInfo* info = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    EXPECT_EQ(Description(info), u"main thread");
    info->Release();
}

TEST(ErrorInfoTest, NullClearsAndBadArgumentsAreRefused) {
    IErrorInfo* info = MakeInfo(u"x", u"y");
    SetErrorInfo(0, info);
    info->Release();
    // Setting null clears the slot and still succeeds.
    EXPECT_EQ(SetErrorInfo(0, nullptr), S_OK);
    IErrorInfo* none = nullptr;
    EXPECT_EQ(GetErrorInfo(0, &none), S_FALSE);
    // A reserved value other than 0, or a null out pointer, is refused with E_INVALIDARG before
    // the slot is touched.
    EXPECT_EQ(GetErrorInfo(1, &none), E_INVALIDARG);
    EXPECT_EQ(GetErrorInfo(0, nullptr), E_INVALIDARG);
}

TEST(AtlReportErrorTest, SetsErrorInfoAndReturnsTheResult) {
    // AtlReportError returns the HRESULT it was given and leaves an info object in the thread slot
    // carrying the description, a source from the class and the interface as its GUID.
    EXPECT_EQ(AtlReportError(CLSID_Unregistered, u"Bad input", IID_ITestThing, E_INVALIDARG), E_INVALIDARG);
    IErrorInfo* info = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    EXPECT_EQ(Description(info), u"Bad input");
    BSTR source = nullptr;
    info->GetSource(&source);
    // No ProgID is registered for the class in this empty platform root: its class id stands in.
    EXPECT_EQ(std::u16string(source), u"{11111111-2222-3333-4444-555555555555}");
    SysFreeString(source);
    GUID guid = GUID_NULL;
    info->GetGUID(&guid);
    EXPECT_EQ(guid, IID_ITestThing);
    info->Release();

    // The narrow overload takes UTF-8, which arrives converted to UTF-16 in the description below.
    EXPECT_EQ(AtlReportError(CLSID_Unregistered, "narrow text \xC3\xA9"), DISP_E_EXCEPTION);  // 0 becomes this
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    EXPECT_EQ(Description(info), u"narrow text \u00e9");
    info->Release();
}

}  // namespace
