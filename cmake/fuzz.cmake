# libFuzzer targets, one per tests/fuzz/fuzz_*.cpp, with ASan and UBSan.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "LF_FUZZ needs clang (CXX=clang++)")
endif()
file(GLOB LF_FUZZERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
foreach(src ${LF_FUZZERS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_compile_options(${name} PRIVATE ${LF_WARNINGS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE lumenfold_core)
endforeach()

# The interference sampler's loops compare floating-point values millions of
# times per input; hooking each comparison cost half of the fuzzing time and
# guides nothing there. Their branches still count as coverage.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/core/analysis/interference.cpp
                            ${CMAKE_SOURCE_DIR}/src/core/analysis/detector.cpp
                            PROPERTIES COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)
