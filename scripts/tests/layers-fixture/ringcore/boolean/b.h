#pragma once
#include "ringcore/model/a.h"
#include "geombase/g.h"
