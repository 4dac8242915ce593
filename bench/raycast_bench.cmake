orlimet_bench(raycast_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/raycast_bench.cpp LIBS widgets)
