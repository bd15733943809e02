#pragma once
// The registrar: registration scripts, as modules embed them for DllRegisterServer.
//
//   HKCR
//   {
//       NoRemove CLSID
//       {
//           ForceRemove {00000000-0000-0000-0000-000000000000} = s 'Thing Class'
//           {
//               InprocServer32 = s '%MODULE%'
//               {
//                   val ThreadingModel = s 'Both'
//               }
//               val MERIT = d '8388611'
//           }
//       }
//   }
//
// Roots: HKCR, HKCU, HKLM, HKU (or their HKEY_ names). A key is a bare word or a quoted name,
// optionally followed by "= s 'default value'" and a braced body; "val NAME = s '...'" or
// "= d 'number'" (decimal or 0x hex) sets a named value. Quoted text is kept exactly (leading
// blanks too; '' stands for one quote). %NAME% is replaced by the value given for NAME (%% is a
// percent sign); a replacement is literal text and never changes the script's structure.
//
// Registering creates every key and sets every value; ForceRemove deletes the key with all it
// holds first; Delete only deletes the key (an entry left by an older version). Registering
// twice gives the same state. Unregistering removes the values the script names and each key
// it names once nothing else is under it, except NoRemove keys, which stay; a ForceRemove key
// goes whole; Delete keys are left alone. Keys that are already gone are skipped.
//
// The script is parsed whole before anything is written: a script error writes nothing and
// gives DISP_E_EXCEPTION with a description naming the line; a registry failure gives
// HRESULT_FROM_WIN32 of the registry's error. Both set the thread's error info and fill
// *errorText when asked.

#include <string>
#include <string_view>
#include <vector>

#include "wintypes.h"

namespace platform {

struct RegistrarReplacement {
    std::u16string name;   // without the percent signs, e.g. u"MODULE"
    std::u16string value;
};

PLATFORM_API HRESULT RunRegistrationScript(std::u16string_view script, bool doRegister,
                                           const std::vector<RegistrarReplacement>& replacements,
                                           std::u16string* errorText = nullptr);

// The same for a UTF-8 script.
PLATFORM_API HRESULT RunRegistrationScript(std::string_view script, bool doRegister,
                                           const std::vector<RegistrarReplacement>& replacements,
                                           std::u16string* errorText = nullptr);

}  // namespace platform
