#pragma once
// What the peers keep of a request in their request logs.

#include <string>
#include <string_view>

namespace backend {

// The request body with the text of every element whose name says it holds a secret (a password,
// judged as the workstation's own logs judge parameter names) replaced by the workstation's mask.
std::string MaskedSecrets(std::string_view body);

}  // namespace backend
