#pragma once
#include "ringcore/boolean/b.h"
