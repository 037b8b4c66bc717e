// The drawing layer in one include: device contexts, drawing objects, regions, DIBs and fonts.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/fontenum.h"
#include "platform/gdi/fontsystem.h"
#include "platform/gdi/fonttypes.h"
#include "platform/gdi/gdiconst.h"
#include "platform/gdi/gdiobj.h"
#include "platform/gdi/region.h"
