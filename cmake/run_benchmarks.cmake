# Runs every benchmark program given in BENCHES (a list of paths), each to its end, and
# reports every one that missed its target (or failed) at the end instead of stopping at
# the first.
set(missed "")
foreach(b ${BENCHES})
  get_filename_component(name ${b} NAME)
  message(STATUS "benchmark ${name}")
  execute_process(COMMAND ${b} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    list(APPEND missed "${name} (exit ${rc})")
  endif()
endforeach()
if(missed)
  list(JOIN missed ", " text)
  message(FATAL_ERROR "benchmarks that missed their targets: ${text}")
endif()
message(STATUS "every benchmark met its targets")
