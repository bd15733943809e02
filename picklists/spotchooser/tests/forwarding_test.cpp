// The object's forwarding puts reach an open dialog only as the object's rules say, and a
// dialog's failure leaves the stored value as it was.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "VexaInterface.h"
#include "utf.h"

namespace {

using spotchooser::CVexaInterface;

// Stands in for an open dialog and logs each forwarded call as a short string, with flags written
// as 0 or 1 digits, so switch 10 means titling on and change off. With fail set, every call throws
// before anything is logged.
struct RecordingDialog : OpenSpotDialog {
    std::vector<std::string> calls;
    bool fail = false;
    void Note(std::string call) {
        if (fail) throw std::runtime_error("dialog failed");
        calls.push_back(std::move(call));
    }
    void SetTitlingSwitch(bool titling, bool change) override {
        Note("switch " + std::to_string(titling) + std::to_string(change));
    }
    void SetIsDR(bool value) override { Note("dr " + std::to_string(value)); }
    void SetPromptForDR(bool value) override { Note("prompt " + std::to_string(value)); }
    void SetPlaybackRegionDescription(LONG region) override { Note("region " + std::to_string(region)); }
    void SetBroadcastTime(DATE) override { Note("broadcast"); }
    void SetElementTime(DATE) override { Note("element"); }
};

// Reads the description a failing put left as the thread's COM error info. GetErrorInfo also
// clears it, so each check sees only the latest failure, and an empty string means no error info
// was set.
std::string ErrorDescription() {
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK || !info) return {};
    BSTR text = nullptr;
    info->GetDescription(&text);
    std::string out = text ? platform::Utf16ToUtf8(text) : "";
    SysFreeString(text);
    info->Release();
    return out;
}

class Forwarding : public ::testing::Test {
protected:
    void SetUp() override {
        // CreateInstance returns the object with a count of zero, so the AddRef here and the
        // Release in TearDown bound its life to one test.
        ASSERT_EQ(CComObject<CVexaInterface>::CreateInstance(&object), S_OK);
        object->AddRef();
    }
    void TearDown() override { object->Release(); }
    CComObject<CVexaInterface>* object = nullptr;
    RecordingDialog spot, unknown;
};

TEST_F(Forwarding, FlagsReachTheOpenDialogOnlyWhenTheyChange) {
    object->SetOpenSpotDialog(&spot);
    EXPECT_EQ(object->put_EnableChange(1), S_OK);  // stored 1: no change
    EXPECT_EQ(object->put_EnableChange(VARIANT_FALSE), S_OK);
    EXPECT_EQ(object->put_IsDR(VARIANT_FALSE), S_OK);  // stored 0: no change
    EXPECT_EQ(object->put_IsDR(VARIANT_TRUE), S_OK);
    EXPECT_EQ(object->put_PromptForDR(VARIANT_TRUE), S_OK);
    EXPECT_EQ(object->put_PromptForDR(VARIANT_TRUE), S_OK);
    EXPECT_EQ(object->put_EnableTitling(1), S_OK);  // same as stored: the spot dialog gets nothing
    EXPECT_EQ(object->put_EnableTitling(VARIANT_FALSE), S_OK);
    EXPECT_EQ(object->put_BroadcastTime(46000.5), S_OK);
    EXPECT_EQ(object->put_PlaybackRegionDescription(-1), S_OK);
    // Only changed flags are forwarded: the repeated PromptForDR and the EnableTitling of 1 send
    // nothing. Titling and change travel together, so changing either sends both current values,
    // as in switch 10 and then switch 00.
    EXPECT_EQ(spot.calls, (std::vector<std::string>{"switch 10", "dr 1", "prompt 1", "switch 00", "broadcast",
                                                    "region -1"}));
}

TEST_F(Forwarding, TheUnknownElementDialogTakesTitlingWhenNoSpotDialogIsOpen) {
    object->SetOpenUnknownDialog(&unknown);
    // Here the unknown dialog gets switch 11 even though a titling of 1 equals the stored value,
    // unlike the spot dialog in the test above.
    EXPECT_EQ(object->put_EnableTitling(1), S_OK);
    EXPECT_EQ(object->put_ElementTime(0.25), S_OK);
    EXPECT_EQ(unknown.calls, (std::vector<std::string>{"switch 11", "element"}));
    object->SetOpenUnknownDialog(nullptr);
    EXPECT_EQ(object->put_EnableChange(VARIANT_FALSE), S_OK);  // no dialog: only stored
    VARIANT_BOOL value = 1;
    EXPECT_EQ(object->get_EnableChange(&value), S_OK);
    EXPECT_EQ(value, VARIANT_FALSE);
}

TEST_F(Forwarding, ADialogThatFailsLeavesTheStoredValue) {
    object->SetOpenSpotDialog(&spot);
    spot.fail = true;
    EXPECT_EQ(object->put_IsDR(VARIANT_TRUE), E_FAIL);
    EXPECT_EQ(ErrorDescription(), "CVexaInterface::put_IsDR() error");
    // Preset to 5 so the check shows that get_IsDR wrote the stored 0, not that the variable was
    // left alone.
    VARIANT_BOOL value = 5;
    EXPECT_EQ(object->get_IsDR(&value), S_OK);
    EXPECT_EQ(value, 0);
    // Times are forwarded too, so a failing dialog turns put_BroadcastTime into E_FAIL with its
    // own description.
    EXPECT_EQ(object->put_BroadcastTime(1.0), E_FAIL);
    EXPECT_EQ(ErrorDescription(), "CVexaInterface::put_BroadcastTime() error");
}

}  // namespace
