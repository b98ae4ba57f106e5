#pragma once
#include "mid/Flow.h"
