/*
 * TestStripProxy sends each ITestStrip call as a numbered slot, and kTestStripStubs turns the same
 * numbers back into calls on the real object. PSFactoryBufferImpl joins the two into the factory
 * the module registers, so the enum order and the stub table order must always agree.
 */
#pragma once
// ITestStrip's proxy and stub, as the tests' proxy/stub module serves them.
#include "rpcproxy.h"
#include "test_strip.h"

namespace localservertest {

namespace wire = platform::com::wire;

class TestStripProxy final : public platform::com::DispatchInterfaceProxy<ITestStrip> {
public:
    using DispatchInterfaceProxy::DispatchInterfaceProxy;
    STDMETHODIMP SetSource(BSTR recorder, BSTR station) override { return Forward(kSetSource, recorder, station); }
    STDMETHODIMP Display(LONGLONG time) override { return Forward(kDisplay, time); }
    STDMETHODIMP SetMemorySource(BSTR sequence) override { return Forward(kSetMemorySource, sequence); }
    STDMETHODIMP get_NowIsUpperLeft(VARIANT_BOOL* value) override { return Forward(kGetNowIsUpperLeft, value); }
    STDMETHODIMP put_NowIsUpperLeft(VARIANT_BOOL value) override { return Forward(kPutNowIsUpperLeft, value); }

private:
    // Slots begin at wire::kFirstOwnSlot and follow this order, one per entry of kTestStripStubs,
    // so a new method goes at the same place in both.
    enum : uint32_t {
        kSetSource = wire::kFirstOwnSlot,
        kDisplay,
        kSetMemorySource,
        kGetNowIsUpperLeft,
        kPutNowIsUpperLeft,
    };
};

// In slot order.
inline constexpr platform::com::StubMethod<ITestStrip> kTestStripStubs[] = {
    platform::com::Stub<&ITestStrip::SetSource>,
    platform::com::Stub<&ITestStrip::Display>,
    platform::com::Stub<&ITestStrip::SetMemorySource>,
    platform::com::Stub<&ITestStrip::get_NowIsUpperLeft>,
    platform::com::Stub<&ITestStrip::put_NowIsUpperLeft>,
};

using TestStripPSFactory = platform::com::PSFactoryBufferImpl<ITestStrip, TestStripProxy, kTestStripStubs>;

}  // namespace localservertest
