game_player_test(hud FAKE_KIT SOURCES Feedback_test.cpp HealthBars_test.cpp TouchControls_test.cpp)
