# Dear ImGui 1.90.1 with its GLFW and OpenGL 3 backends, from the distribution's
# source archive. The sources live in the build folder and are fetched once.
set(LF_IMGUI_DIR ${CMAKE_BINARY_DIR}/third_party/imgui CACHE PATH "Dear ImGui source folder")
if(NOT EXISTS ${LF_IMGUI_DIR}/imgui.h)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/fetch-imgui.sh ${CMAKE_BINARY_DIR}/third_party
                  RESULT_VARIABLE fetch_result)
  if(NOT fetch_result EQUAL 0 OR NOT EXISTS ${LF_IMGUI_DIR}/imgui.h)
    message(FATAL_ERROR "Dear ImGui sources are missing; run tools/setup.sh")
  endif()
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(GLFW3 REQUIRED IMPORTED_TARGET glfw3)
find_package(OpenGL REQUIRED)

add_library(imgui STATIC
  ${LF_IMGUI_DIR}/imgui.cpp
  ${LF_IMGUI_DIR}/imgui_draw.cpp
  ${LF_IMGUI_DIR}/imgui_tables.cpp
  ${LF_IMGUI_DIR}/imgui_widgets.cpp
  ${LF_IMGUI_DIR}/backends/imgui_impl_glfw.cpp
  ${LF_IMGUI_DIR}/backends/imgui_impl_opengl3.cpp)
target_include_directories(imgui SYSTEM PUBLIC ${LF_IMGUI_DIR} ${LF_IMGUI_DIR}/backends)
# The test-engine hooks let the interface tests find widgets by label; they
# stay idle unless a test attaches an ItemProbe to the context.
target_compile_definitions(imgui PUBLIC IMGUI_DEFINE_MATH_OPERATORS IMGUI_ENABLE_TEST_ENGINE)
target_link_libraries(imgui PUBLIC PkgConfig::GLFW3 OpenGL::GL ${CMAKE_DL_LIBS})
