#pragma once
// Assigns a smart pointer returned by a call through copy assignment: the move assignment of
// this platform's _com_ptr_t does not compile (it compares `this` with the overloaded `&`).

namespace nfutil {

template <class Pointer>
void CopyTo(Pointer& target, const Pointer& source) {
    target = source;
}

}  // namespace nfutil
