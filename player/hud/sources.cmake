target_sources(game_player PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AmmoCounterUI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DamageFlashUI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HealthSlider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HitMarkerUI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerHealthIndicator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerLookup.cpp
)
