orlimet_bench(script_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/script_bench.cpp LIBS bindings PkgConfig::LUA)
target_compile_definitions(script_bench PRIVATE ORLIMET_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
