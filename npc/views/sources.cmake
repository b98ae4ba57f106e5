target_sources(game_npc PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FighterView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Human.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LabelRange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NextbotView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NicknamesManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NpcHealthBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NpcUI.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToiletView.cpp
)
