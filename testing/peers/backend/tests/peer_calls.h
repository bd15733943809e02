#pragma once
// The calls tests make as the workstation and the pick-list plug-ins make them: the back-end's
// operations through the workstation's client, and the spot and music services' operations
// served as from a connection of their own.

#include <string>
#include <utility>
#include <vector>

#include "backend_fixture.h"
#include "logdesk/service/ServiceCalls.h"

namespace backendtest {

using ServiceParams = std::vector<std::pair<std::string, std::string>>;

// The reviewer's credentials on a request of the back-end.
template <typename Request>
Request Signed() {
    Request request;
    request.username = const_cast<char*>("reviewer");
    request.password = const_cast<char*>("demo-password");
    return request;
}

enum class PeerService { Spots, Music };

// One operation of the spot or music service with the reviewer's credentials; the reply's HTTP
// status line and body.
std::string CallService(backend::Database& db, PeerService service, const std::string& operation,
                        const ServiceParams& params);

}  // namespace backendtest
