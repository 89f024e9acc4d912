# Shared compile settings and the one way every module declares its tests.

add_library(yinbiao_warnings INTERFACE)
target_compile_options(yinbiao_warnings INTERFACE
  -Wall -Wextra -Wno-missing-field-initializers)

if(YINBIAO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

include(GoogleTest)

# yinbiao_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l1 l2] [DESKTOP] [FIXTURES_REQUIRED f1 f2])
# One test executable per module (or per subject); each GoogleTest case becomes a CTest case.
# Discovery happens when the tests run, so building needs no display or audio device.
# DESKTOP: the cases use the shared test X server and sound server (pointer, focus, windows,
# sink), so they run one at a time.
# FIXTURES_REQUIRED: CTest fixtures (such as an installation) that every case needs first.
function(yinbiao_gtest name)
  cmake_parse_arguments(T "DESKTOP" "" "SOURCES;LIBS;LABELS;FIXTURES_REQUIRED" ${ARGN})
  set(properties "")
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  if(T_FIXTURES_REQUIRED)
    list(APPEND properties FIXTURES_REQUIRED "${T_FIXTURES_REQUIRED}")
  endif()
  if(T_DESKTOP)
    list(APPEND properties RESOURCE_LOCK desktop)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main yinbiao_warnings)
  target_compile_definitions(${name} PRIVATE YINBIAO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             YINBIAO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ${properties})
endfunction()
