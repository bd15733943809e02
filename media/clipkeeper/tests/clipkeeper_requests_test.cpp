// What Clipkeeper refuses and how it says so: validation and name rules through the script
// interface, the event-log records of each call, message boxes, and untrusted callers' names.
#include <cmath>
#include <fstream>
#include <filesystem>
#include <map>
#include <regex>

#include "clipkeeper_fixture.h"
#include "media/clipkeeper.h"
#include "objsafe.h"
#include "ui_platform.h"
#include "uitest/message_boxes.h"
#include "utf.h"
#include "vfwmsgs.h"
#include "wineventlog.h"
#include "winreg.h"

namespace clipkeepertest {
namespace {

using streamtaptest::kSecond;
using streamtaptest::kStart;

// Five seconds past kStart, the start time most cases request.
constexpr LONGLONG kFrom = kStart + 5 * kSecond;

class ClipkeeperRequests : public ClipkeeperTest {
protected:
    // Uses the running peer's host, or a loopback address when no peer was started, for cases
    // refused before any connection.
    Arg Server() const { return Arg::Text(peer_ ? std::u16string(Host().m_str) : u"127.0.0.1"); }
    HRESULT PutDisplayErrors(bool on) {
        DISPID id = 0;
        LPOLESTR names[] = {const_cast<LPOLESTR>(u"DisplayErrors")};
        saver_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        CComVariant value(on);
        DISPID put = DISPID_PROPERTYPUT;
        // A property put must name its one value DISPID_PROPERTYPUT.
        DISPPARAMS params{&value, &put, 1, 1};
        return saver_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
    }
};

// Counts of begin and end records per invocation id, and the texts of the failure records.
struct Records {
    std::map<std::string, int> begins, ends;
    std::vector<std::string> failed;
};

// The saver's records written after the first `from` records of the test program's log.
Records ClipkeeperRecords(size_t from) {
    Records r;
    // An invocation id is 36 characters of hex digits and dashes.
    const std::regex begin("^Clipkeeper begin invocation ([0-9a-f-]{36}) server "), end("^Clipkeeper finished invocation ([0-9a-f-]{36}) ");
    const auto log = platform::ReadEventLog();
    // Records already in the log before the calls are skipped; min keeps the start inside the log
    // if it has shrunk.
    for (auto at = log.begin() + static_cast<long>(std::min(from, log.size())); at != log.end(); ++at) {
        const auto& record = *at;
        if (record.strings.empty()) continue;
        const std::string& text = record.strings[0];
        std::smatch m;
        if (std::regex_search(text, m, begin)) ++r.begins[m[1]];
        if (std::regex_search(text, m, end)) ++r.ends[m[1]];
        // Matches texts that start with "failed 0x", since rfind from position 0 can only match
        // there.
        if (text.rfind("failed 0x", 0) == 0) r.failed.push_back(text);
    }
    return r;
}

TEST_F(ClipkeeperRequests, RegisteredFreeThreadedAndSafeForScriptingAndInitialising) {
    // Checks the class, its threading model, the current ProgID version and the AppID in the
    // registry, then both category keys under Implemented Categories.
    const std::u16string clsid = u"CLSID\\{4AD16ECF-DE66-4355-A621-AA344817DE72}";
    EXPECT_EQ(platform::RegistryReadString(HKEY_CLASSES_ROOT, clsid, u""), u"SonitrakClipkeeper Class");
    EXPECT_EQ(platform::RegistryReadString(HKEY_CLASSES_ROOT, clsid + u"\\InprocServer32", u"ThreadingModel"), u"Free");
    EXPECT_EQ(platform::RegistryReadString(HKEY_CLASSES_ROOT, u"Northfold.SonitrakClipkeeper\\CurVer", u""),
              u"Northfold.SonitrakClipkeeper.3");
    EXPECT_EQ(platform::RegistryReadString(HKEY_CLASSES_ROOT, u"AppID\\{EDEC1D36-98AD-4B58-9BBF-28C77B1E24EC}", u""),
              u"Clipkeeper");
    for (const char16_t* category : {u"{7DD95801-9882-11CF-9FA9-00AA006C42C4}", u"{7DD95802-9882-11CF-9FA9-00AA006C42C4}"}) {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, (clsid + u"\\Implemented Categories\\" + category).c_str(), 0,
                                KEY_READ, &key),
                  ERROR_SUCCESS);
        if (key) RegCloseKey(key);
    }
}

