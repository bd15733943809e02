#pragma once
// The base layer in one include, as deliverable code expects of <windows.h>.
#include "wintypes.h"
#include "winlasterror.h"
#include "platform_root.h"
#if __has_include("wintext.h")
#include "wintext.h"
#endif
#if __has_include("winformat.h")
#include "winformat.h"
#endif
#if __has_include("wintime.h")
#include "wintime.h"
#endif
#if __has_include("winsync.h")
#include "winsync.h"
#endif
#if __has_include("winfile.h")
#include "winfile.h"
#endif
#if __has_include("winprocess.h")
#include "winprocess.h"
#endif
#if __has_include("winreg.h")
#include "winreg.h"
#endif
#if __has_include("winprofile.h")
#include "winprofile.h"
#endif
#if __has_include("wineventlog.h")
#include "wineventlog.h"
#endif
#if __has_include("winver.h")
#include "winver.h"
#endif
#if __has_include("winmessage.h")
#include "winmessage.h"
#endif
#if __has_include("shlobj.h")
#include "shlobj.h"
#endif
#if __has_include("dpapi.h")
#include "dpapi.h"
#endif
