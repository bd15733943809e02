#pragma once
// Framestrip: the storyboard of video stills, served out of process by the Framestrip program.
// A client names a recorder's video server and station (SetSource) or hands over a sequence of
// VideoFrame records (SetMemorySource), then moves the storyboard along with Display. Every
// member answers S_OK.
#include "dispatch_table.h"
#include "oaidl.h"

DEFINE_GUID_TEXT(LIBID_FRAMESTRIPLib, "B9CC1477-BEEA-11D4-A12B-00C04F018858");
DEFINE_GUID_TEXT(APPID_Framestrip, "B9CC1478-BEEA-11D4-A12B-00C04F018858");
DEFINE_GUID_TEXT(CLSID_Framestrip, "B9CC1484-BEEA-11D4-A12B-00C04F018858");

inline constexpr const char16_t* kFramestripProgId = u"Orvix.Framestrip.1";
inline constexpr const char16_t* kFramestripIndependentProgId = u"Orvix.Framestrip";

struct IFramestrip : IDispatch {
    // 1: the host of the recorder's video server and the station text ("%04d").
    STDMETHOD(SetSource)(BSTR aVideoRecorder, BSTR aStation) = 0;
    // 2: a UTC FILETIME for a recorder source, the memory stills' own time basis otherwise.
    STDMETHOD(Display)(LONGLONG aTime) = 0;
    // 3: VideoFrame records back to back in a byte-length BSTR; NULL means no memory source.
    STDMETHOD(SetMemorySource)(BSTR aJpegSequence) = 0;
    // 4, 5
    STDMETHOD(get_NowIsUpperLeft)(VARIANT_BOOL* pVal) = 0;
    STDMETHOD(put_NowIsUpperLeft)(VARIANT_BOOL newVal) = 0;
    STDMETHOD(get_ShrinkBigImagesTo320x240)(VARIANT_BOOL* pVal) = 0;
    STDMETHOD(put_ShrinkBigImagesTo320x240)(VARIANT_BOOL newVal) = 0;
};
PLATFORM_INTERFACE_ID(IFramestrip, "B9CC1483-BEEA-11D4-A12B-00C04F018858");

// FRAMESTRIPLib's table of IFramestrip, for script callers.
inline constexpr platform::DispatchMember kFramestripMembers[] = {
    platform::DispMethod<&IFramestrip::SetSource>(1, u"SetSource"),
    platform::DispMethod<&IFramestrip::Display>(2, u"Display"),
    platform::DispMethod<&IFramestrip::SetMemorySource>(3, u"SetMemorySource"),
    platform::DispGet<&IFramestrip::get_NowIsUpperLeft>(4, u"NowIsUpperLeft"),
    platform::DispPut<&IFramestrip::put_NowIsUpperLeft>(4, u"NowIsUpperLeft"),
    platform::DispGet<&IFramestrip::get_ShrinkBigImagesTo320x240>(5, u"ShrinkBigImagesTo320x240"),
    platform::DispPut<&IFramestrip::put_ShrinkBigImagesTo320x240>(5, u"ShrinkBigImagesTo320x240"),
};
