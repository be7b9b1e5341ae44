# morvo_soap_contract(TARGET DESCRIPTION)
#
# Generates the contract unit of DESCRIPTION (a .contract file, relative to
# the calling folder; tools/soap-contract/FORMAT.md) into the build folder and
# adds it to TARGET: <Unit>.cpp among its sources, <Unit>.h on its include
# path. The descriptions it uses are dependencies through the generator's
# depfile; the generator leaves an unchanged output alone.
function(morvo_soap_contract TARGET DESCRIPTION)
  cmake_path(ABSOLUTE_PATH DESCRIPTION BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE _in)
  cmake_path(GET _in STEM _unit)
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/soap_contracts)
  add_custom_command(
    OUTPUT ${_dir}/${_unit}.h ${_dir}/${_unit}.cpp
    COMMAND soap-contract ${_in} ${_dir} ${_dir}/${_unit}.d
    DEPENDS soap-contract ${_in}
    DEPFILE ${_dir}/${_unit}.d
    COMMENT "Generating the SOAP contract ${_unit}"
    VERBATIM)
  target_sources(${TARGET} PRIVATE ${_dir}/${_unit}.cpp ${_dir}/${_unit}.h)
  # Rows and one-line factories: nothing to optimise, and -O0 halves the
  # compile (without the shared precompiled header, built for other flags).
  set_source_files_properties(${_dir}/${_unit}.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON
    SKIP_PRECOMPILE_HEADERS ON COMPILE_OPTIONS -O0)
  target_include_directories(${TARGET} PUBLIC ${_dir})
endfunction()
