/*
 * Tests the text used to describe database calls and to hide their secrets. CommandDescription
 * reduces an ODBC call escape to its procedure. ParametersText lists each parameter as "[variant
 * type/ADO type] name(direction) = value" inside parentheses. Long values are cut at the given
 * limit, arrays are shown by element count and secret values as asterisks.
 * MaskConnectionStringSecrets replaces password values in connection strings, including quoted,
 * braced and nested ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "nfutil/parameter_text.h"
#include "nfutil/secret_mask.h"
#include "utf.h"

namespace {

using nfutil::ParameterInfo;

// An empty _bstr_t may convert to null, hence the length check.
std::string Narrow(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }

// Builds one parameter description field by field.
ParameterInfo Info(const char16_t* name, LONG type, LONG direction, _variant_t value) {
    ParameterInfo info;
    info.name = name;
    info.type = type;
    info.direction = direction;
    info.value = value;
    return info;
}

// "{? = call name(...)}" gives the name before "(". A brace escape without parentheses gives its
// body. Text that is not an escape comes back unchanged.
TEST(CommandDescription, CallEscapesAreDescribedByTheProcedureName) {
    const struct {
        const char16_t* text;
        const char* description;
    } cases[] = {
        {u"{? = call dbo.GetRows(?, ?)}", "dbo.GetRows"},
        {u"{ call select ? * 6 }", "select ? * 6"},
        {u"select * from spots", "select * from spots"},
        {u" call x(1)", " call x(1)"},  // " call " at position 0 is not a call escape
    };
    for (const auto& c : cases) EXPECT_EQ(Narrow(nfutil::CommandDescription(c.text)), c.description);
}

TEST(ParametersText, DescribesTypesDirectionsAndValues) {
    // An empty list gives empty text, without parentheses.
    EXPECT_EQ(Narrow(ParametersText({}, 1500)), "");
    EXPECT_EQ(Narrow(ParametersText({Info(u"P", adInteger, adParamInput, _variant_t(LONG{7}))}, 1500)),
              "([VT_I4/adInteger] P(In) = 7)");
    const std::vector<ParameterInfo> several = {
        Info(u"@RETURN_VALUE", adInteger, adParamReturnValue, _variant_t()),
        Info(u"@Name", adVarWChar, adParamInputOutput, _variant_t(u"Jingle")),
        Info(u"@Flag", adBoolean, adParamOutput, _variant_t(true)),
        Info(u"@Odd", 999, 9, _variant_t(2.5)),
        Info(u"@None", adArray | adInteger, adParamUnknown, _variant_t()),
    };
    EXPECT_EQ(Narrow(ParametersText(several, 1500)),
              "([VT_EMPTY/adInteger] @RETURN_VALUE(Return) = , [VT_BSTR/adVarWChar] @Name(In&Out) = Jingle, "
              "[VT_BOOL/adBoolean] @Flag(Out) = True, [VT_R8/???] @Odd(INVALID) = 2.5, "
              "[VT_EMPTY/adArray of adInteger] @None(Unknown) = )");
}

TEST(ParametersText, LongValuesAreCutAndArraysCounted) {
    const std::u16string longText(2000, u'x');
    // The 2000-character value is cut to exactly the 1500 passed as the limit, with no marker
    // added.
    const std::string text = Narrow(ParametersText({Info(u"T", adVarChar, adParamInput, _variant_t(longText.c_str()))}, 1500));
    EXPECT_EQ(text, "([VT_BSTR/adVarChar] T(In) = " + std::string(1500, 'x') + ")");

    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, 12);
    VARIANT bytes;
    VariantInit(&bytes);
    bytes.vt = VT_ARRAY | VT_UI1;
    bytes.parray = array;
    ParameterInfo info = Info(u"B", adVarBinary, adParamInput, _variant_t());
    // Attach moves the VARIANT, and with it the SAFEARRAY, into info.value, which then owns and
    // frees it.
    info.value.Attach(bytes);
    EXPECT_EQ(Narrow(ParametersText({info}, 1500)), "([Array of VT_UI1/adVarBinary] B(In) = 12 elements)");
}

TEST(ParametersText, SecretsAreMasked) {
    // The value is masked because of the parameter's name, not its type.
    EXPECT_EQ(Narrow(ParametersText({Info(u"@NewPassword", adVarChar, adParamInput, _variant_t(u"hunter2"))}, 1500)),
              "([VT_BSTR/adVarChar] @NewPassword(In) = ****)");
}

TEST(SecretMask, ConnectionStringPasswordsAreMasked) {
    const struct {
        const char16_t* text;
        const char16_t* masked;
    } cases[] = {
        {u"Provider=SQLOLEDB;Data Source=S;User ID=u;Password=secret;Initial Catalog=D",
         u"Provider=SQLOLEDB;Data Source=S;User ID=u;Password=****;Initial Catalog=D"},
        {u"DSN=x;UID=u;pwd={a;b}", u"DSN=x;UID=u;pwd=****"},
        {u"DSN=x; PASSWORD = p", u"DSN=x; PASSWORD =****"},
        {u"DSN=reports", u"DSN=reports"},
        // Quoted values may hold ";", and their own closing mark written twice.
        {u"Provider=P;Password=\"se;cret\";User ID=u", u"Provider=P;Password=****;User ID=u"},
        {u"Provider=P;Password='se;cr''e;t';User ID=u", u"Provider=P;Password=****;User ID=u"},
        {u"DSN=x;PWD = {a}}b;c};UID=u", u"DSN=x;PWD =****;UID=u"},
        {u"DSN=x;Pwd=\"open;to the end", u"DSN=x;Pwd=****"},
        // Another key's quoted value may be a connection string holding a password of its own.
        {u"Provider=MSDASQL;Extended Properties=\"DSN=r;UID=u;PWD=secret\";User ID=x",
         u"Provider=MSDASQL;Extended Properties=\"DSN=r;UID=u;PWD=****\";User ID=x"},
        {u"Extended Properties='DSN=r;Password=\"se;cret\"'", u"Extended Properties='DSN=r;Password=****'"},
        {u"Extended Properties=\"DSN=r;PWD=\"\"se;cret\"\"\";UID=u", u"Extended Properties=\"DSN=r;PWD=****\";UID=u"},
        {u"Extended Properties={DSN=r;PWD=secret", u"Extended Properties={DSN=r;PWD=****"},
        {u"Data Source=\"se;rv\"\"er\" ;UID=u", u"Data Source=\"se;rv\"\"er\" ;UID=u"},
    };
    // Compares as UTF-8 so failure messages print readably.
    for (const auto& c : cases)
        EXPECT_EQ(platform::Utf16ToUtf8(nfutil::MaskConnectionStringSecrets(c.text)), platform::Utf16ToUtf8(c.masked));
}

}  // namespace
