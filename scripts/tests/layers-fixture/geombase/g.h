#pragma once
#include "ringcore/model/a.h"
