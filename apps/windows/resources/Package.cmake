# The Windows zip, build-win/vindle4-windows.zip, made with the program by
# every build (the target vindle_windows_zip): the program, README.txt
# and the fonts' licences, with fixed times in sorted order
# (tools/windows/make_zip.sh), so the same program gives the same zip.
find_program(VINDLE_ZIP zip REQUIRED)
set(VINDLE_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/vindle4-windows.zip)
set(VINDLE_WINDOWS_README ${CMAKE_BINARY_DIR}/package/README.txt)
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in ${VINDLE_WINDOWS_README} @ONLY)
file(GLOB VINDLE_FONT_LICENCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/fonts/LICENSES/*)
list(SORT VINDLE_FONT_LICENCES)
set(script ${CMAKE_SOURCE_DIR}/tools/windows/make_zip.sh)
add_custom_command(OUTPUT ${VINDLE_WINDOWS_ZIP}
  COMMAND sh ${script} ${VINDLE_WINDOWS_ZIP} $<TARGET_FILE:vindle4> ${VINDLE_WINDOWS_README}
    ${CMAKE_STRIP} ${VINDLE_FONT_LICENCES}
  DEPENDS vindle4 ${script} ${VINDLE_WINDOWS_README} ${VINDLE_FONT_LICENCES}
  COMMENT "Making vindle4-windows.zip"
  VERBATIM)
add_custom_target(vindle_windows_zip ALL DEPENDS ${VINDLE_WINDOWS_ZIP})
