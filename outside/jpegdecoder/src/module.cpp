// The JPEG decoder's module: its one class and the four entry points.
#include "com_module.h"
#include "jpeg_decoder_object.h"

namespace {

constexpr char kJpegDecoderScript[] = R"(HKCR
{
	NoRemove CLSID
	{
		ForceRemove {59E52B2E-BBE7-11D4-A125-00C04F018858} = s 'JPEG Decoder'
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

HRESULT WINAPI CJpegDecoder::UpdateRegistry(BOOL bRegister) {
    return ::platform::atl::ThisModule().UpdateRegistryFromScript(kJpegDecoderScript, bRegister);
}

OBJECT_ENTRY_AUTO(CLSID_JpegDecoder, CJpegDecoder)

SONITRAK_COM_MODULE_ENTRY_POINTS()
