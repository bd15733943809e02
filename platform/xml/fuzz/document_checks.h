#pragma once
// The checks the document fuzz targets share.
#include <cstddef>

namespace xmlfuzz {

// Loads the bytes as a document; when they load, walks the tree and aborts unless what is written
// back loads again as the same tree. True when the document loaded.
bool LoadAndCheck(const void* data, std::size_t size);

}  // namespace xmlfuzz
