# The desktop program: the App class and its panels as a library (so the
# headless interface tests can drive it), plus the executable and its assets.
include(GNUInstallDirs)

file(GLOB LF_APP_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/app/*.cpp ${CMAKE_SOURCE_DIR}/src/ui/*.cpp)
list(REMOVE_ITEM LF_APP_SOURCES ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
# Compiled against the toolkit's headers only: whatever links it chooses the
# toolkit build (the program's, or the tests' with the test-engine hooks).
add_library(lumenfold_app STATIC ${LF_APP_SOURCES})
target_include_directories(lumenfold_app PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(lumenfold_app PRIVATE ${LF_WARNINGS})
target_link_libraries(lumenfold_app PUBLIC lumenfold_core imgui_api)

add_executable(lumenfold ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
target_compile_options(lumenfold PRIVATE ${LF_WARNINGS})
target_link_libraries(lumenfold PRIVATE lumenfold_app imgui)
set(LF_FONT_SOURCE /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf)
target_compile_definitions(lumenfold PRIVATE
  LF_ASSETS_FALLBACK="${CMAKE_INSTALL_FULL_DATADIR}/lumenfold/assets"
  LF_FONTS_FALLBACK="/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF")

# Assets beside the program in the build tree: generated images and the font.
add_executable(gen_assets ${CMAKE_SOURCE_DIR}/tools/gen_assets.cpp)
target_compile_options(gen_assets PRIVATE ${LF_WARNINGS})
set(LF_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)
set(LF_IMAGES logo.rgba logo_small.rgba icon.rgba icon_small.rgba)
list(TRANSFORM LF_IMAGES PREPEND ${LF_ASSET_DIR}/ OUTPUT_VARIABLE LF_IMAGE_FILES)
add_custom_command(OUTPUT ${LF_IMAGE_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${LF_ASSET_DIR}
  COMMAND gen_assets ${LF_ASSET_DIR}
  DEPENDS gen_assets VERBATIM)
add_custom_command(OUTPUT ${LF_ASSET_DIR}/Roboto-Medium.ttf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${LF_ASSET_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${LF_FONT_SOURCE} ${LF_ASSET_DIR}/Roboto-Medium.ttf
  DEPENDS ${LF_FONT_SOURCE} VERBATIM)
add_custom_target(lumenfold_assets ALL DEPENDS ${LF_IMAGE_FILES} ${LF_ASSET_DIR}/Roboto-Medium.ttf)
add_dependencies(lumenfold lumenfold_assets)

install(TARGETS lumenfold RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${LF_IMAGE_FILES} ${LF_ASSET_DIR}/Roboto-Medium.ttf
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lumenfold/assets)
# A menu entry and its icon for desktop environments.
install(FILES ${CMAKE_SOURCE_DIR}/assets/lumenfold.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/assets/lumenfold.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Exported pictures and the print template are drawn with cairo.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(lumenfold_app PUBLIC PkgConfig::CAIRO)
# The layout file type, so that file managers open .lfl files with the program.
install(FILES ${CMAKE_SOURCE_DIR}/assets/lumenfold-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME lumenfold.xml)
