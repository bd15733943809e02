/*
 * Fetches the audio held for an item's fingerprints as raw bytes.
 */
#include "logdesk/backend/ImportPlayback.h"

#include "logdesk/backend/Call.h"

namespace logdesk::backend {

std::vector<unsigned char> GetAudioFromFingerprints(int stid) {
    _ns1__NR_Get_Audio_From_Fingerprints request;
    SetCredentials(request);
    request.sonitrakID = stid;
    _ns1__NR_Get_Audio_From_FingerprintsResponse response;
    CallOrThrow(soap_call___ns1__NR_Get_Audio_From_Fingerprints, request, response, "NR_Get_Audio_From_Fingerprints failed");
    const xsd__base64Binary* audio = response.NR_Get_Audio_From_FingerprintsResult;
    // An answer with no result, no data or a size of 0 or less gives an empty vector; otherwise
    // the bytes are copied out of the response.
    if (!audio || !audio->__ptr || audio->__size <= 0) return {};
    return std::vector<unsigned char>(audio->__ptr, audio->__ptr + audio->__size);
}

}  // namespace logdesk::backend
