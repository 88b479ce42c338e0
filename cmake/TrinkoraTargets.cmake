# Shared compile settings and the small helpers every folder uses to declare its targets.

add_library(trinkora_options INTERFACE)
target_compile_options(trinkora_options INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(trinkora_options INTERFACE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)

if(TRINKORA_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(trinkora_options INTERFACE ${_san})
  target_link_options(trinkora_options INTERFACE ${_san})
endif()

# trinkora_library(<name> SOURCES ... [LIBS ...]): one static library per src folder,
# includable as "<folder>/<header>.h" from the src root.
function(trinkora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC trinkora_options ${ARG_LIBS})
endfunction()

# trinkora_test(<name> SOURCES ... [LIBS ...]): one GoogleTest program per tests folder.
# Every test runs offscreen with HOME and the XDG folders in a fresh temporary folder
# (see tests/support/test_main.cpp), so no test touches the real home folder.
function(trinkora_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE trinkora_test_support ${ARG_LIBS})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TRINKORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
               TIMEOUT 300)
endfunction()

# trinkora_benchmark(<name> SOURCES ... [LIBS ...])
function(trinkora_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE trinkora_options benchmark::benchmark ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench/support)
endfunction()

# Adds each listed sub-folder that has a CMakeLists.txt, so a folder joins the build by existing.
function(trinkora_add_folders)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
