#pragma once
// What every fuzz target shares: bytes turned into the texts and strings the parsers take.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// The bytes as narrow text (embedded NULs kept).
inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// The bytes as UTF-16 text, two bytes a unit (an odd last byte dropped).
std::u16string WideText(const uint8_t* data, size_t size);

// Loads the named module of this build (from its lib folder) and calls its DllRegisterServer, so
// its classes can be created in the run's own platform root. False when either fails.
bool LoadAndRegisterModule(const char* fileName);

}  // namespace fuzzing
