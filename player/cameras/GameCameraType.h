#pragma once
// Which view the cameras manager shows.
enum class GameCameraType {
    Car = 0,
    Ragdoll = 1,
    Fps = 2,
    Driver = 3,
    TaxiClient = 4,
    Cutscene = 5,
    CarShowroom = 6
};
