/*
 * Tests ComErrorText and HResultText. With error information attached, the text is "Source: ...;
 * Description: ...", even when both parts are empty. Without it, the text equals _com_error's
 * system message for each listed code, including 0x8123ABCD.
 */
#include <gtest/gtest.h>

#include "nfutil/com_error_text.h"
#include "oleauto.h"

namespace {

_com_error ErrorWithInfo(const char16_t* source, const char16_t* description) {
    ICreateErrorInfo* create = nullptr;
    EXPECT_EQ(CreateErrorInfo(&create), S_OK);
    create->SetSource(const_cast<LPOLESTR>(source));
    create->SetDescription(const_cast<LPOLESTR>(description));
    IErrorInfo* info = nullptr;
    create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
    create->Release();
    // Passing false hands the reference from QueryInterface to the _com_error instead of adding
    // another.
    return _com_error(E_FAIL, info, false);
}

TEST(ComErrorText, UsesSourceAndDescriptionOfTheErrorInformation) {
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(ComErrorText(ErrorWithInfo(u"X", u"Y")))),
              u"Source: X; Description: Y");
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(ComErrorText(ErrorWithInfo(u"", u"")))),
              u"Source: ; Description: ");
}

TEST(ComErrorText, WithoutInformationGivesTheSystemText) {
    const HRESULT codes[] = {E_FAIL, REGDB_E_CLASSNOTREG, HRESULT_FROM_WIN32(10061), static_cast<HRESULT>(0x8123ABCD)};
    for (HRESULT hr : codes) {
        const _com_error error(hr);
        const std::u16string text(static_cast<const char16_t*>(ComErrorText(error)));
        EXPECT_EQ(text, std::u16string(error.ErrorMessage()));
        EXPECT_EQ(text, std::u16string(static_cast<const char16_t*>(HResultText(hr))));
        // Checked for being non-empty so the equalities above cannot pass on two empty strings.
        EXPECT_FALSE(text.empty());
    }
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(HResultText(E_FAIL))), u"Unspecified error");
}

}  // namespace
