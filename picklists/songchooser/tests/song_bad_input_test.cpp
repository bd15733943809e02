// What the song dialogs make of bad input: typed wildcards, quotes and pasted long text, replies
// with missing parts or columns, and a failing service. Nothing crashes, no box appears beyond the
// rules' own, and the dialog stays usable.
#include "music/music_service.h"
#include "song_direct_fixture.h"

namespace {

using namespace songchooser;
using songtest::DirectDialogTest;
using songtest::ItemTextOf;
using songtest::Press;
using songtest::SetItem;
using uitest::Item;

// A reply of the operation whose data set holds the given rows (each "<Table>...</Table>").
std::string Reply(const std::string& operation, const std::string& rows) {
    // The operation name builds both the Response and Result element names, and the rows are
    // spliced into the data set inside the diffgram.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
           "<soap:Body><" + operation + "Response xmlns=\"http://services.sonitrak.example/Sonitrak_DB_WS/\"><" + operation +
           "Result><xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/><diffgr:diffgram "
           "xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\"><NewDataSet xmlns=\"\">" + rows +
           "</NewDataSet></diffgr:diffgram></" + operation + "Result></" + operation + "Response></soap:Body></soap:Envelope>";
}

class SongBadInput : public DirectDialogTest {
protected:
    // Queues the answer the peer service gives for the operation. The content type is always XML,
    // even for the case whose body is not XML.
    void Plan(const std::string& operation, int status, const std::string& body) {
        music::PlanAnswer(peer_.Db(), operation, status, "text/xml; charset=utf-8", body);
    }
};

TEST_F(SongBadInput, BrokenRepliesFindNothingAndShowNoBox) {
    struct Case {
        const char* name;
        std::string operation;
        int status;
        std::string body;
        std::function<void()> action;
        // The dialog starts with "Open" as the lower name. A code look-up whose reply has no
        // usable row leaves both names empty, while a failed search or a fault keeps the typed "D"
        // and the starting "Open".
        std::string upper, lower;  // the names afterwards
    } cases[] = {
        {"a look-up row without its title column", "LookUp", 200, Reply("LookUp", "<Table><artist>Dusty Miles</artist></Table>"),
         [] { SetItem(IDC_CODE, "MILEOR01"); }, "", ""},
        {"a look-up without a data set", "LookUp", 200,
         "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
         "<LookUpResponse xmlns=\"http://services.sonitrak.example/Sonitrak_DB_WS/\"><LookUpResult/></LookUpResponse>"
         "</soap:Body></soap:Envelope>",
         [] { SetItem(IDC_CODE, "MILEOR01"); }, "", ""},
        {"a search row without its artist column", "GetSongsLike", 200,
         Reply("GetSongsLike", "<Table><songID>3</songID><title>Open Road</title></Table>"),
         [] { Press(IDC_TITLE_CONTAINS); }, "", "Open"},
        {"a name search that is not XML", "FindArtistLike", 200, "<not xml", [] { songtest::TypeInto(IDC_UPPER_NAME, "D"); },
         "D", "Open"},
        {"a fault from the service", "FindArtistLike", 500,
         "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
         "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>down</faultstring></soap:Fault></soap:Body>"
         "</soap:Envelope>",
         [] { songtest::TypeInto(IDC_UPPER_NAME, "D"); }, "D", "Open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plan(c.operation, c.status, c.body);
        CPickListDlg dialog(service_, Inputs("", "Open", 0));
        // "<unread>" tells a reading step that never ran apart from a field that reads empty.
        std::string upper = "<unread>", lower = "<unread>";
        // The steps run in order while the modal loop idles: focus the code field, run the case's
        // action, read both names, then press Cancel.
        const INT_PTR end = Run(dialog, {[] { SetFocus(Item(IDC_CODE)); }, c.action,
                                         [&] {
                                             upper = ItemTextOf(IDC_UPPER_NAME);
                                             lower = ItemTextOf(IDC_LOWER_NAME);
                                         },
                                         [] { Press(IDCANCEL); }});
        // The dialog ending with IDCANCEL shows that it still answered a button after the bad
        // reply.
        EXPECT_EQ(end, IDCANCEL);  // still usable
        EXPECT_EQ(upper, c.upper);
        EXPECT_EQ(lower, c.lower);
    }
    // The recorder collects boxes across every case, so one check at the end covers them all.
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(SongBadInput, TypedQuotesWildcardsAndPastedLongTextAreSentAsTyped) {
    const std::string quoted = "O'Brien \"Live\" [Remix] 100%_-";
    const std::string pasted(5000, 'x');
    CPickListDlg dialog(service_, Inputs());
    const INT_PTR end = Run(dialog, {[&] {
                                         // With AutoMatch off, setting the names sends nothing, so
                                         // the only search is the one the Contains button sends.
                                         songtest::AutoMatch(false);
                                         SetItem(IDC_UPPER_NAME, quoted);
                                         SetItem(IDC_LOWER_NAME, pasted);
                                     },
                                     [] { Press(IDC_ARTIST_CONTAINS); },
                                     [&] {
                                         EXPECT_EQ(ItemTextOf(IDC_UPPER_NAME), quoted);
                                         // Only the length is compared, which shows all 5000
                                         // pasted characters stayed in the field.
                                         EXPECT_EQ(ItemTextOf(IDC_LOWER_NAME).size(), pasted.size());
                                     },
                                     [] { Press(IDOK); }});
    EXPECT_EQ(end, IDOK);
    // The pattern is wrapped in '%'. '[' becomes "[[]", and the literal '%', '_' and '-' are each
    // bracketed, while ']' and the apostrophe pass through unchanged. Double quotes arrive
    // XML-escaped as &quot;.
    EXPECT_EQ(Sent("GetSongsLike", "artistName"), "%O'Brien &quot;Live&quot; [[]Remix] 100[%][_][-]%");
    // The dialog keeps the raw typed artist, not the escaped pattern it sent.
    EXPECT_EQ(dialog.CurrentArtist(), quoted);
    EXPECT_TRUE(boxes_.empty());
}

}  // namespace
