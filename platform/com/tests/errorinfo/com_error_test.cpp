/*
 * Tests _com_error: how it reads description and source from an attached IErrorInfo, what it
 * reports when none is attached, how its AddRef flag decides whose reference it holds, and how
 * _com_issue_error and _com_issue_errorex throw it. The errorex form takes the thread's error info
 * only when the object's ISupportErrorInfo accepts the given interface, and these tests check that
 * through the thread slot left afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "comdef.h"

namespace {

DEFINE_GUID_TEXT(IID_IReporting, "8A4F1C20-0000-4000-8000-00000000AB01");
DEFINE_GUID_TEXT(IID_IOther, "8A4F1C20-0000-4000-8000-00000000AB02");

// Builds an error object through ICreateErrorInfo and returns its IErrorInfo with one reference,
// which the caller owns. A null source or description is simply not set. Releasing the creator
// leaves only that returned reference.
IErrorInfo* MakeInfo(const char16_t* source, const char16_t* description) {
    ICreateErrorInfo* create = nullptr;
    CreateErrorInfo(&create);
    if (source) create->SetSource(const_cast<LPOLESTR>(source));
    if (description) create->SetDescription(const_cast<LPOLESTR>(description));
    IErrorInfo* info = nullptr;
    create->QueryInterface(__uuidof(IErrorInfo), reinterpret_cast<void**>(&info));
    create->Release();
    return info;
}

TEST(ComErrorTest, DescriptionAndSourceComeFromTheErrorInfo) {
    _com_error error(E_FAIL, MakeInfo(u"Thing.1", u"It broke"));  // takes over the reference
    EXPECT_EQ(error.Error(), E_FAIL);
    EXPECT_TRUE(error.Description() == u"It broke");
    EXPECT_TRUE(error.Source() == u"Thing.1");

    _com_error copy = error;  // shares the info
    // ErrorInfo() hands out a reference of its own, which is why it is released here while the
    // copy keeps working.
    IErrorInfo* info = copy.ErrorInfo();
    ASSERT_NE(info, nullptr);
    info->Release();
    EXPECT_TRUE(copy.Description() == u"It broke");
}

TEST(ComErrorTest, WithoutErrorInfoTextsAreEmptyAndTheMessageIsTheSystemText) {
    _com_error error(E_INVALIDARG);
    EXPECT_EQ(error.ErrorInfo(), nullptr);
    EXPECT_EQ(error.Description().length(), 0u);
    // Without info, Description holds no string at all, so operator! is true; a zero length alone
    // would not show that.
    EXPECT_TRUE(!error.Description());
    EXPECT_EQ(error.Source().length(), 0u);
    const std::u16string message = error.ErrorMessage();
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message.find(u"\r\n"), std::u16string::npos);  // no closing line break
    EXPECT_EQ(error.ErrorMessage(), error.ErrorMessage());   // kept, same pointer

    // A code with no system text reads "Unknown error " followed by the code as eight upper-case
    // hex digits.
    _com_error unknown(static_cast<HRESULT>(0x8123ABCDu));
    EXPECT_EQ(std::u16string(unknown.ErrorMessage()), u"Unknown error 0x8123ABCD");
}

TEST(ComErrorTest, AddRefFlagDecidesWhoseReferenceItHolds) {
    IErrorInfo* info = MakeInfo(u"s", u"d");
    {
        // With true the error adds a reference of its own and drops it when it is destroyed, so
        // ours outlives the block.
        _com_error error(E_FAIL, info, true);
    }
    EXPECT_EQ(info->AddRef(), 2u);  // our one reference survived, plus this AddRef
    info->Release();
    info->Release();
}

// Supports error info for IID_IReporting only.
class Reporter : public ISupportErrorInfo {
public:
    // Answers only IUnknown and ISupportErrorInfo.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (riid == __uuidof(IUnknown) || riid == __uuidof(ISupportErrorInfo)) {
            *ppv = static_cast<ISupportErrorInfo*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The object lives on the stack, so both counts are fixed values and nothing is ever freed.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // S_FALSE for every other interface, which is how _com_issue_errorex learns to ignore the
    // thread's info.
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
        return riid == IID_IReporting ? S_OK : S_FALSE;
    }
};

TEST(ComErrorTest, IssueErrorExTakesTheThreadInfoOnlyWhenTheObjectSupportsIt) {
    Reporter reporter;
    IErrorInfo* info = MakeInfo(u"Reporter", u"from the object");
    // The slot keeps a reference of its own, so releasing ours next leaves the info waiting there.
    SetErrorInfo(0, info);
    info->Release();
    try {
        // IID_IOther is refused, so no info is attached; the thread's info stays in the slot, as
        // the second call below still finds it.
        _com_issue_errorex(E_ACCESSDENIED, &reporter, IID_IOther);
        FAIL() << "must throw";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_ACCESSDENIED);
        EXPECT_EQ(e.ErrorInfo(), nullptr);
    }
    try {
        _com_issue_errorex(E_ACCESSDENIED, &reporter, IID_IReporting);
        FAIL() << "must throw";
    } catch (const _com_error& e) {
        EXPECT_TRUE(e.Description() == u"from the object");
    }
    IErrorInfo* left = nullptr;
    // The accepted call took the info out of the slot, so nothing is left.
    EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE);  // taken by the error
}

TEST(ComErrorTest, IssueErrorThrowsTheResult) {
    try {
        _com_issue_error(E_OUTOFMEMORY);
        FAIL() << "must throw";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_OUTOFMEMORY);
    }
    // The test expects 0x80040205 to map to 5, its offset from 0x80040200, while E_FAIL, outside
    // that range, maps to 0.
    EXPECT_EQ(_com_error(static_cast<HRESULT>(0x80040205u)).WCode(), 5);
    EXPECT_EQ(_com_error(E_FAIL).WCode(), 0);
}

}  // namespace
