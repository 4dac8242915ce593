orlimet_bench(reslist_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/reslist_bench.cpp LIBS startup)
