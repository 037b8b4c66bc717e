#include "platform/base/wintypes.h"
