// The whole platform base in one include.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/base/debug.h"
#include "platform/base/geometry.h"
#include "platform/base/cstring.h"
#include "platform/base/cobject.h"
#include "platform/base/file.h"
#include "platform/base/archive.h"
#include "platform/base/collections.h"
#include "platform/base/globalmem.h"
#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "platform/base/tempfile.h"
#include "platform/base/inifile.h"
#include "platform/base/profile.h"
#include "platform/base/random.h"
