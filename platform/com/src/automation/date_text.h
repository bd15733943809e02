#pragma once
// Date text of the automation conversions, in the user locale's forms.

#include <string>
#include <string_view>

#include "oleauto.h"

namespace platform::automation {

// DATE values the platform can show: 1 January 100 to 31 December 9999.
constexpr double kMinDate = -657434.0;
constexpr double kMaxDate = 2958466.0;  // exclusive
inline bool IsValidDate(double date) { return date >= kMinDate && date < kMaxDate; }

// flags: VAR_TIMEVALUEONLY, VAR_DATEVALUEONLY or 0.
HRESULT DateFromText(std::u16string_view text, ULONG flags, DATE& date);
HRESULT TextFromDate(DATE date, ULONG flags, std::u16string& text);

}  // namespace platform::automation
