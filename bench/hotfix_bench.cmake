# Needs the loopback HTTP server of the test support library, and the demo bundle whose
# script the 256 MiB case hands over to.
if(TARGET test_support)
  orlimet_bench(hotfix_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/hotfix_bench.cpp LIBS bindings startup test_support)
  target_compile_definitions(hotfix_bench PRIVATE ORLIMET_DEMO_BUNDLE_DIR="${ORLIMET_DEMO_BUNDLE_DIR}")
  add_dependencies(hotfix_bench orlimet_packed_scripts)
endif()
