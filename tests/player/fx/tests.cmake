game_player_test(fx SOURCES FxFixture.cpp Templates_test.cpp Ragdolls_test.cpp Blasts_test.cpp)
