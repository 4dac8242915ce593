# Needs the loopback HTTP server of the test support library.
if(TARGET test_support)
  orlimet_bench(hotfix_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/hotfix_bench.cpp LIBS startup test_support)
endif()
