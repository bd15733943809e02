#pragma once
// Clipkeeper created by its ProgID and driven through IDispatch by name, as a web page does,
// against the recorder peer; the saved files read back with the WAV reader, ffprobe and sox.
#include <filesystem>
#include <string>
#include <vector>

#include "streamtaptest/streamtap_fixture.h"
#include "oleauto.h"
#include "testsupport/temp_root.h"

namespace clipkeepertest {

// One argument of a script call.
struct Arg {
    static Arg Text(const std::u16string& s);
    static Arg Long(LONG v);
    static Arg Date(DATE d);
    static Arg Bytes(const std::string& bytes, VARTYPE vt = VT_UI1);
    static Arg Dates(const std::vector<DATE>& dates);
    static Arg Longs(const std::vector<LONG>& values);
    CComVariant value;
};

struct CallResult {
    HRESULT hr = S_OK;          // Invoke's result
    HRESULT scode = S_OK;       // the member's code (from EXCEPINFO)
    std::string description;    // the member's text
};

class ClipkeeperTest : public streamtaptest::StreamtapTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Calls the member by name with the arguments in order.
    CallResult Call(const char16_t* name, const std::vector<Arg>& args);
    // The local-time DATE of a FILETIME of the recording.
    static DATE DateOf(LONGLONG fileTime);
    std::u16string Path(const std::string& name) const;
    std::string Read(const std::string& name) const;
    // The GSM frames the peer serves for [time, time + seconds).
    std::string PeerAudio(LONGLONG time, int seconds) const;
    // Distinct connections the peer saw on a port.
    size_t Connections(int port) const;

    testsupport::TempDir dir_;
    CComPtr<IDispatch> saver_;
};

// Output of a shell command.
std::string Shell(const std::string& command);

// Registers or unregisters a module of the build's lib folder by its entry points.
bool RegisterModule(const char* name, bool reg = true);

}  // namespace clipkeepertest
