# GoogleTest suites through CTest, plus the end-to-end runs under Xvfb.
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB_RECURSE LF_CORE_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/core/*.cpp)
add_executable(core_tests ${LF_CORE_TESTS})
target_compile_options(core_tests PRIVATE ${LF_WARNINGS})
target_include_directories(core_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(core_tests PRIVATE lumenfold_core GTest::gtest GTest::gtest_main)
target_compile_definitions(core_tests PRIVATE LF_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
                                              LF_FUZZ_SEEDS="${CMAKE_SOURCE_DIR}/tests/fuzz/seeds")
gtest_discover_tests(core_tests DISCOVERY_MODE PRE_TEST)

# The folders' direction: core <- ui <- app, and the core's rooms in their order.
add_test(NAME layering.include_direction COMMAND sh ${CMAKE_SOURCE_DIR}/tests/layering/include_direction.sh)
add_test(NAME layering.switch_cases COMMAND sh ${CMAKE_SOURCE_DIR}/tests/layering/switch_cases.sh)

if(LF_BUILD_APP)
  # The panels are tested through the App too, so tests/ui builds into app_tests.
  file(GLOB_RECURSE LF_APP_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/app/*.cpp ${CMAKE_SOURCE_DIR}/tests/ui/*.cpp)
  if(LF_APP_TESTS)
    add_executable(app_tests ${LF_APP_TESTS})
    target_compile_options(app_tests PRIVATE ${LF_WARNINGS})
    # The harness and shared fixtures, from every folder of the suite.
    target_include_directories(app_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/app)
    # The toolkit build comes after every library that calls it, static links being read in order.
    target_link_libraries(app_tests PRIVATE lumenfold_app lumenfold_ui imgui_probed GTest::gtest GTest::gtest_main)
    target_compile_definitions(app_tests PRIVATE
      LF_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
      LF_FONT_DIR="${CMAKE_BINARY_DIR}/assets"
      LF_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    add_dependencies(app_tests lumenfold_assets)
    gtest_discover_tests(app_tests DISCOVERY_MODE PRE_TEST)
  endif()

  # The STEP model read back with the toolkit that wrote it.
  if(LF_STEP_LIBRARIES)
    add_executable(step_tests ${CMAKE_SOURCE_DIR}/tests/step/test_step_export.cpp)
    target_compile_options(step_tests PRIVATE ${LF_WARNINGS})
    target_include_directories(step_tests SYSTEM PRIVATE ${LF_OCCT_INCLUDE_DIR})
    target_link_libraries(step_tests PRIVATE lumenfold_app GTest::gtest GTest::gtest_main)
    gtest_discover_tests(step_tests DISCOVERY_MODE PRE_TEST)
  endif()

  # The examples as layout files, for the runs that open them (found beside the program).
  add_executable(write_example_layouts ${CMAKE_SOURCE_DIR}/tests/e2e/write_example_layouts.cpp)
  target_compile_options(write_example_layouts PRIVATE ${LF_WARNINGS})
  target_link_libraries(write_example_layouts PRIVATE lumenfold_core)

  # Each script gets the program, the source tree and a scratch folder.
  file(GLOB LF_E2E_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*.sh)
  foreach(script ${LF_E2E_TESTS})
    get_filename_component(name ${script} NAME_WE)
    add_test(NAME e2e.${name}
             COMMAND bash ${script} $<TARGET_FILE:lumenfold> ${CMAKE_SOURCE_DIR}
                     ${CMAKE_BINARY_DIR}/e2e/${name})
    set_tests_properties(e2e.${name} PROPERTIES LABELS e2e TIMEOUT 300 RUN_SERIAL TRUE)
  endforeach()
  # Fourteen benches loaded through the menus, each with its cards closed one
  # by one, under software OpenGL: longer than the others, and near ten minutes on a busy machine.
  set_tests_properties(e2e.bench_in_view PROPERTIES TIMEOUT 1200)
endif()
