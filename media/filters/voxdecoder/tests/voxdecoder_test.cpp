// Voxdecoder through its registered module: registration, type negotiation, decoding equal to
// libgsm's own, and the edge cases of buffering, times and resets.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "atlbase.h"
#include "dmo.h"
#include "mediatest/gsm_material.h"
#include "media/gsm8820monoformat.h"
#include "media/voxdecoder.h"
#include "testsupport/bounded.h"
#include "testsupport/temp_root.h"
#include "winreg.h"

namespace {

using media::testing::DecodeGsm;
using media::testing::EncodeGsm;
using media::testing::ToneSweep;

// Owns a media type and frees its format block when destroyed; wfx() reads pbFormat as a
// WAVEFORMATEX, so it is only usable once a type has been written into the holder.
struct TypeHolder : DMO_MEDIA_TYPE {
    TypeHolder() : DMO_MEDIA_TYPE{} {}
    ~TypeHolder() { MoFreeMediaType(this); }
    const WAVEFORMATEX& wfx() const { return *reinterpret_cast<const WAVEFORMATEX*>(pbFormat); }
    WAVEFORMATEX& wfx() { return *reinterpret_cast<WAVEFORMATEX*>(pbFormat); }
};

class Voxdecoder : public testing::Test {
protected:
    void SetUp() override {
        // Loads the built module and registers it through its own DllRegisterServer, so each test
        // creates the object from that registration.
        module_ = dlopen((testsupport::BuildLibDir() / "libvoxdecoder.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module_, nullptr) << dlerror();
        auto reg = reinterpret_cast<HRESULT (*)()>(dlsym(module_, "DllRegisterServer"));
        ASSERT_NE(reg, nullptr);
        ASSERT_EQ(reg(), S_OK);
        ASSERT_EQ(dmo_.CoCreateInstance(CLSID_Voxdecoder), S_OK);
    }
    void TearDown() override {
        // The object goes before the module holding its code is unloaded.
        dmo_.Release();
        if (module_) dlclose(module_);
    }

    // The recorder's GSM input type with its rate and channel count replaced, to test what the
    // decoder accepts.
    HRESULT SetGsmInput(DWORD rate = 8820, WORD channels = 1) {
        TypeHolder type;
        Gsm8820MonoFormat::Fill(&type, TRUE, TRUE, 0);
        type.wfx().nSamplesPerSec = rate;
        type.wfx().nChannels = channels;
        return dmo_->SetInputType(0, &type, 0);
    }
    // Input first, then the first output type offered: the decoder offers no output type before an
    // input type is set.
    void SetTypes() {
        ASSERT_EQ(SetGsmInput(), S_OK);
        TypeHolder out;
        ASSERT_EQ(dmo_->GetOutputType(0, 0, &out), S_OK);
        ASSERT_EQ(dmo_->SetOutputType(0, &out, 0), S_OK);
    }
    // Hands the bytes over as one buffer of exactly their length, with the given flags and time;
    // an empty string gives an empty buffer.
    HRESULT Input(const std::string& bytes, DWORD flags = 0, REFERENCE_TIME time = 0) {
        CComPtr<IMediaBuffer> buffer;
        platform::dshow::CreateMediaBuffer(static_cast<DWORD>(bytes.size()), &buffer);
        BYTE* data = nullptr;
        buffer->GetBufferAndLength(&data, nullptr);
        if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
        buffer->SetLength(static_cast<DWORD>(bytes.size()));
        return dmo_->ProcessInput(0, buffer, flags, time, 0);
    }
    struct Output {
        HRESULT hr;
        std::vector<int16_t> samples;
        DWORD status;
        REFERENCE_TIME time;
        REFERENCE_TIME length;
    };
    Output TakeOutput(DWORD room) {
        CComPtr<IMediaBuffer> buffer;
        platform::dshow::CreateMediaBuffer(room, &buffer);
        // The time fields start at -1 so a stamp the decoder did not write stays visible.
        DMO_OUTPUT_DATA_BUFFER record{buffer, 0, -1, -1};
        DWORD status = 0;
        Output out{dmo_->ProcessOutput(0, 1, &record, &status), {}, record.dwStatus, record.rtTimestamp,
                   record.rtTimelength};
        BYTE* data = nullptr;
        DWORD length = 0;
        buffer->GetBufferAndLength(&data, &length);
        // Room is in bytes and each sample takes two, so the sample count is the buffer's length
        // halved.
        out.samples.assign(reinterpret_cast<int16_t*>(data), reinterpret_cast<int16_t*>(data) + length / 2);
        return out;
    }
    // Takes outputs in 1000-byte buffers until the decoder answers anything but S_OK, such as
    // S_FALSE for an empty queue.
    std::vector<int16_t> Drain() {
        std::vector<int16_t> all;
        for (;;) {
            Output out = TakeOutput(1000);
            if (out.hr != S_OK) break;
            all.insert(all.end(), out.samples.begin(), out.samples.end());
        }
        return all;
    }

    testsupport::TempDir scratch_{"voxdecoder"};
    void* module_ = nullptr;
    CComPtr<IMediaObject> dmo_;
};

std::u16string ClassKey() { return u"CLSID\\{9C7AA7C8-D8B1-4518-A2F0-BAD785ADD659}"; }

TEST_F(Voxdecoder, RegistersAsAudioDecoderWithItsMeritAndUnregisters) {
    // The class key and threading model come from the module's registration script.
    EXPECT_EQ(platform::RegistryReadString(HKEY_CLASSES_ROOT, ClassKey(), u""), u" Orvix GSM Audio Decoder Class");
    EXPECT_EQ(platform::RegistryReadString(HKEY_CLASSES_ROOT, ClassKey() + u"\\InprocServer32", u"ThreadingModel"),
              u"Both");
    // Exactly one audio decoder DMO is registered, taking GSM 6.10 in and giving PCM out, with the
    // decoder's merit.
    auto dmos = platform::dshow::EnumRegisteredDmos(DMOCATEGORY_AUDIO_DECODER);
    ASSERT_EQ(dmos.size(), 1u);
    EXPECT_EQ(dmos[0].clsid, CLSID_Voxdecoder);
    EXPECT_EQ(dmos[0].merit, kVoxdecoderMerit);
    ASSERT_EQ(dmos[0].inputTypes.size(), 1u);
    EXPECT_EQ(dmos[0].inputTypes[0].subtype, MEDIASUBTYPE_GSM610);
    ASSERT_EQ(dmos[0].outputTypes.size(), 1u);
    EXPECT_EQ(dmos[0].outputTypes[0].subtype, MEDIASUBTYPE_PCM);
    WCHAR name[80];
    ASSERT_EQ(DMOGetName(CLSID_Voxdecoder, name), S_OK);
    EXPECT_EQ(std::u16string(name), u"Orvix GSM Audio Decoder");

    auto unreg = reinterpret_cast<HRESULT (*)()>(dlsym(module_, "DllUnregisterServer"));
    // Unregistering removes both the DMO entry and the class key.
    ASSERT_EQ(unreg(), S_OK);
    EXPECT_TRUE(platform::dshow::EnumRegisteredDmos(DMOCATEGORY_AUDIO_DECODER).empty());
    EXPECT_EQ(platform::RegistryReadString(HKEY_CLASSES_ROOT, ClassKey(), u""), std::nullopt);
}

TEST_F(Voxdecoder, AnswersTheMarshalerAndTheStreamLayout) {
    CComPtr<IMarshal> marshal;
    EXPECT_EQ(dmo_->QueryInterface(&marshal), S_OK);
    // flags starts nonzero so the zero GetInputStreamInfo writes is seen.
    DWORD in = 0, out = 0, flags = 9;
    EXPECT_EQ(dmo_->GetStreamCount(&in, &out), S_OK);
    EXPECT_EQ(in, 1u);
    EXPECT_EQ(out, 1u);
    EXPECT_EQ(dmo_->GetInputStreamInfo(0, &flags), S_OK);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(dmo_->GetOutputStreamInfo(0, &flags), S_OK);
    // Output comes as whole samples of one fixed size.
    EXPECT_EQ(flags, DWORD(DMO_OUTPUT_STREAMF_WHOLE_SAMPLES | DMO_OUTPUT_STREAMF_FIXED_SAMPLE_SIZE));
    EXPECT_EQ(dmo_->GetInputStreamInfo(1, &flags), DMO_E_INVALIDSTREAMINDEX);
    EXPECT_EQ(dmo_->GetOutputStreamInfo(0, nullptr), E_POINTER);
    REFERENCE_TIME latency;
    EXPECT_EQ(dmo_->GetInputMaxLatency(0, &latency), E_NOTIMPL);
}

TEST_F(Voxdecoder, NegotiatesTypes) {
    TypeHolder offered;
    // No output type is offered before an input type is set.
    EXPECT_EQ(dmo_->GetOutputType(0, 0, &offered), DMO_E_TYPE_NOT_SET);
    EXPECT_EQ(dmo_->GetInputType(0, 1, &offered), DMO_E_NO_MORE_ITEMS);
    // A null type pointer only asks whether index 0 exists.
    EXPECT_EQ(dmo_->GetInputType(0, 0, nullptr), S_OK);
    ASSERT_EQ(dmo_->GetInputType(0, 0, &offered), S_OK);
    EXPECT_EQ(offered.subtype, MEDIASUBTYPE_GSM610);
    EXPECT_EQ(offered.wfx().nAvgBytesPerSec, 3638u);
    // One GSM frame is 33 bytes.
    EXPECT_EQ(offered.wfx().nBlockAlign, 33);

    TypeHolder current;
    EXPECT_EQ(dmo_->GetInputCurrentType(0, &current), DMO_E_TYPE_NOT_SET);
    DWORD size, lookahead, align;
    EXPECT_EQ(dmo_->GetInputSizeInfo(0, &size, &lookahead, &align), DMO_E_TYPE_NOT_SET);

    // Only mono with a nonzero rate is accepted.
    EXPECT_EQ(SetGsmInput(8820, 2), DMO_E_TYPE_NOT_ACCEPTED);
    EXPECT_EQ(SetGsmInput(0, 1), DMO_E_TYPE_NOT_ACCEPTED);  // no rate to time the output by
    {
        TypeHolder type;
        Gsm8820MonoFormat::Fill(&type, TRUE, TRUE, 0);
        // A flags value of 4 is refused; a test-only set accepts the type without keeping it, so
        // no current type follows.
        EXPECT_EQ(dmo_->SetInputType(0, &type, 4), E_INVALIDARG);
        EXPECT_EQ(dmo_->SetInputType(0, &type, DMO_SET_TYPEF_TEST_ONLY), S_OK);
        EXPECT_EQ(dmo_->GetInputCurrentType(0, &current), DMO_E_TYPE_NOT_SET);
        // A WAVEFORMATEX needs 18 bytes, so a 16-byte format is refused; the size is put back
        // afterwards.
        type.cbFormat = 16;  // too short to hold a WAVEFORMATEX
        EXPECT_EQ(dmo_->SetInputType(0, &type, 0), DMO_E_TYPE_NOT_ACCEPTED);
        type.cbFormat = 18;
    }
    ASSERT_EQ(SetGsmInput(11025), S_OK);
    // While an input type is set only the same type may be set again, so 8820 is refused after
    // 11025.
    EXPECT_EQ(SetGsmInput(8820), DMO_E_TYPE_NOT_ACCEPTED);  // only the same type while one is set
    EXPECT_EQ(SetGsmInput(11025), S_OK);
    EXPECT_EQ(dmo_->GetInputSizeInfo(0, &size, &lookahead, &align), S_OK);
    // Input is taken in units of one 33-byte frame.
    EXPECT_EQ(size, 33u);
    EXPECT_EQ(dmo_->GetOutputSizeInfo(0, &size, &align), DMO_E_TYPE_NOT_SET);

    TypeHolder out;
    ASSERT_EQ(dmo_->GetOutputType(0, 0, &out), S_OK);
    EXPECT_EQ(dmo_->GetOutputType(0, 1, nullptr), DMO_E_NO_MORE_ITEMS);
    EXPECT_EQ(out.subtype, MEDIASUBTYPE_PCM);
    EXPECT_EQ(out.lSampleSize, 2u);
    EXPECT_TRUE(out.bFixedSizeSamples);
    EXPECT_EQ(out.wfx().wFormatTag, WAVE_FORMAT_PCM);
    // The output follows the input's rate: 11025 samples of 2 bytes give 22050 bytes a second.
    EXPECT_EQ(out.wfx().nSamplesPerSec, 11025u);
    EXPECT_EQ(out.wfx().nAvgBytesPerSec, 22050u);
    EXPECT_EQ(out.wfx().nBlockAlign, 2);

    out.wfx().wBitsPerSample = 8;
    // Only 16-bit output at the input's rate is accepted.
    EXPECT_EQ(dmo_->SetOutputType(0, &out, 0), DMO_E_TYPE_NOT_ACCEPTED);
    out.wfx().wBitsPerSample = 16;
    out.wfx().nSamplesPerSec = 8820;
    EXPECT_EQ(dmo_->SetOutputType(0, &out, 0), DMO_E_TYPE_NOT_ACCEPTED);
    out.wfx().nSamplesPerSec = 11025;
    ASSERT_EQ(dmo_->SetOutputType(0, &out, 0), S_OK);
    EXPECT_EQ(dmo_->GetOutputSizeInfo(0, &size, &align), S_OK);
    // 320 bytes: the 160 samples of one frame.
    EXPECT_EQ(size, 320u);
    ASSERT_EQ(dmo_->GetOutputCurrentType(0, &current), S_OK);
    EXPECT_EQ(current.wfx().nAvgBytesPerSec, 22050u);

    // Clearing a type stops streaming until it is set again.
    EXPECT_EQ(dmo_->SetInputType(0, nullptr, DMO_SET_TYPEF_CLEAR), S_OK);
    DWORD status;
    EXPECT_EQ(dmo_->GetInputStatus(0, &status), DMO_E_TYPE_NOT_SET);
    EXPECT_EQ(Input(std::string(33, '\xd0')), DMO_E_TYPE_NOT_SET);
}

TEST_F(Voxdecoder, DecodesExactlyAsLibgsmHoweverTheInputIsCut) {
    SetTypes();
    // The reference: libgsm's own encoding of a 200-frame sweep, decoded by libgsm, gives 32000
    // samples.
    const std::string frames = EncodeGsm(ToneSweep(200));
    const std::vector<int16_t> expected = DecodeGsm(frames);
    ASSERT_EQ(expected.size(), 200u * 160u);

    DWORD status = 0;
    EXPECT_EQ(dmo_->GetInputStatus(0, &status), S_OK);
    EXPECT_EQ(status, DWORD(DMO_INPUT_STATUSF_ACCEPT_DATA));
    ASSERT_EQ(Input(frames), S_OK);
    EXPECT_EQ(Drain(), expected);

    // A fresh object, the same bytes cut at odd places, outputs taken between inputs.
    dmo_.Release();
    ASSERT_EQ(dmo_.CoCreateInstance(CLSID_Voxdecoder), S_OK);
    SetTypes();
    std::vector<int16_t> pieces;
    // Pieces shorter than a frame, exactly one, straddling frame boundaries and spanning many
    // frames, repeated until the bytes run out.
    const size_t cuts[] = {1, 7, 32, 33, 34, 65, 100, 3, 500, 2};
    size_t at = 0;
    for (int i = 0; at < frames.size(); ++i) {
        const size_t n = std::min(cuts[i % std::size(cuts)], frames.size() - at);
        const HRESULT hr = Input(frames.substr(at, n));
        // A piece that completes no frame may be answered with S_FALSE.
        ASSERT_TRUE(hr == S_OK || hr == S_FALSE);
        at += n;
        auto some = Drain();
        pieces.insert(pieces.end(), some.begin(), some.end());
    }
    EXPECT_EQ(pieces, expected);
}

TEST_F(Voxdecoder, HandsOutWholeBlocksAndSaysWhenMoreIsQueued) {
    SetTypes();
    const std::string frames = EncodeGsm(ToneSweep(2));
    const auto expected = DecodeGsm(frames);
    ASSERT_EQ(Input(frames), S_OK);
    // A 320-byte buffer holds one frame's output, so two frames take two calls; the first is
    // marked incomplete because more is queued.
    Output first = TakeOutput(320);
    ASSERT_EQ(first.hr, S_OK);
    EXPECT_EQ(first.samples, std::vector<int16_t>(expected.begin(), expected.begin() + 160));
    EXPECT_TRUE(first.status & DMO_OUTPUT_DATA_BUFFERF_INCOMPLETE);
    EXPECT_TRUE(first.status & DMO_OUTPUT_DATA_BUFFERF_SYNCPOINT);
    Output second = TakeOutput(320);
    ASSERT_EQ(second.hr, S_OK);
    EXPECT_EQ(second.samples, std::vector<int16_t>(expected.begin() + 160, expected.end()));
    // The last one has no incomplete flag and carries a time and a length.
    EXPECT_EQ(second.status, DWORD(DMO_OUTPUT_DATA_BUFFERF_SYNCPOINT | DMO_OUTPUT_DATA_BUFFERF_TIME |
                                   DMO_OUTPUT_DATA_BUFFERF_TIMELENGTH));
    // Nothing queued: S_FALSE.
    EXPECT_EQ(TakeOutput(320).hr, S_FALSE);
}

TEST_F(Voxdecoder, CompletesAFrameSplitAcrossBuffers) {
    SetTypes();
    const std::string frames = EncodeGsm(ToneSweep(1));
    // 32 bytes are one short of a frame: kept, nothing to output, hence S_FALSE.
    EXPECT_EQ(Input(frames.substr(0, 32)), S_FALSE);
    EXPECT_EQ(TakeOutput(320).hr, S_FALSE);
    // The one remaining byte completes the frame.
    EXPECT_EQ(Input(frames.substr(32)), S_OK);
    EXPECT_EQ(TakeOutput(320).samples, DecodeGsm(frames));
    EXPECT_EQ(Input(std::string()), S_FALSE);  // an empty buffer is harmless
}

TEST_F(Voxdecoder, DropsAFrameLibgsmRefusesAndKeepsTheRestAligned) {
    SetTypes();
    std::string frames = EncodeGsm(ToneSweep(3));
    std::string bad = frames;
    // Byte 33 is the first byte of the second frame.
    bad[33] = 0x00;  // the middle frame loses its magic
    ASSERT_EQ(Input(bad), S_OK);
    const auto got = Drain();
    // Two frames' worth: the bad frame is dropped whole and the third still decodes from its own
    // start.
    ASSERT_EQ(got.size(), 320u);
    // libgsm decoding the two good frames alone gives the same samples.
    EXPECT_EQ(got, DecodeGsm(frames.substr(0, 33) + frames.substr(66)));
}

TEST_F(Voxdecoder, StampsTheFirstOutputWithTheInputTimeAndTheRestFromTheSampleCount) {
    SetTypes();
    const std::string frames = EncodeGsm(ToneSweep(4));
    ASSERT_EQ(Input(frames.substr(0, 66), DMO_INPUT_DATA_BUFFERF_TIME, 0), S_OK);
    ASSERT_EQ(Input(frames.substr(66), DMO_INPUT_DATA_BUFFERF_TIME, 5000000), S_OK);  // ignored: audio queued
    // Each one-frame output is stamped with the first input time plus the samples before it at
    // 8820 Hz: 0, 181405, 362811 and 544217 units.
    const REFERENCE_TIME expectedTimes[] = {0, 160 * UNITS / 8820, 320 * UNITS / 8820, 480 * UNITS / 8820};
    for (REFERENCE_TIME expected : expectedTimes) {
        Output out = TakeOutput(320);
        ASSERT_EQ(out.hr, S_OK);
        EXPECT_EQ(out.time, expected);
        // Half of two frames' length, 362811 / 2, rounds to the same 181405 as one frame.
        EXPECT_EQ(out.length, (320 * UNITS / 8820) / 2);
    }

    // After the queue ran dry a new input time counts again.
    ASSERT_EQ(Input(frames.substr(0, 33), DMO_INPUT_DATA_BUFFERF_TIME, 5000000), S_OK);
    EXPECT_EQ(TakeOutput(320).time, 5000000);
}

TEST_F(Voxdecoder, DiscontinuityDropsThePartialFrameAndTheQueue) {
    SetTypes();
    const std::string frames = EncodeGsm(ToneSweep(4));
    // Two whole frames and 20 bytes of the third.
    ASSERT_EQ(Input(frames.substr(0, 66 + 20)), S_OK);
    // Drops both the queued output and the 20 bytes of the partial frame.
    ASSERT_EQ(dmo_->Discontinuity(0), S_OK);
    EXPECT_EQ(TakeOutput(320).hr, S_FALSE);
    ASSERT_EQ(Input(frames.substr(99, 33)), S_OK);  // a whole frame: no leftovers joined to it
    Output out = TakeOutput(640);
    EXPECT_EQ(out.samples.size(), 160u);
    // The input carried no time, and the stamp is 0.
    EXPECT_EQ(out.time, 0);
    // Its own audio: the decoder went on from the two frames it had decoded. The 20 bytes kept
    // and joined to the new ones would make the same count of samples, but other ones.
    const auto continued = DecodeGsm(frames.substr(0, 66) + frames.substr(99, 33));
    EXPECT_EQ(out.samples, std::vector<int16_t>(continued.end() - 160, continued.end()));
    // There is only input stream 0.
    EXPECT_EQ(dmo_->Discontinuity(1), DMO_E_INVALIDSTREAMINDEX);
}

TEST_F(Voxdecoder, DiscardingForLackOfABufferKeepsThePartialFrameAndTheTimeLine) {
    SetTypes();
    const std::string frames = EncodeGsm(ToneSweep(4));
    const auto expected = DecodeGsm(frames);
    // Two frames and 20 bytes of the third; one sample of the first already handed out.
    ASSERT_EQ(Input(frames.substr(0, 66 + 20), DMO_INPUT_DATA_BUFFERF_TIME, 0), S_OK);
    // A 2-byte buffer takes a single sample of the first frame.
    ASSERT_EQ(TakeOutput(2).samples.size(), 1u);
    DMO_OUTPUT_DATA_BUFFER none{nullptr, 0, 0, 0};
    DWORD status = 0;
    EXPECT_EQ(dmo_->ProcessOutput(0, 1, &none, &status), E_POINTER);  // not without the caller's leave
    // With the discard flag a missing buffer throws away everything queued.
    EXPECT_EQ(dmo_->ProcessOutput(DMO_PROCESS_OUTPUT_DISCARD_WHEN_NO_BUFFER, 1, &none, &status), S_OK);
    EXPECT_EQ(TakeOutput(640).hr, S_FALSE);  // the queued audio is gone

    // The rest of the third frame and the fourth decode in step, stamped after the discarded two.
    ASSERT_EQ(Input(frames.substr(86)), S_OK);
    Output out = TakeOutput(640);
    ASSERT_EQ(out.hr, S_OK);
    EXPECT_EQ(out.samples, std::vector<int16_t>(expected.begin() + 320, expected.end()));
    // The time line counts the discarded samples too: this output starts 320 samples in, where the
    // third frame begins.
    EXPECT_EQ(out.time, 320 * UNITS / 8820);
}

TEST_F(Voxdecoder, FlushResetsOnceUntilTheNextInput) {
    SetTypes();
    const std::string frames = EncodeGsm(ToneSweep(2));
    ASSERT_EQ(Input(frames), S_OK);
    // Flush empties the queue; a second Flush with nothing queued also succeeds, and the next
    // input decodes as usual.
    EXPECT_EQ(dmo_->Flush(), S_OK);
    EXPECT_EQ(TakeOutput(640).hr, S_FALSE);
    EXPECT_EQ(dmo_->Flush(), S_OK);
    ASSERT_EQ(Input(frames), S_OK);
    EXPECT_EQ(TakeOutput(640).samples.size(), 320u);
}

// A seek flushes: what follows is decoded as by a new decoder, not on the history of the audio
// before it. A tone's start decoded after its middle came out clipped at full scale.
TEST_F(Voxdecoder, AfterAFlushTheStartOfTheAudioDecodesAsTheFirstTime) {
    SetTypes();
    const std::string frames = EncodeGsm(ToneSweep(200));
    const std::vector<int16_t> expected = DecodeGsm(frames);
    ASSERT_EQ(Input(frames), S_OK);
    EXPECT_EQ(Drain(), expected);
    ASSERT_EQ(dmo_->Flush(), S_OK);
    ASSERT_EQ(Input(frames), S_OK);
    // After a flush the same bytes must decode exactly as the first time, from a fresh state.
    EXPECT_EQ(Drain(), expected);
}

TEST_F(Voxdecoder, RefusesBadOutputCalls) {
    SetTypes();
    ASSERT_EQ(Input(EncodeGsm(ToneSweep(1))), S_OK);
    // A 1-byte buffer cannot hold a 2-byte sample: refused, and nothing is taken.
    EXPECT_EQ(TakeOutput(1).hr, E_INVALIDARG);
    EXPECT_EQ(TakeOutput(320).samples.size(), 160u);  // the queue was left alone

    CComPtr<IMediaBuffer> buffer;
    platform::dshow::CreateMediaBuffer(320, &buffer);
    DMO_OUTPUT_DATA_BUFFER records[2] = {{buffer, 0, 0, 0}, {buffer, 0, 0, 0}};
    DWORD status;
    // One output record only; below, a flags value of 2 and a null status pointer are refused as
    // well.
    EXPECT_EQ(dmo_->ProcessOutput(0, 2, records, &status), E_INVALIDARG);
    EXPECT_EQ(dmo_->ProcessOutput(2, 1, records, &status), E_INVALIDARG);
    EXPECT_EQ(dmo_->ProcessOutput(0, 1, records, nullptr), E_POINTER);
    // Input flags of 8 are refused, as are a second stream and a null buffer.
    EXPECT_EQ(dmo_->ProcessInput(0, buffer, 8, 0, 0), E_INVALIDARG);
    EXPECT_EQ(dmo_->ProcessInput(1, buffer, 0, 0, 0), DMO_E_INVALIDSTREAMINDEX);
    EXPECT_EQ(dmo_->ProcessInput(0, nullptr, 0, 0, 0), E_POINTER);
}

TEST_F(Voxdecoder, LockIsTheObjectLock) {
    SetTypes();
    // With the object lock held, another thread's GetStreamCount must block inside the call; the
    // probe tells it is asleep there rather than not yet started.
    ASSERT_EQ(dmo_->Lock(TRUE), S_OK);
    std::atomic<bool> done{false};
    testsupport::ThreadProbe probe;
    std::thread other([&] {
        probe.Here();
        DWORD in, out;
        dmo_->GetStreamCount(&in, &out);
        done = true;
    });
    // Held up by the lock: asleep inside the call, not finished.
    EXPECT_TRUE(probe.WaitUntilAsleep(std::chrono::seconds(10)));
    EXPECT_FALSE(done);
    // Releasing the lock lets the waiting call finish.
    ASSERT_EQ(dmo_->Lock(FALSE), S_OK);
    other.join();
    EXPECT_TRUE(done);
}

}  // namespace
