# The Windows program's resources: its icon, made from the desktop's own
# picture at build time, its manifest and its version, compiled by windres
# (the toolchain's CMAKE_RC_COMPILER) into the program.
#   vindle_windows_resources(target)
# The version is the project's: 1.0 is the file version 1.0.0.0.
function(vindle_windows_resources target)
  set(here ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(made ${CMAKE_CURRENT_BINARY_DIR}/resources)
  get_filename_component(root ${here}/../../.. ABSOLUTE)

  string(REPLACE "." ";" numbers "${CMAKE_PROJECT_VERSION}")
  list(LENGTH numbers count)
  while(count LESS 4)
    list(APPEND numbers 0)
    math(EXPR count "${count} + 1")
  endwhile()
  list(SUBLIST numbers 0 4 numbers)
  string(REPLACE ";" "," VINDLE_VERSION_COMMAS "${numbers}")
  string(REPLACE ";" "." VINDLE_VERSION_QUAD "${numbers}")
  set(PROJECT_VERSION ${CMAKE_PROJECT_VERSION})
  configure_file(${here}/vindle4-version.h.in ${made}/vindle4-version.h @ONLY)
  configure_file(${here}/vindle4.manifest ${made}/vindle4.manifest @ONLY)

  set(picture ${root}/assets/pictures/Icon.png)
  set(script ${root}/tools/windows/make_icon.py)
  add_custom_command(OUTPUT ${made}/vindle4.ico
    COMMAND ${Python3_EXECUTABLE} ${script} ${picture} ${made}/vindle4.ico
    DEPENDS ${script} ${picture}
    COMMENT "Making the program's icon from Icon.png"
    VERBATIM)

  set(rc ${here}/vindle4.rc)
  target_sources(${target} PRIVATE ${rc} ${made}/vindle4.ico)
  # windres looks for the icon and the manifest where it looks for headers.
  set_source_files_properties(${rc} PROPERTIES
    INCLUDE_DIRECTORIES ${made}
    OBJECT_DEPENDS "${made}/vindle4.ico;${made}/vindle4.manifest;${made}/vindle4-version.h")
endfunction()
