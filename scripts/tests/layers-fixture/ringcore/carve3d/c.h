#pragma once
#include "ringcore/trace/t.h"
#include "ringcore/engrave/e.h"
