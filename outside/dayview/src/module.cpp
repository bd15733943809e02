// The day-view control's module: its one creatable class and the four entry points.
#include "com_module.h"
#include "dayview_control.h"

using dayview::CDayViewControl;

OBJECT_ENTRY_AUTO(CLSID_SonitrakDayView, CDayViewControl)

SONITRAK_COM_MODULE_ENTRY_POINTS()
