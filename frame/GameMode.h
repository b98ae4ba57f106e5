#pragma once

enum class GameMode : int {
    HUMAN = 0,    // a first-person human with firearms against chasing monsters
    NEXTBOT = 1,  // a chasing monster hunting humans
    AGENTS = 2,   // an armed agent against toilet monsters
    TOILETS = 3,  // a toilet monster against agents
};
