#pragma once
// What an ActiveX control and its container share beyond the interfaces: the connection result
// codes live in winerror.h; this header gathers the control interfaces for both sides.
#include "ocidl.h"
#include "oleidl.h"
#include "winerror.h"
