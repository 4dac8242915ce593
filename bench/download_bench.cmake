orlimet_bench(download_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/download_bench.cpp LIBS startup)
