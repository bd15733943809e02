// Framestrip's proxy/stub module: IFramestrip crosses between a client and the Framestrip program
// once this module is registered (regsvr), beside the program's own registration (-RegServer).
#include "com_module.h"
#include "media/framestrip.h"
#include "rpcproxy.h"

namespace {

namespace wire = platform::com::wire;

// Each call is forwarded with its arguments under its slot number.
class FramestripProxy final : public platform::com::DispatchInterfaceProxy<IFramestrip> {
public:
    using DispatchInterfaceProxy::DispatchInterfaceProxy;
    STDMETHODIMP SetSource(BSTR recorder, BSTR station) override { return Forward(kSetSource, recorder, station); }
    STDMETHODIMP Display(LONGLONG time) override { return Forward(kDisplay, time); }
    STDMETHODIMP SetMemorySource(BSTR sequence) override { return Forward(kSetMemorySource, sequence); }
    STDMETHODIMP get_NowIsUpperLeft(VARIANT_BOOL* value) override { return Forward(kGetNowIsUpperLeft, value); }
    STDMETHODIMP put_NowIsUpperLeft(VARIANT_BOOL value) override { return Forward(kPutNowIsUpperLeft, value); }
    STDMETHODIMP get_ShrinkBigImagesTo320x240(VARIANT_BOOL* value) override { return Forward(kGetShrink, value); }
    STDMETHODIMP put_ShrinkBigImagesTo320x240(VARIANT_BOOL value) override { return Forward(kPutShrink, value); }

private:
    // Slots start after the base's own slots and follow declaration order; kFramestripStubs lists
    // the stubs in the same order, so each slot reaches its method.
    enum : uint32_t {
        kSetSource = wire::kFirstOwnSlot,
        kDisplay,
        kSetMemorySource,
        kGetNowIsUpperLeft,
        kPutNowIsUpperLeft,
        kGetShrink,
        kPutShrink,
    };
};

// In slot order.
constexpr platform::com::StubMethod<IFramestrip> kFramestripStubs[] = {
    platform::com::Stub<&IFramestrip::SetSource>,
    platform::com::Stub<&IFramestrip::Display>,
    platform::com::Stub<&IFramestrip::SetMemorySource>,
    platform::com::Stub<&IFramestrip::get_NowIsUpperLeft>,
    platform::com::Stub<&IFramestrip::put_NowIsUpperLeft>,
    platform::com::Stub<&IFramestrip::get_ShrinkBigImagesTo320x240>,
    platform::com::Stub<&IFramestrip::put_ShrinkBigImagesTo320x240>,
};

using FramestripPSFactory = platform::com::PSFactoryBufferImpl<IFramestrip, FramestripProxy, kFramestripStubs>;

// The proxy/stub class takes the interface's id, as proxy/stub modules name theirs.
constexpr char kFramestripPSScript[] = R"(HKCR
{
	NoRemove Interface
	{
		ForceRemove {B9CC1483-BEEA-11D4-A12B-00C04F018858} = s 'IFramestrip'
		{
			ProxyStubClsid32 = s '{B9CC1483-BEEA-11D4-A12B-00C04F018858}'
		}
	}
	NoRemove CLSID
	{
		ForceRemove {B9CC1483-BEEA-11D4-A12B-00C04F018858} = s 'PSFactoryBuffer'
		{
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Both'
			}
		}
	}
}
)";

}  // namespace

// Pairs IID_IFramestrip with the factory built from the proxy and the stub table, and with the
// registration script above.
SONITRAK_PROXY_STUB_CLASS(IID_IFramestrip, FramestripPSFactory, kFramestripPSScript)
SONITRAK_COM_MODULE_ENTRY_POINTS()
