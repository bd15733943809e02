#pragma once
// What regsvr wrote for a plug-in's class, read back from the registry, so that each plug-in's
// test compares it with that plug-in's own values.
#include <gtest/gtest.h>

#include <string>

#include "winreg.h"

namespace picklisttest {

struct RegisteredClass {
    std::u16string threadingModel, typeLibrary, typeLibraryName, progIdClass, currentVersion;
};

inline RegisteredClass ReadRegisteredClass(const std::u16string& progId, const std::u16string& clsid) {
    const auto read = [](const std::u16string& path, std::u16string_view name = u"") {
        return platform::RegistryReadString(HKEY_CLASSES_ROOT, path, name).value_or(u"<missing>");
    };
    const std::u16string key = u"CLSID\\" + clsid;
    RegisteredClass found;
    found.threadingModel = read(key + u"\\InprocServer32", u"ThreadingModel");
    found.typeLibrary = read(key + u"\\TypeLib");
    found.typeLibraryName = read(u"TypeLib\\" + found.typeLibrary + u"\\1.0");
    found.progIdClass = read(progId + u"\\CLSID");
    found.currentVersion = read(progId + u"\\CurVer");
    return found;
}

// The plug-in's class registered with its own threading model and type library, and its ProgID
// naming that class with version 1 as the current one.
inline void ExpectRegisteredClass(const std::u16string& progId, const std::u16string& clsid, std::u16string_view threadingModel,
                                  std::u16string_view typeLibrary, std::u16string_view typeLibraryName) {
    const RegisteredClass found = ReadRegisteredClass(progId, clsid);
    EXPECT_EQ(found.threadingModel, threadingModel);
    EXPECT_EQ(found.typeLibrary, typeLibrary);
    EXPECT_EQ(found.typeLibraryName, typeLibraryName);
    EXPECT_EQ(found.progIdClass, clsid);
    EXPECT_EQ(found.currentVersion, progId + u".1");
}

}  // namespace picklisttest
