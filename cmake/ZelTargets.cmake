# Shared helpers for the build: test registration and run-time modules.

# zel_add_test(<name> SOURCES <files...> LIBS <libs...>)
# One QtTest executable registered with ctest; widget tests run offscreen and
# every message box or modal dialog is answered by the platform's answering
# service (ZEL_AUTO_ANSWER), so nothing in the suite waits on a window.
function(zel_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZEL_AUTO_ANSWER=1;ZEL_BIN_DIR=${ZEL_BIN_DIR}"
    TIMEOUT 300)
endfunction()

# zel_add_test_on_server(<name>): the test <name> once more, as <name>_pg,
# on the throw-away PostgreSQL server (ZEL_TEST_BACKEND=postgresql): the test
# program makes its databases there instead of in folders.
function(zel_add_test_on_server name)
  add_test(NAME ${name}_pg COMMAND ${name})
  set_tests_properties(${name}_pg PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZEL_AUTO_ANSWER=1;ZEL_BIN_DIR=${ZEL_BIN_DIR};ZEL_TEST_BACKEND=postgresql"
    TIMEOUT 300)
  zel_pg_test(${name}_pg)
endfunction()

# zel_add_test_folder(<folder> LIBS <libs...>): every test_*.cpp of the folder
# becomes a test executable of its own, named after the folder and the file.
function(zel_add_test_folder prefix)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  foreach(src ${tests})
    get_filename_component(base ${src} NAME_WE)
    zel_add_test(${prefix}_${base} SOURCES ${src} LIBS ${ARG_LIBS})
  endforeach()
endfunction()

# zel_module_name(<target> <file name>): a module loaded by file name at run
# time keeps the name the system asks for ("BQ.dll", "ZELRes.dll", ...) on
# every platform; the loader does not care about the extension.
function(zel_module_name target filename)
  get_filename_component(stem ${filename} NAME_WE)
  get_filename_component(ext ${filename} LAST_EXT)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${stem} SUFFIX ${ext})
endfunction()
