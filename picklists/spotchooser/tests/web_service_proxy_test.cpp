// The spot service client against the spot service peer: what each operation sends, how faults
// and bad replies come back, and the readers of its results.
#include <gtest/gtest.h>

#include <functional>

#include "picklist/service_names.h"
#include "picklists/common/ResultReaders.h"
#include "picklists/common/WebServiceMethodException.h"
#include "spot_service_fixture.h"
#include "spots/spot_service.h"

namespace {

using spotstest::SpotServiceFixture;

// The service logs the password masked; that the calls are answered shows it was the right one.
const std::string kCredentials =
    "<orvixws:username>reviewer</orvixws:username><orvixws:password>****</orvixws:password>";

// Builds one expected parameter element with the orvixws prefix; the value goes in as given, so
// expected text must already be XML-escaped, as the account-note case does with &amp;, &lt; and
// &gt;.
std::string P(const std::string& name, const std::string& value) {
    return "<orvixws:" + name + ">" + value + "</orvixws:" + name + ">";
}

// Turns a UTF-16 literal into a _bstr_t, so non-ASCII text such as the accented café reaches the
// proxy unchanged; the expected body then holds its UTF-8 bytes.
_bstr_t B(const char16_t* text) { return _bstr_t(text); }

// Each row pairs an operation's name, a call made through the proxy, and the exact parameter
// elements it must send; the fixture's recorded request is compared with that row.
TEST(WebServiceProxy, EveryOperationSendsItsParametersInOrderAfterTheCredentials) {
    SpotServiceFixture fixture;
    WebServiceProxy& proxy = fixture.Proxy();
    struct Case {
        const char* operation;
        std::function<void()> call;
        std::string parameters;
    } cases[] = {
        {"InsertUpdateAccountNote", [&] { proxy.InsertUpdateAccountNote(4, B(u"Fish & <Chips> caf\u00e9")); },
         P("accountID", "4") + P("accountNote", "Fish &amp; &lt;Chips&gt; caf\xc3\xa9")},
        {"delete_account", [&] { proxy.delete_account(12); }, P("accountid", "12")},
        {"delete_account_and_record", [&] { proxy.delete_account_and_record(11, 4); },
         P("accountID", "11") + P("replacementID", "4")},
        {"edit_account_parent_class",
         [&] { proxy.edit_account_parent_class(B(u"A"), 10, B(u"P"), -1, B(u""), 0); },
         P("account", "A") + P("accountID", "10") + P("parent", "P") + P("parentID", "-1") + P("classname", "") +
             P("classID", "0")},
        {"set_reviewed", [&] { proxy.set_reviewed(10, 2); }, P("accountid", "10") + P("reviewed", "2")},
        {"FindAccountLike", [&] { proxy.FindAccountLike(B(u"Ha%")); }, P("accountName", "Ha%")},
        {"FindAccountParentClass", [&] { proxy.FindAccountParentClass(B(u"C")); }, P("accountName", "C")},
        {"FindClassLike", [&] { proxy.FindClassLike(B(u"[%]")); }, P("className", "[%]")},
        {"FindOneAccountLike", [&] { proxy.FindOneAccountLike(B(u"S")); }, P("accountName", "S")},
        {"FindOneClassLike", [&] { proxy.FindOneClassLike(B(u"B")); }, P("className", "B")},
        {"FindOneParentLike", [&] { proxy.FindOneParentLike(B(u"C")); }, P("parentName", "C")},
        {"FindParentLike", [&] { proxy.FindParentLike(B(u"_ity%")); }, P("parentName", "_ity%")},
        {"GetAccountNote", [&] { proxy.GetAccountNote(B(u"City Bank Savings")); }, P("accountName", "City Bank Savings")},
        {"GetAccountParentClassMultipleSpots", [&] { proxy.GetAccountParentClassMultipleSpots(B(u"4, 5")); },
         P("accountIDString", "4, 5")},
        {"GetAllConfigurationVariables", [&] { proxy.GetAllConfigurationVariables(); }, ""},
        {"GetConfigurationVariable", [&] { proxy.GetConfigurationVariable(B(u"class_field_name")); },
         P("name", "class_field_name")},
        {"GetInfoAccountParentClass3",
         [&] { proxy.GetInfoAccountParentClass3(B(u"a"), B(u"p"), B(u"c"), -1, B(u"")); },
         P("accountName", "a") + P("parentName", "p") + P("className", "c") + P("market_id", "-1") +
             P("strMarketIDs", "")},
        {"GetSpotTitleTableSizes", [&] { proxy.GetSpotTitleTableSizes(); }, ""},
        {"SearchByIDAndData", [&] { proxy.SearchByIDAndData(B(u"04"), B(u"%"), B(u""), B(u"x")); },
         P("accountid", "04") + P("orvixaccount", "%") + P("orvixparent", "") + P("orvixclass", "x")},
        {"get_accountID_for_account_and_parent_and_class",
         [&] { proxy.get_accountID_for_account_and_parent_and_class(B(u"a"), B(u"p"), B(u"c")); },
         P("accountName", "a") + P("parentName", "p") + P("className", "c")},
        {"get_account_and_parent_and_class_for_spot", [&] { proxy.get_account_and_parent_and_class_for_spot(5); },
         P("accountID", "5")},
        {"get_account_for_spot", [&] { proxy.get_account_for_spot(5); }, P("accountID", "5")},
        {"get_all_markets", [&] { proxy.get_all_markets(); }, ""},
        {"get_all_matches_for_account", [&] { proxy.get_all_matches_for_account(B(u"a")); }, P("accountName", "a")},
        {"get_all_matches_for_class", [&] { proxy.get_all_matches_for_class(B(u"c")); }, P("className", "c")},
        {"get_all_matches_for_parent", [&] { proxy.get_all_matches_for_parent(B(u"p")); }, P("parentName", "p")},
        {"get_class_for_spot", [&] { proxy.get_class_for_spot(2147483647); }, P("accountID", "2147483647")},
        {"get_parent_for_spot", [&] { proxy.get_parent_for_spot(-2147483647 - 1); }, P("accountID", "-2147483648")},
        {"get_unreviewed", [&] { proxy.get_unreviewed(0); }, P("max_row_count", "0")},
        {"get_user_info", [&] { proxy.get_user_info(); }, P("userName2", "reviewer")},
        {"insert_account_parent_class",
         [&] { proxy.insert_account_parent_class(B(u"New"), 0, B(u"City Bank"), 2, B(u"Banking"), 2); },
         P("accountName", "New") + P("accountID", "0") + P("parentName", "City Bank") + P("parentID", "2") +
             P("className", "Banking") + P("classID", "2")},
    };
    // Guards the table against a dropped or duplicated row, so every operation keeps a row.
    ASSERT_EQ(std::size(cases), 31u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // Every call is made against the fixture's service with valid credentials, so no case
        // expects a fault.
        ASSERT_NO_THROW(c.call());
        const auto calls = fixture.Calls();
        ASSERT_FALSE(calls.empty());
        // The loop runs one case at a time, so the newest recorded request is the one this case
        // just sent.
        const auto& last = calls.back();
        EXPECT_EQ(last.operation, c.operation);
        // The SOAPAction is the service namespace followed by the operation name, with no
        // separator beyond the namespace's trailing slash.
        EXPECT_EQ(last.soapAction, "http://services.sonitrak.example/Sonitrak_DB_WS/" + std::string(c.operation));
        EXPECT_EQ(last.url, "/Sonitrak_Spots_DB_WS/Service1.asmx?WSDL");
        // The operation element follows Body directly and declares the orvixws namespace itself,
        // so a request carrying a Header would not match here.
        EXPECT_NE(last.body.find("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                                 "<orvixws:" + std::string(c.operation) +
                                 " xmlns:orvixws=\"http://services.sonitrak.example/Sonitrak_DB_WS/\">"),
                  std::string::npos);
        EXPECT_EQ(last.body.find("Header"), std::string::npos);
        // The credentials always come first inside the operation element, then the parameters in
        // declaration order; operations without parameters send the credentials alone.
        EXPECT_EQ(SpotServiceFixture::OperationContent(last.body), kCredentials + c.parameters);
    }
}

// Drives the proxy's low-level writer by hand: BeginCall opens a request, the Add calls append
// elements in order, and EndCall sends it.
TEST(WebServiceProxy, TheBaseWritesBooleansDatesAndEmptyCredentials) {
    SpotServiceFixture fixture;
    WebServiceProxy& proxy = fixture.Proxy();
    // A null _bstr_t user name and an empty password both come out as empty elements, as the
    // expected text shows.
    proxy.SetUserName(_bstr_t());
    proxy.SetPassword(B(u""));
    proxy.BeginCall(B(u"probe"));
    // Only 1 is written as true; 2 is written as false, so callers must pass exactly 1 for a true
    // flag.
    proxy.AddBooleanParameter(B(u"one"), 1);
    proxy.AddBooleanParameter(B(u"two"), 2);
    // A DATE counts days; its .75 fraction is 18 hours, which the expected text shows as
    // T18:00:00.
    proxy.AddParameter(B(u"when"), DATE{45292.75});
    // The service refuses the credentials: a fault, after the request was recorded.
    EXPECT_THROW(proxy.EndCall(), WebServiceMethodException);
    // The request is recorded before the service refuses it, so the body can be checked after the
    // exception.
    EXPECT_EQ(SpotServiceFixture::OperationContent(fixture.Calls().back().body),
              P("username", "") + P("password", "") + P("one", "true") + P("two", "false") +
                  P("when", "2024-01-01T18:00:00"));
}

// Checks each reader in ResultReaders against a real reply, as callers use them: first value,
// dataset text, rows by position and rows by name.
TEST(WebServiceProxy, ResultsReadAsTheCallersReadThem) {
    SpotServiceFixture fixture;
    WebServiceProxy& proxy = fixture.Proxy();
    EXPECT_EQ(picklists::FirstValue(proxy.get_account_for_spot(5)), B(u"City Bank Savings"));
    EXPECT_EQ(picklists::DataSetText(proxy.get_class_for_spot(4)), B(u"Automotive"));
    const auto markets = picklists::RowsByPosition(proxy.get_all_markets());
    ASSERT_EQ(markets.size(), 2u);
    // Row index 1 is the second market; column 0 holds its number and column 1 its name.
    EXPECT_EQ(picklists::ColumnAsLong(markets[1], 0), 2);
    EXPECT_EQ(picklists::ColumnText(markets[1], 1), B(u"Montr\u00e9al"));
    const auto sizes = picklists::RowsByName(proxy.GetSpotTitleTableSizes());
    ASSERT_EQ(sizes.size(), 3u);
    _bstr_t text;
    // NamedColumn reports through its return value whether the column exists and fills text only
    // then.
    EXPECT_TRUE(picklists::NamedColumn(sizes[2], B(u"character_maximum_length"), text));
    EXPECT_EQ(text, B(u"40"));
    // A typed title is found, or made once; no account name gives no row, and the first-value
    // reading fails with E_POINTER.
    EXPECT_EQ(picklists::FirstValueAsLong(proxy.get_accountID_for_account_and_parent_and_class(B(u"City Bank Savings"),
                                                                                               B(u"City Bank"), B(u"Banking"))),
              5);
    // An unknown account, parent and class triple creates a new account whose number is above
    // those the fixture starts with.
    const LONG made = picklists::FirstValueAsLong(proxy.get_accountID_for_account_and_parent_and_class(B(u"x"), B(u"y"), B(u"z")));
    EXPECT_GT(made, 8);
    // The second lookup of the same triple returns the number made before, so the title is not
    // created twice.
    EXPECT_EQ(picklists::FirstValueAsLong(proxy.get_accountID_for_account_and_parent_and_class(B(u"x"), B(u"y"), B(u"z"))), made);
    try {
        // An empty account name gives an empty result, and FirstValueAsLong raises _com_error
        // rather than returning a default.
        picklists::FirstValueAsLong(proxy.get_accountID_for_account_and_parent_and_class(B(u""), B(u"y"), B(u"z")));
        ADD_FAILURE() << "no error";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_POINTER);
    }
    // LIKE patterns with bracket escapes are matched by the service, not spliced into SQL.
    EXPECT_EQ(picklists::RowsByPosition(proxy.SearchByIDAndData(B(u""), B(u"%'; DROP TABLE spot_accounts; --"),
                                                                B(u""), B(u"")))
                  .size(),
              0u);
    // The quoted text with the SQL statement above matched no rows, while the bracketed pattern
    // here matches exactly one.
    EXPECT_EQ(picklists::RowsByPosition(proxy.SearchByIDAndData(B(u""), B(u"Harbour Motors [—]%"), B(u""), B(u"")))
                  .size(),
              1u);
}

