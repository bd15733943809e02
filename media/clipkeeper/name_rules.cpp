/*
 * Implements the duration and naming rules as plain arithmetic on doubles and strings, with no COM
 * calls. SecondsBetween maps both dates onto a straight time line with Linear before subtracting.
 * The naming rules look only at the last four characters, and ConfinedName folds '.' and '..'
 * parts and rebuilds the path under the folder with '/'.
 */
#include "name_rules.h"

#include <cmath>
#include <vector>

namespace clipkeeper {

namespace {

// Half a second: 0.5 / 86400 of a day.
constexpr double kHalfSecond = 5.787037037037037e-6;  // in days

// Dates before 1899-12-30 keep their fraction counted forward: -1.25 is 6 hours after -1.0.
double Linear(double d) { return d > -kHalfSecond ? d : 2 * std::ceil(d) - d; }

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool HasExtensionDot(const std::u16string& name) { return name.size() >= 4 && name[name.size() - 4] == u'.'; }

}  // namespace

// Adding half a second in the direction of the difference and then truncating rounds half away
// from zero. A 1.5-second gap gives 2, and a -1.5-second gap gives -2.
LONG SecondsBetween(DATE start, DATE end) {
    const double difference = Linear(end) - Linear(start);
    const double h = difference >= 0 ? kHalfSecond : -kHalfSecond;
    const double seconds = (difference + h) * 86400.0;
    if (!(seconds > -2147483648.0 && seconds < 2147483648.0)) return 0;  // NaN or out of range: no duration
    return static_cast<LONG>(seconds);
}

std::u16string Extension(const std::u16string& name) {
    if (name.size() < 4) return {};
    std::u16string tail = name.substr(name.size() - 4);
    for (auto& c : tail) c = Lower(c);
    return tail;
}

std::u16string StillsName(const std::u16string& name) {
    return Extension(name) == u".jpg" ? name : name + u".jpg";
}

std::u16string AllName(const std::u16string& name) {
    return HasExtensionDot(name) ? name.substr(0, name.size() - 4) + u".all" : name + u".all";
}

std::u16string PcmName(const std::u16string& name) {
    if (!HasExtensionDot(name)) return name + u".wav";
    const std::u16string base = name.substr(0, name.size() - 4);
    // Extension lower-cases the tail, so a.WAV also gives a_pcm.wav.
    return Extension(name) == u".wav" ? base + u"_pcm.wav" : base + u".wav";
}

std::optional<std::u16string> ConfinedName(const std::u16string& folder, const std::u16string& name) {
    if (name.empty() || name[0] == u'/' || name[0] == u'\\' || name[0] == u'~') return std::nullopt;
    if (name.size() >= 2 && name[1] == u':') return std::nullopt;  // a drive letter
    std::vector<std::u16string> parts;
    std::u16string part;
    auto take = [&]() -> bool {
        if (part == u"..") {
            // A '..' with nothing to pop climbs out of the folder, so ../a and a/../../b both
            // fail.
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        part.clear();
        return true;
    };
    for (char16_t c : name) {
        if (c == 0) return std::nullopt;
        if (c == u'/' || c == u'\\') {
            if (!take()) return std::nullopt;
        } else {
            part.push_back(c);
        }
    }
    // A name that folds to nothing, such as a/.. or ./, is refused as well.
    if (!take() || parts.empty()) return std::nullopt;
    std::u16string resolved = folder;
    for (const auto& p : parts) resolved += u"/" + p;
    return resolved;
}

}  // namespace clipkeeper
