#pragma once
// OLE automation side of the MFC-shaped classes: the dispatch and OLE exceptions live with the
// other exceptions; this header is where MFC code looks for them.
#include "afxwin.h"
