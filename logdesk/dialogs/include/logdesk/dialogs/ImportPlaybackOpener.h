#pragma once
// How the review dialogs open the import playback dialog for an imported item: what they hand
// over and what they read back.

#include <functional>
#include <string>

#include "logdesk/model/Records.h"
#include "winuser.h"

class CWnd;

namespace logdesk {

struct ImportPlaybackRequest {
    int stid = 0;
    ImportInfo info;
    bool showPickList = false;
    int userId = 0;
    std::u16string applicationName;
    bool recordRetitle = false;
    bool titleStringsMode = false;
    CWnd* parent = nullptr;
};

struct ImportPlaybackResult {
    INT_PTR end = IDCANCEL;
    bool changed = false;
    int titleId = 0;
    int isDR = 0;
};

using ImportPlaybackOpener = std::function<ImportPlaybackResult(const ImportPlaybackRequest&)>;

// The request of a review of an imported item: a retitle made in the dialog is recorded, and its
// fields show as the pick list lays them out.
inline ImportPlaybackRequest ReviewImportRequest(int stid, const ImportInfo& info, bool showPickList, int userId,
                                                 CWnd* parent) {
    ImportPlaybackRequest request;
    request.stid = stid;
    request.info = info;
    request.showPickList = showPickList;
    request.userId = userId;
    request.applicationName = u"LogdeskSoap";
    request.recordRetitle = true;
    request.titleStringsMode = false;
    request.parent = parent;
    return request;
}

// The opener the dialogs start with: runs the import playback dialog modally.
ImportPlaybackOpener DefaultImportPlaybackOpener();

}  // namespace logdesk
