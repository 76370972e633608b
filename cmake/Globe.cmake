# Target helpers: one static library per folder, tests beside their code.

set(GLOBE_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
set(GLOBE_RESOURCES_DIR "${PROJECT_SOURCE_DIR}/resources")

if(GLOBE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# globe_library(NAME [DIRS extra-folder...] DEPS dep...)
# Builds every .cpp below the calling folder (and the extra folders), tests excluded, into the
# static library NAME. Every Name_test.cpp found there becomes part of the test program NAME_tests.
function(globe_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(dirs "${CMAKE_CURRENT_SOURCE_DIR}")
  foreach(d IN LISTS ARG_DIRS)
    list(APPEND dirs "${PROJECT_SOURCE_DIR}/${d}")
  endforeach()
  set(srcs "")
  set(tests "")
  foreach(d IN LISTS dirs)
    file(GLOB_RECURSE s CONFIGURE_DEPENDS "${d}/*.cpp")
    list(APPEND srcs ${s})
  endforeach()
  set(tests ${srcs})
  list(FILTER srcs EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")
  if(NOT srcs)
    # A folder whose code has not been written yet still makes a (empty) library.
    set(stub "${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${stub}" "")
    set(srcs "${stub}")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${GLOBE_WARNINGS})
  target_compile_definitions(${name} PRIVATE GLOBE_SOURCE_RESOURCES="${GLOBE_RESOURCES_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY GLOBE_LIBRARIES ${name})
  if(GLOBE_WITH_TESTS AND tests)
    set_property(GLOBAL APPEND PROPERTY GLOBE_TEST_LIBRARIES ${name})
    set_property(GLOBAL PROPERTY GLOBE_TESTS_${name} ${tests})
  endif()
endfunction()

# Links every globe library into an executable whole, so that component types registered by
# static initialisers are there even when no code names them (documents do).
function(globe_link_all target)
  get_property(libs GLOBAL PROPERTY GLOBE_LIBRARIES)
  set(files "")
  foreach(lib IN LISTS libs)
    list(APPEND files "$<TARGET_FILE:${lib}>")
  endforeach()
  # Normal links carry the dependencies; the whole-archive group pulls in every object file.
  target_link_libraries(${target} PRIVATE ${libs})
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${files} "LINKER:--no-whole-archive")
endfunction()

# Called once at the end of the top-level file, when every library exists.
function(globe_finish_tests)
  if(NOT GLOBE_WITH_TESTS)
    return()
  endif()
  include(GoogleTest)
  get_property(libs GLOBAL PROPERTY GLOBE_TEST_LIBRARIES)
  foreach(lib IN LISTS libs)
    get_property(tests GLOBAL PROPERTY GLOBE_TESTS_${lib})
    set(exe "${lib}_tests")
    add_executable(${exe} ${tests})
    target_compile_options(${exe} PRIVATE ${GLOBE_WARNINGS})
    target_link_libraries(${exe} PRIVATE globe_testing GTest::gtest GTest::gmock GTest::gtest_main)
    globe_link_all(${exe})
    # A folder may add test properties, e.g. a lock for tests that share the display.
    get_property(extra GLOBAL PROPERTY GLOBE_TEST_PROPERTIES_${lib})
    gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "GLOBE_RESOURCES=${GLOBE_RESOURCES_DIR}" ${extra})
  endforeach()
endfunction()
