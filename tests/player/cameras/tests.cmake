game_player_test(cameras SOURCES Cameras_test.cpp RotateToCamera_test.cpp)
