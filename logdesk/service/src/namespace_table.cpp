// The namespace table every context of the process starts with (the runtime links against it).
#include "soapH.h"
#include "Service1.nsmap"
