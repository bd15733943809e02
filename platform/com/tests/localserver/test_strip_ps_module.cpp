// The tests' proxy/stub module: ITestStrip crosses between processes once it is registered.
#include "com_module.h"
#include "test_strip_ps.h"

namespace {

// Points ITestStrip's interface id at a proxy/stub class with the same GUID and registers that
// class in-process from this module; NoRemove keeps the shared Interface and CLSID keys, while
// ForceRemove replaces only these.
constexpr const char* kTestStripPSScript = R"(HKCR
{
    NoRemove Interface
    {
        ForceRemove {6A1B3F11-2C4D-4E5F-8A9B-0C1D2E3F4A5B} = s 'ITestStrip'
        {
            ProxyStubClsid32 = s '{6A1B3F11-2C4D-4E5F-8A9B-0C1D2E3F4A5B}'
        }
    }
    NoRemove CLSID
    {
        ForceRemove {6A1B3F11-2C4D-4E5F-8A9B-0C1D2E3F4A5B} = s 'PSFactoryBuffer'
        {
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Both'
            }
        }
    }
})";

}  // namespace

// Serves TestStripPSFactory under CLSID_TestStripPS and registers it with the script above.
SONITRAK_PROXY_STUB_CLASS(CLSID_TestStripPS, localservertest::TestStripPSFactory, kTestStripPSScript)
SONITRAK_COM_MODULE_ENTRY_POINTS()