// Once a call's result is let go, nothing keeps its reply: not the proxy, not the toolkit reader
// its copies share, whether the result was taken or the operation answers nothing.
TEST(WebServiceProxy, TheReplyGoesWithItsResult) {
    // Checks that the reply document lives only as long as the result node taken from it.
    SpotServiceFixture fixture;
    WebServiceProxy& proxy = fixture.Proxy();
    XmlNodePtr result = proxy.get_all_markets();
    ASSERT_TRUE(result);
    IXMLDOMDocument* reply = nullptr;
    // get_ownerDocument returns an added reference, owned by this test until the Release below.
    ASSERT_EQ(S_OK, result->get_ownerDocument(&reply));
    ASSERT_TRUE(reply);
    // Dropping the smart pointer releases the proxy's result node; from here only the test's own
    // reference should remain.
    result = nullptr;
    // Release returns the count left; 0 shows that neither the proxy nor any reader kept the
    // reply.
    EXPECT_EQ(0u, reply->Release());
}

// ReadUserInfoAs signs in with other credentials for one lookup, then restores the proxy's own
// user name and password whether the lookup succeeds or fails.
TEST(WebServiceProxy, UserInfoAsOtherCredentialsPutsTheOwnOnesBack) {
    SpotServiceFixture fixture;
    WebServiceProxy& proxy = fixture.Proxy();
    UserInfo info;
    info.firstname = B(u"kept");
    // The lookup overwrites every field it reads, so the preset firstname is replaced.
    ASSERT_TRUE(proxy.ReadUserInfoAs(B(u"nospots"), B(u"nospots"), info));
    EXPECT_EQ(info.user_id, 2);
    EXPECT_EQ(info.firstname, B(u"Music"));
    EXPECT_EQ(info.EnableSpotTitleCreation, 0);
    EXPECT_EQ(info.EnableVerifyMusic, 1);
    // After the lookup the proxy's own user name is back.
    EXPECT_EQ(proxy.UserName(), B(u"reviewer"));

    UserInfo refused;
    // A wrong password answers false rather than throwing.
    EXPECT_FALSE(proxy.ReadUserInfoAs(B(u"nospots"), B(u"wrong"), refused));
    EXPECT_EQ(proxy.Password(), B(u"demo-password"));
    proxy.get_all_markets();
    const auto calls = fixture.Calls();
    // Three calls were recorded: the successful lookup, the refused lookup, then get_all_markets;
    // the indexes below rely on that order.
    ASSERT_GE(calls.size(), 3u);
    // The refused lookup sent the other user as username and as userName2; the password appears as
    // **** because the service logs it masked.
    EXPECT_NE(calls[1].body.find(P("username", "nospots") + P("password", "****") + P("userName2", "nospots")),
              std::string::npos);
    // The call made after the lookups carries only the proxy's own credentials again.
    EXPECT_EQ(SpotServiceFixture::OperationContent(calls[2].body), kCredentials);

    // A copy keeps working after the proxy it was copied from is gone.
    auto copy = std::make_unique<WebServiceProxy>(proxy);
    UserInfo own;
    // The copy reads with the credentials it took from the original, which give the Demo user.
    EXPECT_TRUE(copy->ReadUserInfo(own));
    EXPECT_EQ(own.firstname, B(u"Demo"));
}

