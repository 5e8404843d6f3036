# The desktop program: the panels and the App class as libraries (so the
# headless interface tests can drive them), plus the executable and its assets.
include(GNUInstallDirs)

# Exported pictures, the print template and the cairo drawing surface use cairo.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)

# Links go one way only: core <- ui <- app <- the program. Both libraries are
# compiled against the toolkit's headers only: whatever links them chooses the
# toolkit build (the program's, or the tests' with the test-engine hooks).
file(GLOB_RECURSE LF_UI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/ui/*.cpp)
add_library(lumenfold_ui STATIC ${LF_UI_SOURCES})
target_include_directories(lumenfold_ui PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(lumenfold_ui PRIVATE ${LF_WARNINGS})
target_link_libraries(lumenfold_ui PUBLIC lumenfold_core imgui_api PkgConfig::CAIRO)

file(GLOB_RECURSE LF_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/*.cpp)
list(REMOVE_ITEM LF_APP_SOURCES ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
add_library(lumenfold_app STATIC ${LF_APP_SOURCES})
target_include_directories(lumenfold_app PUBLIC ${CMAKE_BINARY_DIR}/generated)
target_compile_options(lumenfold_app PRIVATE ${LF_WARNINGS})
target_link_libraries(lumenfold_app PUBLIC lumenfold_ui)
# The DXF drawing is written with libdime (BSD); its headers sit in the system's include folder.
find_library(LF_DIME_LIBRARY dime REQUIRED)
target_link_libraries(lumenfold_app PRIVATE ${LF_DIME_LIBRARY})
# The STEP model is written with OpenCASCADE when it is installed; only its
# modelling, document and STEP toolkits are linked.
option(LF_WITH_STEP "Write STEP models when OpenCASCADE is found" ON)
set(LF_STEP_SOURCE ${CMAKE_SOURCE_DIR}/src/app/export/step_export.cpp)
set(LF_STEP_LIBRARIES)
if(LF_WITH_STEP)
  # Found library by library: the toolkit's own package file would add its
  # definitions to every target of the project.
  find_path(LF_OCCT_INCLUDE_DIR STEPCAFControl_Writer.hxx PATH_SUFFIXES opencascade)
  foreach(tk TKernel TKMath TKG3d TKGeomBase TKBRep TKTopAlgo TKPrim TKCAF TKLCAF TKXCAF TKXSBase TKXDESTEP)
    find_library(LF_OCCT_${tk} ${tk})
    if(LF_OCCT_${tk})
      list(APPEND LF_STEP_LIBRARIES ${LF_OCCT_${tk}})
    else()
      set(LF_STEP_LIBRARIES)
      break()
    endif()
  endforeach()
endif()
if(LF_OCCT_INCLUDE_DIR AND LF_STEP_LIBRARIES)
  message(STATUS "STEP export: on (OpenCASCADE in ${LF_OCCT_INCLUDE_DIR})")
  # Only the writer sees the toolkit's headers, so the rest of the program builds as without it.
  set_source_files_properties(${LF_STEP_SOURCE} PROPERTIES COMPILE_DEFINITIONS LF_HAVE_STEP=1
                              COMPILE_OPTIONS "-isystem${LF_OCCT_INCLUDE_DIR}")
  target_link_libraries(lumenfold_app PUBLIC ${LF_STEP_LIBRARIES})
else()
  message(STATUS "STEP export: off")
  set(LF_STEP_LIBRARIES)
  set_source_files_properties(${LF_STEP_SOURCE} PROPERTIES COMPILE_DEFINITIONS LF_HAVE_STEP=0)
endif()

add_executable(lumenfold ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
target_compile_options(lumenfold PRIVATE ${LF_WARNINGS})
# The toolkit build comes after every library that calls it, static links being read in order.
target_link_libraries(lumenfold PRIVATE lumenfold_app lumenfold_ui imgui)
set(LF_FONT_SOURCE /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf)
target_compile_definitions(lumenfold PRIVATE
  LF_ASSETS_FALLBACK="${CMAKE_INSTALL_FULL_DATADIR}/lumenfold/assets"
  LF_FONTS_FALLBACK="/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF")

# Assets beside the program in the build tree: generated images and the font.
add_executable(gen_assets ${CMAKE_SOURCE_DIR}/tools/gen_assets.cpp)
target_compile_options(gen_assets PRIVATE ${LF_WARNINGS})
# The logo takes the accent from the program's colour table.
target_include_directories(gen_assets PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(gen_assets PRIVATE imgui_api)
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
# The layout file type, so that file managers open .lfl files with the program.
install(FILES ${CMAKE_SOURCE_DIR}/assets/lumenfold-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME lumenfold.xml)
