#pragma once
// OLE automation side of the MFC-shaped classes: the COM calls and the control interfaces a
// program hosting ActiveX controls uses, with the dispatch and OLE exceptions (afxexcept.h) and
// the event-sink maps and VTS_* strings (afxocc.h, through afxwin.h).
#include "afxwin.h"
#include "objbase.h"
#include "olectl.h"
