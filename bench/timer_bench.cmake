orlimet_bench(timer_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/timer_bench.cpp LIBS foundation)
