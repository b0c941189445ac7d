# The checker core's sources, one list for every build of it: the programs' and the checking
# page's. Each build adds what opens files by name and writes them, which differ.
set(TARVOLT_CORE_SOURCES
  checker/int_reader.cpp
  checker/source.cpp
  checker/problem.cpp
  checker/moves.cpp
  checker/words.cpp
  checker/explain.cpp)
list(TRANSFORM TARVOLT_CORE_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)
# The recording of the moves and the replay page made of it, which tarvolt-replay, the
# benchmark and the checking page build.
set(TARVOLT_REPLAY_PAGE_SOURCES replay/recording.cpp replay/page.cpp)
list(TRANSFORM TARVOLT_REPLAY_PAGE_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)
