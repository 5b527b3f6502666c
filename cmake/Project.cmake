# vq_library(NAME SOURCES ... DEPS ...): one static library per source folder.
function(vq_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# vq_test(NAME SOURCES ... DEPS ...): one GoogleTest program, each test a CTest entry,
# run offscreen under the pinned regional settings.
set(VQ_TEST_ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen"
  "VQ_DECIMAL_SEPARATOR=,"
  "VQ_THOUSANDS_SEPARATOR=."
  "VQ_SHORT_DATE=dd/MM/yyyy"
  "VQ_LONG_TIME=HH:mm:ss"
  "VQ_CURRENCY_DIGITS=2"
  "TZ=UTC")
function(vq_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} vq_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "${VQ_TEST_ENVIRONMENT}"
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST)
endfunction()

# vq_fuzz(NAME SOURCES ... DEPS ...): a libFuzzer target, built only with clang.
function(vq_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  endif()
endfunction()
