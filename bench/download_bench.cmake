# Needs the loopback HTTP server of the test support library.
if(TARGET test_support)
  orlimet_bench(download_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/download_bench.cpp LIBS shell test_support)
endif()
