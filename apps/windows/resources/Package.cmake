# The Windows zip, build-win/vindle4-windows.zip, made with the program by
# every build (the target vindle_windows_zip): the program, README.txt
# and the fonts' licences in the folder Vindle4/, dated from the commit, in
# sorted order (tools/windows/make_zip.sh), so the same program and commit
# give the same zip.
find_program(VINDLE_ZIP zip REQUIRED)
set(VINDLE_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/vindle4-windows.zip)
set(VINDLE_WINDOWS_README ${CMAKE_BINARY_DIR}/package/README.txt)
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in ${VINDLE_WINDOWS_README} @ONLY)
file(GLOB VINDLE_FONT_LICENCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/fonts/LICENSES/*)
list(SORT VINDLE_FONT_LICENCES)
set(script ${CMAKE_SOURCE_DIR}/tools/windows/make_zip.sh)
# A new commit dates the files anew: the log of HEAD grows with each one.
set(VINDLE_COMMIT_LOG "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} rev-parse --path-format=absolute
                    --git-path logs/HEAD
                  OUTPUT_VARIABLE log OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(NOT failed AND EXISTS "${log}")
    set(VINDLE_COMMIT_LOG ${log})
  endif()
endif()
add_custom_command(OUTPUT ${VINDLE_WINDOWS_ZIP}
  COMMAND sh ${script} ${VINDLE_WINDOWS_ZIP} $<TARGET_FILE:vindle4> ${VINDLE_WINDOWS_README}
    ${CMAKE_STRIP} ${VINDLE_FONT_LICENCES}
  DEPENDS vindle4 ${script} ${VINDLE_WINDOWS_README} ${VINDLE_FONT_LICENCES} ${VINDLE_COMMIT_LOG}
  COMMENT "Making vindle4-windows.zip"
  VERBATIM)
add_custom_target(vindle_windows_zip ALL DEPENDS ${VINDLE_WINDOWS_ZIP})
