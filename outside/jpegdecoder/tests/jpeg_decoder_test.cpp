/*
 * Loads the decoder library, registers it through its DllRegisterServer export, and creates an
 * instance before each test. The first test decodes stills from recorder::MakeStill in the 32-bit
 * and 24-bit layouts. It checks the sizes, then the pixels against libjpeg's own RGB decode, then
 * the index embedded in each still. The second test feeds empty, foreign, cut, corrupt and
 * oversized data and expects a failing HRESULT with width, height and pixels all left at zero or
 * null.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

#include "atlbase.h"
#include "jpegdecoder/jpeg_decoder.h"
#include "recorder_peer/recording.h"
#include "testsupport/temp_root.h"

namespace {

class JpegDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW resolves every symbol at load time, so a library that cannot link fails here
        // with dlerror's text rather than in the middle of a test.
        void* module = dlopen((testsupport::BuildLibDir() / "libjpegdecoder.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto reg = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer"));
        ASSERT_NE(reg, nullptr);
        // Registration has to come before CoCreateInstance, because the class is found through the
        // entries that the module's registry script writes.
        ASSERT_EQ(reg(), S_OK);
        ASSERT_EQ(decoder_.CoCreateInstance(CLSID_JpegDecoder), S_OK);
    }

    struct Result {
        HRESULT hr;
        LONG width, height;
        CComBSTR pixels;
    };
    Result Decode(const std::string& jpeg, bool thirtyTwo) {
        // Sentinel values of -1 and E_UNEXPECTED let the failure test see that Decode really
        // overwrote width and height with 0.
        Result r{E_UNEXPECTED, -1, -1, {}};
        CComBSTR bytes;
        // SysAllocStringByteLen copies the exact byte count into the BSTR, so JPEG bytes with
        // embedded zeros and odd lengths reach Decode whole.
        bytes.Attach(SysAllocStringByteLen(jpeg.data(), static_cast<UINT>(jpeg.size())));
        r.hr = decoder_->Decode(bytes, 0, thirtyTwo ? VARIANT_TRUE : VARIANT_FALSE, &r.width, &r.height, &r.pixels);
        return r;
    }

    CComPtr<IJpegDecoder> decoder_;
};

// The pixels, as B,G,R rows with their padding, turned back into plain R,G,B.
std::vector<uint8_t> Rgb(const BSTR pixels, LONG width, LONG height, bool thirtyTwo) {
    const auto* p = reinterpret_cast<const uint8_t*>(pixels);
    const size_t step = thirtyTwo ? 4 : 3;
    std::vector<uint8_t> rgb;
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) {
            // Rows sit JpegRowBytes apart, not width*step apart. For example, a 24-bit row 161
            // pixels wide holds 483 pixel bytes on a stride of 484.
            const uint8_t* px = p + JpegRowBytes(width, thirtyTwo) * y + step * x;
            // Stored order is B,G,R, so reversing the three bytes gives the R,G,B order that
            // DecodeJpeg produces.
            rgb.insert(rgb.end(), {px[2], px[1], px[0]});
        }
    return rgb;
}

TEST_F(JpegDecoderTest, DecodesThePeersStillsInBothLayouts) {
    struct Case { int width, height; bool thirtyTwo; };
    // The 161x33 case uses an odd width in 24-bit, so every row carries a pad byte that Rgb must
    // skip.
    for (const Case c : {Case{320, 240, true}, Case{640, 480, true}, Case{320, 240, false}, Case{161, 33, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.thirtyTwo ? " 32" : " 24"));
        const std::string still = recorder::MakeStill(1234, c.width, c.height);
        const Result r = Decode(still, c.thirtyTwo);
        ASSERT_EQ(r.hr, S_OK);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
        ASSERT_EQ(SysStringByteLen(r.pixels), JpegPixelBytes(c.width, c.height, c.thirtyTwo));
        // Same picture as libjpeg's own RGB decode.
        std::vector<uint8_t> expected;
        int w = 0, h = 0;
        ASSERT_TRUE(recorder::DecodeJpeg(still, &expected, &w, &h));
        EXPECT_EQ(Rgb(r.pixels, r.width, r.height, c.thirtyTwo), expected);
        // The still carries the number it was made with (1234), so reading it back proves the
        // right picture came through.
        EXPECT_EQ(recorder::StillIndex(expected, w, h), 1234);
    }
    // A 24-bit row of odd width is padded to an even byte count.
    EXPECT_EQ(JpegRowBytes(161, false), 484u);
}

TEST_F(JpegDecoderTest, BadCutOrHugeDataFailsWithoutPixels) {
    const std::string still = recorder::MakeStill(7, 320, 240);
    std::string corrupt = still;
    // Overwriting 64 bytes in the middle with 0xFF breaks the entropy-coded scan while leaving the
    // headers intact.
    for (size_t i = corrupt.size() / 2; i < corrupt.size() / 2 + 64; ++i) corrupt[i] = '\xFF';
    // A baseline header claiming 65000 x 65000 pixels.
    std::string huge = still;
    // Looks for the SOF0 marker (FF C0). After the marker, its length and precision come first,
    // then height at i+5..i+6 and width at i+7..i+8, both big-endian; FD E8 is 65000.
    for (size_t i = 0; i + 8 < huge.size(); ++i)
        if (static_cast<uint8_t>(huge[i]) == 0xFF && static_cast<uint8_t>(huge[i + 1]) == 0xC0) {
            huge[i + 5] = huge[i + 7] = '\xFD';
            huge[i + 6] = huge[i + 8] = '\xE8';
            break;
        }
    const std::vector<std::pair<const char*, std::string>> cases{
        {"empty", ""}, {"not a JPEG", "hello, world"}, {"header only", still.substr(0, 200)},
        {"cut in the scan", still.substr(0, still.size() - 300)}, {"corrupt scan", corrupt}, {"huge", huge}};
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const Result r = Decode(bytes, true);
        EXPECT_TRUE(FAILED(r.hr)) << std::hex << r.hr;
        EXPECT_EQ(r.width, 0);
        EXPECT_EQ(r.height, 0);
        EXPECT_EQ(r.pixels.m_str, nullptr);
    }
    LONG w = 0, h = 0;
    // A null output pointer must be refused before any decoding is attempted.
    EXPECT_EQ(decoder_->Decode(nullptr, 0, VARIANT_TRUE, &w, &h, nullptr), E_POINTER);
}

}  // namespace
