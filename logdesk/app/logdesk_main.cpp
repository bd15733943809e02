// The Logdesk program's one application object.
#include "LogdeskApp.h"

CLogdeskApp theApp;
