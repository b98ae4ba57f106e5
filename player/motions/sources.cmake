# The procedural weapon motions layered on the first-person camera and item.
target_sources(game_player PRIVATE
  motions/JumpMotion.cpp
  motions/KitMotionLayer.cpp
  motions/LeaningMotion.cpp
  motions/LoweredMotion.cpp
  motions/MotionSupport.cpp
  motions/OffsetMotion.cpp
  motions/RecoilMotion.cpp
  motions/SwayMotion.cpp
)
