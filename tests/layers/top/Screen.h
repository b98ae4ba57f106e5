#pragma once
#include <vector>

#include "elsewhere/Unknown.h"
#include "mid/Flow.h"
#include "mid/base/Pool.h"
