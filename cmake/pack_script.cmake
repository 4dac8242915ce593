# The build tool that encrypts and signs Lua scripts with the build settings' assembly key and
# IV and the script signing key, and the function that runs it.

add_executable(orlimet_pack_script ${PROJECT_SOURCE_DIR}/tools/pack_script.cpp)
target_link_libraries(orlimet_pack_script PRIVATE platform_crypto)

# orlimet_pack_script(<out.bytes> <in.lua>)
# Emits <out.bytes> and <out.bytes>.sig at build time; adds them to the target
# orlimet_packed_scripts, which test and demo targets can depend on.
function(orlimet_pack_script out in)
  get_filename_component(out_abs ${out} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  get_filename_component(in_abs ${in} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(out_dir ${out_abs} DIRECTORY)
  add_custom_command(
    OUTPUT ${out_abs} ${out_abs}.sig
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND orlimet_pack_script ${in_abs} ${out_abs} ${ORLIMET_ASSEMBLY_KEY} ${ORLIMET_ASSEMBLY_IV}
            ${ORLIMET_SCRIPT_SIGNING_KEY_FILE}
    DEPENDS orlimet_pack_script ${in_abs} ${ORLIMET_SCRIPT_SIGNING_KEY_FILE}
    COMMENT "Packing script ${in}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "${out_abs}" target_id)
  add_custom_target(pack_${target_id} DEPENDS ${out_abs} ${out_abs}.sig)
  if(NOT TARGET orlimet_packed_scripts)
    add_custom_target(orlimet_packed_scripts ALL)
  endif()
  add_dependencies(orlimet_packed_scripts pack_${target_id})
endfunction()
