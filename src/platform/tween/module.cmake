# Tweens: the runner (a subsystem stepping in game time), named easings on tweeny's functions,
# and animation curves.
find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h REQUIRED)

tidefang_module(NAME tween
  SOURCES
    AnimationCurve.cpp
    Ease.cpp
    Tween.cpp
  DEPENDS core)
target_include_directories(tf_tween PRIVATE ${TWEENY_INCLUDE_DIR})
