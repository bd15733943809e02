#pragma once
// The filter base classes in one include.
#include "amfilter.h"
#include "combase.h"
#include "control.h"
#include "cprop.h"
#include "ctlutil.h"
#include "dllsetup.h"
#include "mmreg.h"
#include "mtype.h"
#include "renbase.h"
#include "source.h"
#include "wxutil.h"
