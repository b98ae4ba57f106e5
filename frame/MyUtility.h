#pragma once
// Shared helpers of the game code.
#include "engine/core/Routine.h"

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

class MyUtility {
public:
    /// The shared wait object for `time` seconds of scaled game time: the same object for the same duration,
    /// so routines that wait equally long share one.
    static const Engine::WaitForSeconds& GetWait(float time);
};

class StaticFunctions {
public:
    /// One element of `inputList` not contained in `exclude`, chosen uniformly at random. The caller makes
    /// sure at least one remains.
    template <class T>
    static T GetRandomElement(const std::vector<T>& inputList, const std::vector<T>& exclude) {
        std::vector<T> remaining;
        for (const T& item : inputList)
            if (std::find(exclude.begin(), exclude.end(), item) == exclude.end()) remaining.push_back(item);
        std::uniform_int_distribution<size_t> pick(0, remaining.size() - 1);
        return remaining[pick(Random())];
    }

    /// The current world's random numbers (seeded from its options).
    static std::mt19937& Random();
};
