#pragma once
#include "ringcore/carve3d/c.h"