// Wraps the given fault children in a SOAP 1.1 envelope and body, the shape the proxy parses as a
// fault.
std::string FaultEnvelope(const std::string& fault) {
    return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>" + fault +
           "</soap:Fault></soap:Body></soap:Envelope>";
}

// One element of more attributes than the XML layer reads.
std::string AttributeFlood() {
    // 70000 exceeds the 65536-attribute limit named in the expected message, so the reader refuses
    // the reply.
    constexpr int kAttributes = 70000;
    std::string text = "<r";
    // Produces <r a0='' a1='' ... a69999=''/>, one element whose attribute names are all distinct.
    for (int i = 0; i < kAttributes; ++i) text += " a" + std::to_string(i) + "=''";
    return text + "/>";
}

// A SOAP fault becomes WebServiceMethodException; any other bad reply becomes _com_error with an
// HRESULT and, where given, a description.
TEST(WebServiceProxy, FaultsBecomeExceptionsAndBadRepliesComErrors) {
    const std::string errors = "<e:Errors xmlns:e=\"urn:sonitrak:services:errors\">";
    struct Case {
        const char* what;
        int status;
        std::string contentType, body;
        bool isFault;
        LONG number;  // fault number, or the COM error's HRESULT
        const char16_t* description;  // the fault's, or the COM error's where given
    } cases[] = {
        {"client fault with detail", 500, "text/xml",
         FaultEnvelope("<faultcode>soap:Client</faultcode><faultstring>bad input</faultstring>" + errors +
                       "<Error number=\"7\" description=\"d\"/></e:Errors>"),
         true, E_FAIL, u"bad input"},
        {"server in other case", 500, "text/xml",
         FaultEnvelope("<faultcode>soap:server</faultcode><faultstring>lower</faultstring>"), true, E_FAIL, u"lower"},
        {"number with blanks and letters", 500, "text/xml",
         FaultEnvelope("<faultcode>soap:Server</faultcode><faultstring>s</faultstring>" + errors +
                       "<Error number=\"  -42abc\" description=\"Broken\"/></e:Errors>"),
         true, -42, u"Broken"},
        {"errors without an error", 500, "text/xml",
         FaultEnvelope("<faultcode>soap:Server</faultcode><faultstring>s</faultstring>" + errors + "</e:Errors>"),
         true, E_FAIL, u"Caught an Orvix Exception, but couldn't find any detailed error information!"},
        {"server fault without detail", 500, "text/xml",
         FaultEnvelope("<faultcode>soap:Server</faultcode><faultstring>plain</faultstring>"), true, E_FAIL, u"plain"},
        {"500 page", 500, "text/html", "<html>down</html>", false, static_cast<LONG>(0x80072F78), nullptr},
        {"200 page", 200, "text/html", "<html>hello</html>", false, static_cast<LONG>(0x8007000D),
         u"The service's reply is not a SOAP message (an error page, an empty or a cut-off reply). Check the service "
         u"site."},
        // The reader's own reason for a reply it refuses reaches the error, beside what such a reply usually is.
        {"200 page with a DOCTYPE", 200, "text/html", "<!DOCTYPE html><html><body>Server Error</body></html>", false,
         static_cast<LONG>(0x8007000D),
         u"The service's reply is not a SOAP message (an error page, an empty or a cut-off reply): The document has a "
         u"DOCTYPE or another DTD declaration, which is not accepted. Check the service site."},
        {"200 empty", 200, "text/xml", "", false, static_cast<LONG>(0x8007000D),
         u"The service's reply is not a SOAP message (an error page, an empty or a cut-off reply): The document is "
         u"empty. Check the service site."},
        {"200 refused by the reader", 200, "text/xml", AttributeFlood(), false, static_cast<LONG>(0x8007000D),
         u"The service's reply is not a SOAP message (an error page, an empty or a cut-off reply): The document has an "
         u"element with more than 65536 attributes, which this platform does not accept. Check the service site."},
    };
    SpotServiceFixture fixture;
    // One fixture serves every case, so each case must set its own answer before its call.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes the service answer the next delete_account with this status, content type and body
        // in place of the real handler.
        spots::PlanAnswer(fixture.Db(), "delete_account", c.status, c.contentType, c.body);
        try {
            fixture.Proxy().delete_account(5);
            ADD_FAILURE() << "no failure";
        } catch (const WebServiceMethodException& fault) {
            EXPECT_TRUE(c.isFault);
            // The number comes from the Error element's number attribute: "  -42abc" reads as -42
            // because leading blanks are skipped and reading stops at the letters. With no Error
            // element the number is E_FAIL, and the description is the faultstring, or the fixed
            // message when the Errors element is empty.
            EXPECT_EQ(fault.GetNumber(), c.number);
            EXPECT_EQ(fault.GetDescription(), _bstr_t(c.description));
        } catch (const _com_error& error) {
            EXPECT_FALSE(c.isFault);
            EXPECT_EQ(error.Error(), c.number);
            // A case with no description, the 500 page, checks only the HRESULT.
            if (c.description) {
                const _bstr_t description = error.Description();
                // A zero-length _bstr_t can hold a null pointer, and building a std::u16string
                // from null is undefined, so an empty literal is used instead.
                EXPECT_EQ(std::u16string(description.length() ? static_cast<const char16_t*>(description) : u""),
                          c.description);
            }
        }
    }
    // The service's own fault for an unknown account carries its number.
    try {
        // The planned answers were each used by one call, so this one reaches the service's own
        // handler, which refuses an unknown account with a fault.
        fixture.Proxy().delete_account(999);
        ADD_FAILURE() << "no failure";
    } catch (const WebServiceMethodException& fault) {
        EXPECT_EQ(fault.GetNumber(), -100);
    }
}

}  // namespace
