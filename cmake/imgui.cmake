# Dear ImGui 1.90.1 with its GLFW and OpenGL 3 backends, from the distribution's
# source archive, fetched into the build folder by tools/setup.sh.
set(LF_IMGUI_DIR ${CMAKE_BINARY_DIR}/third_party/imgui CACHE PATH "Dear ImGui source folder")
if(NOT EXISTS ${LF_IMGUI_DIR}/imgui.h)
  message(FATAL_ERROR "Dear ImGui sources are missing from ${LF_IMGUI_DIR}: run tools/setup.sh "
                      "(or pass -DLF_IMGUI_DIR=<folder holding imgui.h>)")
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(GLFW3 REQUIRED IMPORTED_TARGET glfw3)
find_package(OpenGL REQUIRED)

# What code that calls the toolkit compiles against; the program and the tests
# each link their own build of the toolkit below.
add_library(imgui_api INTERFACE)
target_include_directories(imgui_api SYSTEM INTERFACE ${LF_IMGUI_DIR} ${LF_IMGUI_DIR}/backends)
target_compile_definitions(imgui_api INTERFACE IMGUI_DEFINE_MATH_OPERATORS)
target_link_libraries(imgui_api INTERFACE PkgConfig::GLFW3 OpenGL::GL ${CMAKE_DL_LIBS})

set(LF_IMGUI_SOURCES
  ${LF_IMGUI_DIR}/imgui.cpp
  ${LF_IMGUI_DIR}/imgui_draw.cpp
  ${LF_IMGUI_DIR}/imgui_tables.cpp
  ${LF_IMGUI_DIR}/imgui_widgets.cpp
  ${LF_IMGUI_DIR}/backends/imgui_impl_glfw.cpp
  ${LF_IMGUI_DIR}/backends/imgui_impl_opengl3.cpp)
add_library(imgui STATIC ${LF_IMGUI_SOURCES})
target_link_libraries(imgui PUBLIC imgui_api)

# The headless interface tests find widgets by label through the toolkit's
# test-engine hooks, which only their build of the toolkit calls.
if(BUILD_TESTING)
  add_library(imgui_probed STATIC ${LF_IMGUI_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/item_probe.cpp)
  target_compile_definitions(imgui_probed PUBLIC IMGUI_ENABLE_TEST_ENGINE)
  target_include_directories(imgui_probed PUBLIC ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(imgui_probed PUBLIC imgui_api)
endif()
