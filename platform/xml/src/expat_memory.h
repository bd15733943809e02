#pragma once
// expat's memory, given through the layer so that a parser the layer has stopped gets no more.
// expat finishes the tag it is in after being stopped: without this it would still write out
// every prefixed name of a tag whose namespace declaration the layer had just refused.
#include <expat.h>

namespace platform::xml {

// The functions to create a parser with: requests from this thread fail while a StopScope on it
// sees its flag set, and are served as by malloc otherwise.
const XML_Memory_Handling_Suite& ExpatMemory();

// While it lives, expat's requests on this thread fail once `stopped` is true.
class StopScope {
public:
    explicit StopScope(const bool& stopped);
    ~StopScope();
    StopScope(const StopScope&) = delete;
    StopScope& operator=(const StopScope&) = delete;

private:
    const bool* outer_;
};

}  // namespace platform::xml
