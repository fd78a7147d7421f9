# Animator state machines and procedural poses; assets are JSON under assets/animators/.
tidefang_module(NAME anim
  SOURCES AnimatorController.cpp Animator.cpp
  DEPENDS core)
