// A file name a web page hands the saver: what the save-folder rule makes of it must lie inside
// the folder, with no part that climbs out of it.
#include <cstdlib>
#include <string>

#include "../name_rules.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string name;
    for (size_t i = 0; i + 1 < size; i += 2) name.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    const std::u16string folder = u"/save";
    const auto resolved = clipkeeper::ConfinedName(folder, name);
    if (!resolved) return 0;
    if (resolved->compare(0, folder.size() + 1, folder + u"/") != 0) std::abort();
    const std::u16string rest = resolved->substr(folder.size());
    if (rest.find(u"/../") != std::u16string::npos || (rest.size() >= 3 && rest.compare(rest.size() - 3, 3, u"/..") == 0) ||
        rest.find(u'\\') != std::u16string::npos || rest.find(u"//") != std::u16string::npos)
        std::abort();
    return 0;
}
