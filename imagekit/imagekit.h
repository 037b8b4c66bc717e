// The picture library: bitmap handles and information, the entry check of picture blocks,
// colour reduction and palettes, black-and-white screens, rotation and stretching, the
// bit-run-length coder, creating and loading pictures, and drawing them.
#pragma once

#include "imagekit/blackwhite.h"
#include "imagekit/colorreduce.h"
#include "imagekit/dibcheck.h"
#include "imagekit/dibdraw.h"
#include "imagekit/dibinfo.h"
#include "imagekit/dibload.h"
#include "imagekit/rotate.h"
#include "imagekit/runlength.h"
#include "imagekit/startup.h"