TEST_F(ClipkeeperRequests, ScriptsReachEveryMemberByItsNameAndDispid) {
    const char16_t* names[] = {u"SaveAs", u"ConvertToPCM", u"EncryptedSaveAs", u"DisplayErrors",
                               u"EncryptedSaveVideoAs", u"EncryptedSaveStillsAs", u"EncryptedSaveVideoAndStillsAs",
                               u"EncryptedBytesSaveAs", u"EncryptedBytesSaveVideoAs", u"EncryptedBytesSaveStillsAs",
                               u"EncryptedBytesSaveVideoAndStillsAs", u"EncryptedArraySaveAs", u"EncryptedArraySaveVideoAs",
                               u"EncryptedArraySaveStillsAs", u"EncryptedArraySaveVideoAndStillsAs",
                               u"SaveConformantPlaylistAs", u"SaveArrayPlaylistAs", u"SaveEncryptedConformantPlaylistAs",
                               u"saveencryptedarrayplaylistas"};
    // DISPIDs run from 1 to 19 in the order of names; the lowercase last name shows that lookup
    // ignores case.
    for (DISPID expected = 1; expected <= 19; ++expected) {
        LPOLESTR name[] = {const_cast<LPOLESTR>(names[expected - 1])};
        DISPID id = 0;
        EXPECT_EQ(saver_->GetIDsOfNames(IID_NULL, name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
        EXPECT_EQ(id, expected);
    }
    CComQIPtr<ISupportErrorInfo> support(saver_);
    // Rich error info is claimed for the custom interface only, not for IDispatch.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ISonitrakClipkeeper), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
}

// Each refused call must come back as DISP_E_EXCEPTION carrying the member's code and text.
TEST_F(ClipkeeperRequests, RefusedRequestsReportTheirTextsAndCodesAndLeaveBracketedRecords) {
    const DATE from = DateOf(kFrom);
    // DATE counts days, so s seconds are s / 86400 of a day; seconds(10) is from + 10/86400. The
    // 0.3 case is refused like a negative one, so a duration under a second counts as zero.
    const auto seconds = [&](double s) { return Arg::Date(from + s / 86400); };
    const Arg file = Arg::Text(Path("clip.wav"));
    CComVariant nullServer;
    // A BSTR variant with a null pointer, refused the same way as the empty server string.
    nullServer.vt = VT_BSTR;
    nullServer.bstrVal = nullptr;
    struct Case {
        const char16_t* member;
        std::vector<Arg> args;
        HRESULT code;
        std::string text;
    } cases[] = {
        {u"SaveAs", {Arg::Text(u""), Arg::Long(7), Arg::Date(from), seconds(10), file}, E_INVALIDARG, "Invalid server"},
        {u"SaveAs", {Arg{nullServer}, Arg::Long(7), Arg::Date(from), seconds(10), file}, E_INVALIDARG, "Invalid server"},
        {u"SaveAs", {Server(), Arg::Long(7), Arg::Date(from), seconds(-10), file}, E_INVALIDARG,
         "Request 0 duration less than or equal to zero"},
        {u"SaveAs", {Server(), Arg::Long(7), Arg::Date(from), seconds(0.3), file}, E_INVALIDARG,
         "Request 0 duration less than or equal to zero"},
        {u"SaveAs", {Server(), Arg::Long(0), Arg::Date(from), seconds(10), file}, E_INVALIDARG,
         "Missing both encrypted request and valid channel ID"},
        {u"EncryptedSaveAs", {Server(), Arg::Text(u""), Arg::Date(from), Arg::Long(10), file}, E_INVALIDARG,
         "Missing both encrypted request and valid channel ID"},
        {u"EncryptedBytesSaveAs",
         {Server(), Arg::Bytes(""), Arg::Long(0), Arg::Long(7), Arg::Date(std::nan("")), Arg::Long(10), file},
         E_INVALIDARG, "Request 0 start time is not a valid date"},
        {u"SaveAs", {Server(), Arg::Long(7), Arg::Date(from), seconds(10), Arg::Text(Path("clip.mp3"))}, E_INVALIDARG,
         "Illegal file name; must end in .all, .asf, .avi, .jpg or .wav"},
        {u"SaveAs", {Server(), Arg::Long(7), Arg::Date(from), seconds(10), Arg::Text(u"a.w")}, E_INVALIDARG,
         "Illegal file name; must end in .all, .asf, .avi, .jpg or .wav"},
        {u"SaveEncryptedConformantPlaylistAs",
         {Server(), Arg::Long(0), Arg::Dates({from, from, from}), Arg::Long(3), Arg::Longs({5, 5, 5}), Arg::Long(3), file,
          Arg::Bytes("0123456789"), Arg::Long(10)},
         E_INVALIDARG, "Invalid encrypted request"},
    };
    // The log size before the calls, so only records they write are counted.
    const size_t earlier = platform::ReadEventLog().size();
    for (const auto& c : cases) {
        const CallResult r = Call(c.member, c.args);
        EXPECT_EQ(r.hr, DISP_E_EXCEPTION) << c.text;
        EXPECT_EQ(r.scode, c.code) << c.text;
        EXPECT_EQ(r.description, c.text);
    }
    const Records records = ClipkeeperRecords(earlier);
    // Each refused call still opens exactly one invocation record with its own id, and each id is
    // closed.
    EXPECT_EQ(records.begins.size(), std::size(cases));
    for (const auto& [id, count] : records.begins) {
        EXPECT_EQ(count, 1);
        EXPECT_EQ(records.ends.count(id), 1u) << id;
    }
    // Every refused case logs one failure record, all with the same text whatever the member or
    // message.
    ASSERT_EQ(records.failed.size(), std::size(cases));
    for (const auto& text : records.failed)
        EXPECT_EQ(text, "failed 0x80070057 additional error info: Graph refused to initialize");
}

// Mismatched sizes, empty lists, lengths past the array and null arrays are refused with
// E_INVALIDARG or E_POINTER before any save begins.
TEST_F(ClipkeeperRequests, PlaylistsAndScriptArraysAreCheckedBeforeAnySave) {
    const DATE from = DateOf(kFrom);
    const Arg file = Arg::Text(Path("clip.wav"));
    struct Case {
        const char16_t* member;
        std::vector<Arg> args;
        HRESULT code;
        std::string text;
    } cases[] = {
        {u"SaveConformantPlaylistAs",
         {Server(), Arg::Long(7), Arg::Dates({from, from}), Arg::Long(2), Arg::Longs({5}), Arg::Long(1), file},
         E_INVALIDARG, "Playlist start times and durations are different sizes"},
        {u"SaveArrayPlaylistAs", {Server(), Arg::Long(7), Arg::Dates({}), Arg::Longs({}), file}, E_INVALIDARG,
         "Empty play list"},
        // A length past what the script's array holds is never read.
        {u"SaveConformantPlaylistAs",
         {Server(), Arg::Long(7), Arg::Dates({from}), Arg::Long(1000), Arg::Longs({5}), Arg::Long(1000), file},
         E_INVALIDARG, "Invalid playlist array"},
        {u"EncryptedBytesSaveAs",
         {Server(), Arg::Bytes("abcd"), Arg::Long(4096), Arg::Long(0), Arg::Date(from), Arg::Long(5), file},
         E_INVALIDARG, "Invalid encrypted request array"},
        {u"EncryptedBytesSaveAs",
         {Server(), Arg::Bytes("abcd"), Arg::Long(-1), Arg::Long(0), Arg::Date(from), Arg::Long(5), file},
         E_INVALIDARG, "Invalid encrypted request array"},
    };
    // Only the member's code and text are checked here, not Invoke's own result.
    for (const auto& c : cases) {
        const CallResult r = Call(c.member, c.args);
        EXPECT_EQ(r.scode, c.code) << c.text;
        EXPECT_EQ(r.description, c.text);
    }
    // In process, a NULL array with a positive count is refused rather than read.
    CComQIPtr<ISonitrakClipkeeper> direct(saver_);
    LONG durations[] = {5};
    // Called on the custom interface directly, since a null pointer with a positive count cannot
    // come from a script.
    EXPECT_EQ(direct->SaveConformantPlaylistAs(CComBSTR(u"127.0.0.1"), 7, nullptr, 1, durations, 1, CComBSTR(Path("a.wav").c_str())),
              E_POINTER);
    EXPECT_EQ(direct->EncryptedBytesSaveAs(CComBSTR(u"127.0.0.1"), nullptr, 8, 0, from, 5, CComBSTR(Path("a.wav").c_str())),
              E_POINTER);
}

TEST_F(ClipkeeperRequests, AnUnreachableServerIsReportedWithTheFirstStartTime) {
    // An address with no peer. The message names the server, the channel and the first start time,
    // written as a date with two spaces before the time.
    const CallResult r = Call(u"SaveAs", {Arg::Text(u"127.255.255.254"), Arg::Long(7), Arg::Date(DateOf(kFrom)),
                                          Arg::Date(DateOf(kFrom + 10 * kSecond)), Arg::Text(Path("clip.wav"))});
    EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
    EXPECT_TRUE(FAILED(r.scode));
    // regex_match must cover the whole description, so no text may precede or follow the pattern.
    EXPECT_TRUE(std::regex_match(r.description,
                                 std::regex("Could not retrieve audio from 127\\.255\\.255\\.254 for channel 7 at "
                                            "\\d+/\\d+/\\d{4}  \\d+:\\d\\d:\\d\\d [AP]M\\.  This is most likely an "
                                            "intermittent network issue\\.")))
        << r.description;
}

TEST_F(ClipkeeperRequests, ConvertingAFileThatIsNoUsableWavSaysWhichFile) {
    std::ofstream(dir_.path() / "text.wav") << "no sound here";
    // A 16-byte file whose RIFF header stops right after the fmt chunk's id, so it is known as WAV
    // but cannot be read.
    std::ofstream(dir_.path() / "cut.wav", std::ios::binary) << std::string("RIFF\x40\0\0\0WAVEfmt ", 16);
    struct Case {
        std::string name;
        HRESULT code;
    } cases[] = {
        {"missing.wav", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {"text.wav", VFW_E_UNKNOWN_FILE_TYPE},
        {"cut.wav", VFW_E_INVALID_FILE_FORMAT},
    };
    for (const auto& c : cases) {
        const CallResult r = Call(u"ConvertToPCM", {Arg::Text(Path(c.name))});
        EXPECT_EQ(r.scode, c.code) << c.name;
        EXPECT_EQ(r.description, "Could not render file " + (dir_.path() / c.name).string());
        // No output is made for a failed conversion; for example, cut.wav would have become
        // cut_pcm.wav.
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / (c.name.substr(0, c.name.size() - 4) + "_pcm.wav")));
    }
}

TEST_F(ClipkeeperRequests, DisplayErrorsShowsOneErrorBoxPerReportedError) {
    uitest::MessageBoxRecorder boxes;
    const std::vector<Arg> refused{Arg::Text(u""), Arg::Long(7), Arg::Date(DateOf(kFrom)),
                                   Arg::Date(DateOf(kFrom + 10 * kSecond)), Arg::Text(Path("a.wav"))};
    // DisplayErrors starts off, so the first refused call shows no box.
    Call(u"SaveAs", refused);
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(PutDisplayErrors(true), S_OK);
    VARIANT_BOOL shown = VARIANT_FALSE;
    // The property set through IDispatch is read back through the custom interface.
    CComQIPtr<ISonitrakClipkeeper>(saver_)->get_DisplayErrors(&shown);
    EXPECT_EQ(shown, VARIANT_TRUE);
    // With it on, exactly one error box with the reported text appears for the one refused call.
    Call(u"SaveAs", refused);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Invalid server");
    EXPECT_EQ(boxes.back().type, static_cast<UINT>(MB_ICONERROR | MB_OK));
    ASSERT_EQ(PutDisplayErrors(false), S_OK);
    // Turned off again, the third call adds no box.
    Call(u"SaveAs", refused);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ClipkeeperRequests, AnUntrustedCallerSavesOnlyInsideTheSaveFolder) {
    CComQIPtr<IObjectSafety> safety(saver_);
    ASSERT_TRUE(safety);
    DWORD supported = 0, enabled = 0;
    // Only the untrusted-caller option is offered, and none is on until a caller asks.
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
    EXPECT_EQ(supported, static_cast<DWORD>(INTERFACESAFE_FOR_UNTRUSTED_CALLER));
    EXPECT_EQ(enabled, 0u);
    // Asking for an option not offered fails with E_FAIL, and asking for an interface other than
    // the scripting ones fails with E_NOINTERFACE.
    EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_DATA,
                                                INTERFACESAFE_FOR_UNTRUSTED_DATA),
              E_FAIL);
    EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IObjectWithSite, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                                INTERFACESAFE_FOR_UNTRUSTED_CALLER),
              E_NOINTERFACE);
    ASSERT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                                INTERFACESAFE_FOR_UNTRUSTED_CALLER),
              S_OK);
    // Enabled through IDispatch, the option is reported for the custom interface too.
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_ISonitrakClipkeeper, &supported, &enabled), S_OK);
    EXPECT_EQ(enabled, static_cast<DWORD>(INTERFACESAFE_FOR_UNTRUSTED_CALLER));

    const auto folder = dir_.path() / "saved";
    // The save folder is taken from this registry value, set under the test's temporary directory.
    ASSERT_EQ(platform::RegistryWriteString(HKEY_CURRENT_USER, u"Software\\Northfold\\Clipkeeper", u"SaveFolder",
                                            platform::Utf8ToUtf16(folder.string())),
              ERROR_SUCCESS);
    StartPeer();
    auto save = [&](const std::u16string& name) {
        return Call(u"SaveAs", {Server(), Arg::Long(7), Arg::Date(DateOf(kFrom)), Arg::Date(DateOf(kFrom + 2 * kSecond)),
                                Arg::Text(name)});
    };
    // Absolute paths, a leading "..", and a name that descends and then climbs past the folder are
    // all refused with the same text.
    for (const std::u16string& outside : {Path("x.wav"), std::u16string(u"../x.wav"), std::u16string(u"day/../../x.wav")}) {
        const CallResult r = save(outside);
        EXPECT_EQ(r.scode, E_ACCESSDENIED);
        EXPECT_EQ(r.description,
                  "File name must be a name inside the save folder: no absolute path and no \"..\" leaving it");
    }
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "x.wav"));
    // A relative name inside the folder is saved there, with its "day" subfolder created as
    // needed.
    const CallResult r = save(u"day/x.wav");
    ASSERT_EQ(r.hr, S_OK) << r.description;
    EXPECT_TRUE(std::filesystem::exists(folder / "day" / "x.wav"));
    // ConvertToPCM resolves the same relative name in the save folder and writes x_pcm.wav beside
    // it, while an absolute name is refused.
    EXPECT_EQ(Call(u"ConvertToPCM", {Arg::Text(u"day/x.wav")}).hr, S_OK);
    EXPECT_TRUE(std::filesystem::exists(folder / "day" / "x_pcm.wav"));
    EXPECT_EQ(Call(u"ConvertToPCM", {Arg::Text(Path("x.wav"))}).scode, E_ACCESSDENIED);
}

}  // namespace
}  // namespace clipkeepertest
