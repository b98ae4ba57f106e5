#pragma once
#include "mid/Other.h"
#include "mid/base/Pool.h"
#include "top/Screen.h"
