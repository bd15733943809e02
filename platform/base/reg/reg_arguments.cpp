/*
 * Turns the tool's argv into a Request, reporting the first problem as a one-sentence error and
 * returning false. ParseRequest resets the request and maps argv[1] to an operation; the help
 * forms return at once, leaving Operation::Help. It then hands argv[2] to ParseKeyName and walks
 * the remaining arguments. SwitchName recognises each switch, and TakeSwitchValue consumes the
 * argument after a switch that takes a value. ParseKeyName matches the root against kRoots and
 * builds two forms of the key: the UTF-16 subkey path for registry calls and the long-name form
 * the tool prints.
 */
#include "reg_arguments.h"

#include <cctype>
#include <string_view>

#include "utf.h"

namespace regtool {
namespace {

// The longest key name of one level the registry keeps.
constexpr std::size_t kMaxKeyNameLength = 255;

struct RootName {
    const char* shortName;
    const char* longName;
    HKEY root;
};

// Both spellings of a root map to one HKEY, and a match records the long spelling in shown, so
// "hkcu\Software" is shown as "HKEY_CURRENT_USER\Software".
const RootName kRoots[] = {
    {"HKCU", "HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKLM", "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
};

std::string Upper(std::string_view text) {
    std::string upper(text);
    // The unsigned char cast keeps UTF-8 bytes from reaching toupper as negative values.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// "/x" or "-x" (any case) for the switch named "x"; nullopt for an argument that is none.
std::optional<std::string> SwitchName(const std::string& arg) {
    // A lone "/" or "-" is not a switch, and "-ve" gives "VE". The nullopt returned for a plain
    // word compares unequal to every switch name in ParseRequest, so such a word ends in the
    // not-an-option error.
    if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-')) return std::nullopt;
    return Upper(std::string_view(arg).substr(1));
}

bool TakeSwitchValue(int argc, const char* const* argv, int& i, const std::string& name, std::optional<std::string>& into,
                     std::string& error) {
    if (into) {
        error = "Invalid syntax: /" + name + " is given twice.";
        return false;
    }
    if (i + 1 >= argc) {
        error = "Invalid syntax: /" + name + " needs a value after it.";
        return false;
    }
    // Advancing i makes the caller's loop skip the value. The value is taken verbatim, so "/d -5"
    // stores "-5" rather than reading it as a switch.
    into = argv[++i];
    return true;
}

}  // namespace

const char* UsageText() {
    return "usage:\n"
           "  reg query  <key> [/v <value name> | /ve]\n"
           "  reg add    <key> [/v <value name> | /ve] [/t <type>] [/s <separator>] [/d <data>] [/f]\n"
           "  reg delete <key> [/v <value name> | /ve] [/f]\n"
           "<key> is HKCU or HKLM (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE) followed by \"\\\" and key names\n"
           "separated by \"\\\" (quote it in the shell). /ve names the key's default value; <type> is one of\n"
           "REG_SZ (the default), REG_EXPAND_SZ, REG_MULTI_SZ (strings separated by \"\\0\" or by /s),\n"
           "REG_DWORD, REG_QWORD (decimal, or 0x and hex digits) and REG_BINARY (hex digit pairs).\n"
           "/f adds or deletes without asking. The registry is that of the platform root\n"
           "SONITRAK_PLATFORM_ROOT names (by default ~/.local/share/sonitrak).\n";
}

bool ParseKeyName(const std::string& text, KeyName& key, std::string& error) {
    const std::size_t slash = text.find('\\');
    const std::string root = Upper(std::string_view(text).substr(0, slash));
    key = KeyName{};
    for (const RootName& r : kRoots)
        if (root == r.shortName || root == r.longName) {
            key.root = r.root;
            key.shown = r.longName;
        }
    if (!key.root) {
        error = "Invalid key name \"" + text + "\": a key name starts with HKCU, HKLM, HKEY_CURRENT_USER or "
                "HKEY_LOCAL_MACHINE";
        // A shell takes unquoted "\" away, leaving a root glued to the key names.
        error += slash == std::string::npos && text.size() > 4 ? " and \"\\\" (quote the key name in the shell)." : ".";
        return false;
    }
    if (slash == std::string::npos) return true;
    std::string_view rest = std::string_view(text).substr(slash + 1);
    // One trailing "\" is dropped, so "HKCU\Software\" names the same key as "HKCU\Software", and
    // "HKCU\" names the root. A second trailing "\" leaves an empty last name, which the loop
    // rejects.
    if (!rest.empty() && rest.back() == '\\') rest.remove_suffix(1);
    for (std::size_t start = 0; !rest.empty();) {
        const std::size_t end = rest.find('\\', start);
        const std::string_view name = rest.substr(start, end == std::string_view::npos ? end : end - start);
        std::u16string wide;
        if (name.empty()) {
            error = "Invalid key name \"" + text + "\": it holds an empty key name (two \"\\\" in a row).";
            return false;
        }
        if (!platform::Utf8ToUtf16Strict(name, wide)) {
            error = "Invalid key name \"" + text + "\": it is not UTF-8 text.";
            return false;
        }
        // The limit counts UTF-16 units, not UTF-8 bytes, so 255 three-byte characters pass, while
        // a character outside the BMP counts twice.
        if (wide.size() > kMaxKeyNameLength) {
            error = "Invalid key name \"" + text + "\": a key name is at most 255 characters long.";
            return false;
        }
        if (!key.subKey.empty()) key.subKey += u'\\';
        key.subKey += wide;
        key.shown += "\\" + std::string(name);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

bool ParseRequest(int argc, const char* const* argv, Request& request, std::string& error) {
    request = Request{};
    if (argc < 2) {
        error = "Invalid syntax: no operation given.";
        return false;
    }
    const std::string operation = Upper(argv[1]);
    // These are compared after upper-casing, so "--help" and "/h" also lead to the usage; the
    // reset request keeps Operation::Help.
    if (operation == "/?" || operation == "-?" || operation == "/H" || operation == "--HELP") return true;
    if (operation == "QUERY")
        request.operation = Operation::Query;
    else if (operation == "ADD")
        request.operation = Operation::Add;
    else if (operation == "DELETE")
        request.operation = Operation::Delete;
    else {
        error = "Invalid syntax: \"" + std::string(argv[1]) + "\" is no operation of this tool (QUERY, ADD or DELETE).";
        return false;
    }
    if (argc < 3) {
        error = "Invalid syntax: no key given.";
        return false;
    }
    if (!ParseKeyName(argv[2], request.key, error)) return false;
    const bool adding = request.operation == Operation::Add;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::optional<std::string> name = SwitchName(arg);
        bool taken = true;
        // /v and /ve share one slot, so repeating either one or giving both fails; /ve stores the
        // empty name that stands for the default value.
        if (name == "V" || name == "VE") {
            if (request.valueName) {
                error = "Invalid syntax: /v or /ve is given twice; name one value.";
                return false;
            }
            if (name == "VE")
                request.valueName = "";
            else
                taken = TakeSwitchValue(argc, argv, i, "v", request.valueName, error);
        } else if (name == "F" && request.operation != Operation::Query) {
            request.force = true;
        } else if (name == "T" && adding) {
            taken = TakeSwitchValue(argc, argv, i, "t", request.typeName, error);
        } else if (name == "D" && adding) {
            taken = TakeSwitchValue(argc, argv, i, "d", request.data, error);
        } else if (name == "S" && adding) {
            taken = TakeSwitchValue(argc, argv, i, "s", request.separator, error);
        } else {
            // Reached by an unknown switch, a plain word, or a switch the operation does not take:
            // /f with query, or /t, /d or /s with anything but add. The message shows the
            // operation upper-cased.
            error = "Invalid syntax: \"" + arg + "\" is not an option of REG " + operation + ".";
            return false;
        }
        if (!taken) return false;
    }
    return true;
}

}  // namespace regtool
