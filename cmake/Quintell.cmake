# Precompiled headers: one for the libraries, one for the test programs
# (those compile position-independent for an executable, so they need their
# own).
add_library(quintell_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/pch.cpp)
target_link_libraries(quintell_pch PRIVATE Qt6::Widgets)
target_precompile_headers(quintell_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/QuintellPch.h)

# The warnings every source of src/ is compiled with; the build prints none.
set(QUINTELL_SOURCE_WARNINGS -Wall -Wextra -Wshadow -Wconversion)

# One library per src/ folder: every .cpp/.h of the folder, include root src/.
function(quintell_library name)
  cmake_parse_arguments(Q "" "" "DEPS" ${ARGN})
  file(GLOB q_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(q_cpp ${q_sources})
  list(FILTER q_cpp INCLUDE REGEX "\\.cpp$")
  if(q_cpp)
    add_library(${name} STATIC ${q_sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${Q_DEPS})
    target_compile_options(${name} PRIVATE ${QUINTELL_SOURCE_WARNINGS})
    target_precompile_headers(${name} REUSE_FROM quintell_pch)
    # Compiled in batches, as the tests are: each file alone spends most of
    # its time on the same Qt headers.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    quintell_clang_folder(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${Q_DEPS})
  endif()
endfunction()

# The Clang pass: the tests compile every source of src/ a second time with
# Clang, for its syntax and warnings only, so that the sources stay C++ that
# both compilers take. quintell_clang_folder names the library whose flags
# its folder's sources are compiled with; quintell_clang_tests (once testing
# is on) makes one test per folder, clang/<folder>, labelled clang, that
# compiles all the folder's .cpp files as one translation unit (file-scope
# names are unique within a folder already, for the batched build), over a
# precompiled header of the headers the build precompiles, made first by the
# test clang/pch. Each folder's flags are in build/clang/<library>.rsp, so
# that one file compiles alone, without that header, as
# `clang++ @build/clang/<library>.rsp <file>`.
function(quintell_clang_folder name)
  set_property(GLOBAL APPEND PROPERTY QUINTELL_CLANG_LIBRARIES ${name})
endfunction()

# A regular expression that matches any of the paths given.
function(quintell_paths_regex out)
  set(q_escaped)
  foreach(q_path IN LISTS ARGN)
    string(REGEX REPLACE "([][.*+?^$()|\\])" "\\\\\\1" q_path "${q_path}")
    list(APPEND q_escaped "${q_path}")
  endforeach()
  list(JOIN q_escaped "|" q_alternatives)
  set(${out} "(${q_alternatives})" PARENT_SCOPE)
endfunction()

# Writes the file rsp, a response file for Clang with the flags a source of
# the target is compiled with, one a line, and then those in ARGN.
function(quintell_clang_flags target rsp)
  # Folders inside the source and build trees are the program's own, whose
  # headers are warned about; the others (Qt, the system) are not. The
  # compiler's own folders are left out, as CMake leaves them out of the
  # build's command lines: named again, they would upset #include_next.
  quintell_paths_regex(q_own ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  set(q_own "^${q_own}(/|$)")
  quintell_paths_regex(q_implicit ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
  set(q_implicit "^${q_implicit}/*$")
  string(TOUPPER "${CMAKE_BUILD_TYPE}" q_config)
  separate_arguments(q_config_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${q_config}}")
  # A comma would end an argument of the generator expressions below
  # (-fsanitize=address,undefined).
  string(REPLACE "," "$<COMMA>" q_config_flags "${q_config_flags}")
  # The include folders hold the moc output's folder of the target.
  set(q_includes "$<REMOVE_DUPLICATES:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>>")
  set(q_includes "$<FILTER:${q_includes},EXCLUDE,${q_implicit}>")
  set(q_own_includes "$<FILTER:${q_includes},INCLUDE,${q_own}>")
  set(q_other_includes "$<FILTER:${q_includes},EXCLUDE,${q_own}>")
  set(q_definitions "$<REMOVE_DUPLICATES:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>>")
  set(q_flags ${q_config_flags} "-std=c++$<TARGET_PROPERTY:${target},CXX_STANDARD>"
      "$<REMOVE_DUPLICATES:$<TARGET_PROPERTY:${target},COMPILE_OPTIONS>>"
      "$<$<BOOL:${q_definitions}>:-D$<JOIN:${q_definitions},;-D>>"
      "$<$<BOOL:${q_own_includes}>:-I$<JOIN:${q_own_includes},;-I>>"
      "$<$<BOOL:${q_other_includes}>:-isystem;$<JOIN:${q_other_includes},;-isystem;>>" ${ARGN})
  file(GENERATE OUTPUT ${rsp} CONTENT "\"$<JOIN:${q_flags},\"\n\">\"\n")
endfunction()

function(quintell_clang_tests)
  find_program(QUINTELL_CLANG_CXX NAMES clang++ clang++-14 REQUIRED)
  set(q_dir ${PROJECT_BINARY_DIR}/clang)
  # The headers nearly every source includes, parsed once for all folders
  # (they are most of each folder's time), with the flags they are
  # precompiled with for the build; the libraries' flags add to those.
  quintell_clang_flags(quintell_pch ${q_dir}/pch.rsp)
  add_test(NAME clang/pch
           COMMAND ${QUINTELL_CLANG_CXX} @${q_dir}/pch.rsp -x c++-header
                   ${PROJECT_SOURCE_DIR}/cmake/pch/QuintellPch.h -o ${q_dir}/QuintellPch.pch)
  set_tests_properties(clang/pch PROPERTIES LABELS clang FIXTURES_SETUP clang_pch)
  get_property(q_libraries GLOBAL PROPERTY QUINTELL_CLANG_LIBRARIES)
  foreach(q_library IN LISTS q_libraries)
    get_target_property(q_source_dir ${q_library} SOURCE_DIR)
    file(RELATIVE_PATH q_folder ${PROJECT_SOURCE_DIR}/src ${q_source_dir})
    file(GLOB q_cpp CONFIGURE_DEPENDS ${q_source_dir}/*.cpp)
    set(q_unit "// Every source of src/${q_folder}, for the Clang pass.\n")
    foreach(q_file IN LISTS q_cpp)
      string(APPEND q_unit "#include \"${q_file}\"\n")
    endforeach()
    file(GENERATE OUTPUT ${q_dir}/${q_library}.cpp CONTENT "${q_unit}")
    # GCC's -Wconversion leaves sign changes out in C++; Clang's takes them in.
    quintell_clang_flags(${q_library} ${q_dir}/${q_library}.rsp -fsyntax-only -Werror -Wno-sign-conversion)
    add_test(NAME clang/${q_folder}
             COMMAND ${QUINTELL_CLANG_CXX} @${q_dir}/${q_library}.rsp -include-pch ${q_dir}/QuintellPch.pch
                     ${q_dir}/${q_library}.cpp)
    set_tests_properties(clang/${q_folder} PROPERTIES LABELS clang FIXTURES_REQUIRED clang_pch)
  endforeach()
endfunction()

# One GoogleTest executable per tests/ folder, run under CTest with the
# offscreen platform; the shared main gives every test process its own
# configuration folder.
function(quintell_test name)
  cmake_parse_arguments(Q "" "" "LIBS" ${ARGN})
  file(GLOB q_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(q_cpp ${q_sources})
  list(FILTER q_cpp INCLUDE REGEX "\\.cpp$")
  if(NOT q_cpp)
    return()
  endif()
  add_executable(${name} ${q_sources})
  target_link_libraries(${name} PRIVATE testsupport ${Q_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  target_precompile_headers(${name} REUSE_FROM quintell_test_pch)
  # Test files compile in batches: each file alone spends a good part of its
  # time on the same headers and templates.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
  # The tests' own code needs no heavy optimisation (the code under test is
  # built with the libraries' flags), and it is most of the build.
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${name} PRIVATE -O1)
  endif()
  add_dependencies(${name} resources_files)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()

# Runs the tests of a test program made by quintell_test a second time as
# on a high-density screen (QT_SCALE_FACTOR=2: device pixel ratio 2), each
# named after its test with "@2x" appended. FILTER, a GoogleTest filter,
# keeps some of the tests out of that second run.
function(quintell_test_at_ratio_two name)
  cmake_parse_arguments(Q "" "FILTER" "" ${ARGN})
  if(NOT TARGET ${name})
    return()
  endif()
  set(q_filter)
  if(Q_FILTER)
    set(q_filter TEST_FILTER ${Q_FILTER})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_SUFFIX "@2x"
    ${q_filter}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2" TIMEOUT 600)
endfunction()

# A GoogleTest executable whose tests run on a private X display under a real
# window manager (tests/support/with-window-manager), once for each screen
# named in SCREENS: "WxH", "WxH+T" for a panel T pixels high along the top,
# or "WxH+T+B" for panels T high along the top and B along the bottom. Each
# screen is one CTest test, named <name>/<screen>, running the whole program;
# inside, every test of it sees that screen. SCREEN_TESTS names further
# screens that run only some of the tests: pairs of a screen and a GoogleTest
# filter.
function(quintell_test_under_window_manager name)
  cmake_parse_arguments(Q "" "" "LIBS;SOURCES;SCREENS;SCREEN_TESTS" ${ARGN})
  add_executable(${name} ${Q_SOURCES})
  target_link_libraries(${name} PRIVATE testsupport ${Q_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  target_precompile_headers(${name} REUSE_FROM quintell_test_pch)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${name} PRIVATE -O1)
  endif()
  add_dependencies(${name} resources_files)
  set(q_runs)
  foreach(q_screen IN LISTS Q_SCREENS)
    list(APPEND q_runs ${q_screen} "*")
  endforeach()
  list(APPEND q_runs ${Q_SCREEN_TESTS})
  list(LENGTH q_runs q_count)
  if(q_count EQUAL 0)
    return()
  endif()
  math(EXPR q_last "${q_count} - 1")
  foreach(q_index RANGE 0 ${q_last} 2)
    list(GET q_runs ${q_index} q_screen)
    math(EXPR q_next "${q_index} + 1")
    list(GET q_runs ${q_next} q_filter)
    string(REGEX MATCH "^([0-9]+x[0-9]+)(\\+([0-9]+))?(\\+([0-9]+))?$" q_match "${q_screen}")
    if(NOT q_match)
      message(FATAL_ERROR "quintell_test_under_window_manager: bad screen ${q_screen}")
    endif()
    set(q_size ${CMAKE_MATCH_1})
    set(q_panel 0)
    set(q_bottom_panel 0)
    if(CMAKE_MATCH_3)
      set(q_panel ${CMAKE_MATCH_3})
    endif()
    if(CMAKE_MATCH_5)
      set(q_bottom_panel ${CMAKE_MATCH_5})
    endif()
    add_test(NAME ${name}/${q_screen}
             COMMAND ${PROJECT_SOURCE_DIR}/tests/support/with-window-manager
                     --screen ${q_size} --top-panel ${q_panel} --bottom-panel ${q_bottom_panel}
                     -- $<TARGET_FILE:${name}> --gtest_filter=${q_filter})
    set_tests_properties(${name}/${q_screen} PROPERTIES
                         ENVIRONMENT "QUINTELL_TEST_SCREEN=${q_size};QUINTELL_TEST_PANEL=${q_panel};QUINTELL_TEST_BOTTOM_PANEL=${q_bottom_panel}"
                         TIMEOUT 600)
  endforeach()
endfunction()
