#pragma once
// Number and truth-value text of the automation conversions (see oleauto.h for the rule).

#include <string>
#include <string_view>

#include "oleauto.h"

namespace platform::automation {

using Int128 = __int128;

// Integer text: blanks around, optional sign, digits with an optional fraction rounded half to
// even. DISP_E_TYPEMISMATCH for empty or malformed text, DISP_E_OVERFLOW outside [min, max].
HRESULT ParseIntegerText(std::u16string_view text, Int128 min, Int128 max, Int128& value);

// Real text: as the integer form, with an optional exponent. DISP_E_OVERFLOW beyond double.
HRESULT ParseRealText(std::u16string_view text, double& value);

// "True"/"False" in any case, or a number (non-zero is true).
HRESULT ParseBoolText(std::u16string_view text, VARIANT_BOOL& value);

// Rounds half to even; DISP_E_OVERFLOW outside [min, max] or for NaN.
HRESULT RoundToInteger(double number, Int128 min, Int128 max, Int128& value);

std::u16string FormatInteger(Int128 value);
// Shortest of the given number of significant digits, exponent as "E+20".
std::u16string FormatReal(double value, int significantDigits);

}  // namespace platform::automation
