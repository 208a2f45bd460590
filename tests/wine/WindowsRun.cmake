# The Windows run of the tests: the cross-built test programs, each under
# Wine (the toolchain's emulator), named win_<folder>. The Linux-only tests
# (the SDL window, the command line, the end-to-end scripts, the page, the
# linked libraries and the include rules, which the Linux build runs) are
# not here.

# Debian's GoogleTest sources, built with this toolchain.
set(VINDLE_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources for the Windows run")
if(NOT EXISTS ${VINDLE_GTEST_SOURCE}/CMakeLists.txt)
  message(STATUS "No GoogleTest sources in ${VINDLE_GTEST_SOURCE}: the Windows tests are not built (apt-get install googletest)")
  return()
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${VINDLE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Its own code is not ours to keep warning-free.
foreach(lib gtest gtest_main)
  target_compile_options(${lib} PRIVATE -w)
endforeach()

# Static: the test programs need no DLL of the compiler's beside them.
set(VINDLE_WIN_TEST_LINK -static)

set(VINDLE_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/under_wine.sh)
set(VINDLE_WINE_ENV
    "WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix")

# vindle_win_test(folder [EXCLUDE file.cpp ...] LIBS libraries...): the
# folder's sources but those left out (they call POSIX), as win_<folder>.
function(vindle_win_test dir)
  cmake_parse_arguments(WIN "" "" "EXCLUDE;LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  foreach(left IN LISTS WIN_EXCLUDE)
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${left})
  endforeach()
  add_executable(test_${dir} ${srcs})
  target_link_libraries(test_${dir} PRIVATE ${WIN_LIBS} gtest gtest_main)
  target_link_options(test_${dir} PRIVATE ${VINDLE_WIN_TEST_LINK})
  vindle_win_add_test(win_${dir} test_${dir})
endfunction()

# A test that runs program under Wine, or skips where Wine cannot start.
function(vindle_win_add_test name program)
  add_test(NAME ${name} COMMAND sh ${VINDLE_WINE_RUN} "${VINDLE_WINE}" $<TARGET_FILE:${program}> ${ARGN})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${VINDLE_WINE_ENV}" SKIP_RETURN_CODE 77)
endfunction()

vindle_win_test(toolkit LIBS vindle_toolkit vindle_assets)
vindle_win_test(assets LIBS vindle_assets vindle_toolkit)
target_compile_definitions(test_assets PRIVATE VINDLE_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
# The played pages' test maps a file the POSIX way.
vindle_win_test(audio EXCLUDE LetGoOfPlayedTest.cpp LIBS vindle_audio)
# The name entry test drops root the POSIX way and counts on read permission.
vindle_win_test(game EXCLUDE NameEntryTest.cpp LIBS vindle_test_support)
vindle_win_test(controls LIBS vindle_controls)
vindle_win_test(screenfile LIBS vindle_toolkit vindle_platform)
target_sources(test_screenfile PRIVATE ${CMAKE_SOURCE_DIR}/apps/desktop/KeptScreenFile.cpp)
vindle_win_test(webkeys LIBS vindle_web_keys vindle_controls)
vindle_win_test(win32 LIBS vindle_win32_input vindle_controls)
# The table's reading and the table itself; the loading, saving and sharing
# tests make links, drop root and inject faults into POSIX calls.
vindle_win_test(highscores
  EXCLUDE FaultInjection.cpp HighScoreLoadTest.cpp HighScoreSaveTest.cpp HighScoreSharedTest.cpp
  LIBS vindle_highscores)

# Random play, in five shards that run side by side.
add_executable(test_soak ${CMAKE_CURRENT_SOURCE_DIR}/soak/SoakTest.cpp)
target_link_libraries(test_soak PRIVATE vindle_test_support gtest gtest_main)
target_link_options(test_soak PRIVATE ${VINDLE_WIN_TEST_LINK})
foreach(shard RANGE 4)
  vindle_win_add_test(win_soak_${shard} test_soak)
  set_property(TEST win_soak_${shard} APPEND PROPERTY ENVIRONMENT "GTEST_TOTAL_SHARDS=5;GTEST_SHARD_INDEX=${shard}")
endforeach()

# The Windows platform itself, and the high-score save through it, with its
# own main: the tests run the program again as a child.
file(GLOB WIN_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/win32platform/*.cpp)
add_executable(test_win32platform ${WIN_PLATFORM_SOURCES})
target_link_libraries(test_win32platform PRIVATE vindle_highscores vindle_platform gtest)
target_link_options(test_win32platform PRIVATE ${VINDLE_WIN_TEST_LINK})
vindle_win_add_test(win_platform test_win32platform)
# The messages again in French, whose words have letters beyond ASCII: they
# reach the game's text whole. (Only the messages: the host has no French
# locale, so Wine cannot spell the player's folder in the host's names.)
vindle_win_add_test(win_platform_french test_win32platform --gtest_filter=WinErrorMessage.*)
set_property(TEST win_platform_french APPEND PROPERTY ENVIRONMENT "LANG=fr_FR.UTF-8;LC_ALL=fr_FR.UTF-8")
# The streams again where Wine has a display (Xvfb), so that it can make the
# console a program started from one finds: a prefix of its own, as Wine's
# display belongs to the prefix's running session.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_test(NAME win_platform_console
    COMMAND ${XVFB_RUN} -a sh ${VINDLE_WINE_RUN} "${VINDLE_WINE}" $<TARGET_FILE:test_win32platform>
      --gtest_filter=WinStandardStreams.*)
  set_tests_properties(win_platform_console PROPERTIES SKIP_RETURN_CODE 77 ENVIRONMENT
    "WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix-display;VINDLE_CONSOLE_EXPECTED=1")
else()
  message(STATUS "xvfb-run not found: the console a windowed program finds is not tested")
endif()

# The program itself under Wine on Xvfb, compared with the headless
# renderer built here too.
if(TARGET vindle4)
  # --verify on the corpus prints the Linux program's reports, in one test:
  # each run is one start of Wine in the build's prefix.
  add_test(NAME win_replay_reports
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/replays/verify_reports.sh ${CMAKE_SOURCE_DIR}/tests/replays
      sh ${VINDLE_WINE_RUN} "${VINDLE_WINE}" $<TARGET_FILE:vindle4>)
  set_tests_properties(win_replay_reports PROPERTIES
    ENVIRONMENT "${VINDLE_WINE_ENV}" SKIP_RETURN_CODE 77 TIMEOUT 300)
  add_executable(render_screen ${CMAKE_CURRENT_SOURCE_DIR}/web/render_screen.cpp)
  target_link_libraries(render_screen PRIVATE vindle_test_support)
  target_link_options(render_screen PRIVATE ${VINDLE_WIN_TEST_LINK})
  # And the frames a replay shows, for the watch's script.
  add_executable(replay_frames ${CMAKE_CURRENT_SOURCE_DIR}/wine/replay_frames.cpp)
  target_link_libraries(replay_frames PRIVATE vindle_test_support)
  target_link_options(replay_frames PRIVATE ${VINDLE_WIN_TEST_LINK})
  add_subdirectory(wine)
endif()
