// The picture library: bitmap handles and information, the entry check of picture blocks,
// colour reduction and palettes, black-and-white screens, rotation and stretching, and the
// bit-run-length coder.
#pragma once

#include "imagekit/blackwhite.h"
#include "imagekit/colorreduce.h"
#include "imagekit/dibcheck.h"
#include "imagekit/dibinfo.h"
#include "imagekit/rotate.h"
#include "imagekit/runlength.h"
#include "imagekit/startup.h"
