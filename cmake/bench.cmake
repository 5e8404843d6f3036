# Google Benchmark programs; figures go to docs/performance.md.
find_package(benchmark REQUIRED)

file(GLOB LF_CORE_BENCH CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/core_*.cpp)
if(LF_CORE_BENCH)
  add_executable(bench_core ${LF_CORE_BENCH} ${CMAKE_SOURCE_DIR}/bench/trace_scenes.cpp)
  target_compile_options(bench_core PRIVATE ${LF_WARNINGS})
  # The tests' element builders set up the benches too.
  target_include_directories(bench_core PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(bench_core PRIVATE lumenfold_core benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(bench_core PRIVATE LF_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
                                             LF_FUZZ_SEEDS="${CMAKE_SOURCE_DIR}/tests/fuzz/seeds")
endif()

if(LF_BUILD_APP)
  file(GLOB LF_APP_BENCH CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/app_*.cpp)
  if(LF_APP_BENCH)
    add_executable(bench_app ${LF_APP_BENCH})
    target_compile_options(bench_app PRIVATE ${LF_WARNINGS})
    target_link_libraries(bench_app PRIVATE lumenfold_app lumenfold_ui imgui benchmark::benchmark benchmark::benchmark_main)
    target_compile_definitions(bench_app PRIVATE LF_FONT_DIR="${CMAKE_BINARY_DIR}/assets")
    add_dependencies(bench_app lumenfold_assets)
  endif()
endif()
