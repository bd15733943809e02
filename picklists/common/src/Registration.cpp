/*
 * Builds registry scripts in registrar syntax for a COM class and its type library by filling
 * <NAME> placeholders from a PickListRegistration. Fill does the textual replacement, and
 * ClassScript and TypeLibraryScript each pair one pattern with the fields it needs. %MODULE% is
 * not a Fill token and stays in the text for whatever runs the script.
 */
#include "picklists/common/Registration.h"

#include <cstring>
#include <utility>

namespace picklists {
namespace {

// The pattern with every <NAME> replaced by its text.
std::string Fill(std::string text, std::initializer_list<std::pair<const char*, const char*>> values) {
    // Tokens are filled in list order, so text a value brings in that names a later token is
    // filled by that token's pass.
    for (const auto& [name, value] : values) {
        const std::string token = std::string("<") + name + ">";
        // The search resumes past the inserted value, so a value containing its own token is not
        // expanded again; for instance "<CLSID>" replaced by "{X}" resumes three units on.
        for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + std::strlen(value)))
            text.replace(at, token.size(), value);
    }
    return text;
}

// Registers a versioned ProgID and a version-independent one that both name the CLSID, with CurVer
// pointing at the versioned one. NoRemove keeps the shared CLSID root on removal, while
// ForceRemove deletes the class's own key whole.
constexpr char kClassPattern[] = R"(HKCR
{
	<PROGID>.1 = s '<DESCRIPTION>'
	{
		CLSID = s '<CLSID>'
	}
	<PROGID> = s '<DESCRIPTION>'
	{
		CLSID = s '<CLSID>'
		CurVer = s '<PROGID>.1'
	}
	NoRemove CLSID
	{
		ForceRemove <CLSID> = s '<DESCRIPTION>'
		{
			ProgID = s '<PROGID>.1'
			VersionIndependentProgID = s '<PROGID>'
			ForceRemove 'Programmable'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s '<THREADING>'
			}
			TypeLib = s '<TYPELIB>'
		}
	}
}
)";

// Besides the library filled in, the pattern also registers a second library under a fixed id and
// name.
constexpr char kTypeLibraryPattern[] = R"(HKCR
{
	NoRemove TypeLib
	{
		ForceRemove <TYPELIB>
		{
			'1.0' = s '<TYPELIBNAME>'
			{
				'0'
				{
					linux = s '%MODULE%'
				}
				FLAGS = s '0'
			}
		}
		{616263C8-B7D5-4DB8-A42E-FC0C920DB73F}
		{
			'1.0' = s 'Chooserdefs 1.0 Type Library'
			{
				'0'
				{
					linux = s '%MODULE%'
				}
				FLAGS = s '0'
			}
		}
	}
}
)";

}  // namespace

std::string ClassScript(const PickListRegistration& r) {
    return Fill(kClassPattern, {{"PROGID", r.progId},
                                {"DESCRIPTION", r.description},
                                {"CLSID", r.clsid},
                                {"THREADING", r.threadingModel},
                                {"TYPELIB", r.typeLibraryId}});
}

std::string TypeLibraryScript(const PickListRegistration& r) {
    return Fill(kTypeLibraryPattern, {{"TYPELIB", r.typeLibraryId}, {"TYPELIBNAME", r.typeLibraryName}});
}

}  // namespace picklists
