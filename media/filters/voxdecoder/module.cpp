// Voxdecoder's module: class factory, registration as a DMO and as a class with its merit.
#include "com_module.h"
#include "dmo.h"
#include "voxdecoder.h"

namespace {

constexpr char kVoxdecoderScript[] = R"(HKCR
{
	NoRemove CLSID
	{
		ForceRemove {9C7AA7C8-D8B1-4518-A2F0-BAD785ADD659} = s ' Orvix GSM Audio Decoder Class'
		{
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Both'
			}
			val MERIT = d '8388611'
		}
	}
}
)";

}  // namespace

HRESULT WINAPI CVoxdecoder::UpdateRegistry(BOOL bRegister) {
    if (bRegister) {
        const DMO_PARTIAL_MEDIATYPE input{MEDIATYPE_Audio, MEDIASUBTYPE_GSM610};
        const DMO_PARTIAL_MEDIATYPE output{MEDIATYPE_Audio, MEDIASUBTYPE_PCM};
        // The registration script decides the result, as before.
        (void)DMORegister(u"Orvix GSM Audio Decoder", CLSID_Voxdecoder, DMOCATEGORY_AUDIO_DECODER, 0, 1, &input, 1,
                          &output);
    } else {
        (void)DMOUnregister(CLSID_Voxdecoder, DMOCATEGORY_AUDIO_DECODER);
    }
    return ::platform::atl::ThisModule().UpdateRegistryFromScript(kVoxdecoderScript, bRegister);
}

OBJECT_ENTRY_AUTO(CLSID_Voxdecoder, CVoxdecoder)

SONITRAK_COM_MODULE_ENTRY_POINTS()
