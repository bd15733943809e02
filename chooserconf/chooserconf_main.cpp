// The application object of the Chooserconf program.
#include "chooserconf_app.h"

CChooserconfApp theApp;
