# The lumenfold Python module, built when Python's development files and
# pybind11 are found. Its tests run under CTest with pytest.

# The tests need the distribution's NumPy, SciPy and Dask, which a python3
# earlier on PATH (pyenv, a virtual environment) may lack; -DPython3_EXECUTABLE
# chooses another.
if(NOT Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3)
endif()
find_package(Python3 3.9 COMPONENTS Interpreter Development.Module)
set(PYBIND11_FINDPYTHON ON)
find_package(pybind11 CONFIG QUIET)
if(NOT Python3_FOUND OR NOT pybind11_FOUND)
  message(STATUS "Python module: off (needs python3-dev and pybind11-dev)")
  return()
endif()

set(LF_PYTHON_DIR ${CMAKE_BINARY_DIR}/python)
file(GLOB LF_PYTHON_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/python/*.cpp)
pybind11_add_module(lumenfold_python MODULE ${LF_PYTHON_SOURCES})
set_target_properties(lumenfold_python PROPERTIES OUTPUT_NAME lumenfold LIBRARY_OUTPUT_DIRECTORY ${LF_PYTHON_DIR})
target_compile_options(lumenfold_python PRIVATE ${LF_WARNINGS})
target_include_directories(lumenfold_python PRIVATE ${CMAKE_BINARY_DIR}/generated)

# A shared module takes position-independent code only, so the libraries it
# links (the core, and with the program the interface libraries and the
# toolkit, whose export code writes pictures and print templates) are built so,
# once, for the program and the tests as well. Hidden symbols leave the
# compiler as free to inline across them as in the program alone.
set(LF_MODULE_LIBRARIES lumenfold_core)
if(LF_BUILD_APP)
  list(PREPEND LF_MODULE_LIBRARIES lumenfold_app lumenfold_ui imgui)
  target_compile_definitions(lumenfold_python PRIVATE LF_PYTHON_EXPORTS)
endif()
set_target_properties(${LF_MODULE_LIBRARIES} PROPERTIES
  POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_libraries(lumenfold_python PRIVATE ${LF_MODULE_LIBRARIES} TBB::tbb)
# The toolkit's window and graphics libraries stay unloaded: exports open no window.
target_link_options(lumenfold_python PRIVATE LINKER:--as-needed)
message(STATUS "Python module: ${LF_PYTHON_DIR} (${Python3_EXECUTABLE})")

# The plotting and table helper and the type stubs go beside the module, in
# the build folder as where it is installed.
set(LF_PYTHON_BESIDE ${CMAKE_SOURCE_DIR}/src/python/_lumenfold_notebook.py ${CMAKE_SOURCE_DIR}/src/python/lumenfold.pyi)
foreach(file ${LF_PYTHON_BESIDE})
  get_filename_component(name ${file} NAME)
  configure_file(${file} ${LF_PYTHON_DIR}/${name} COPYONLY)
endforeach()

# Installed where the prefix's Python looks, worked out when installing so
# that `cmake --install build --prefix ~/.local` reaches the user's site folder.
install(CODE "
  execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/src/python/site_dir.py \${CMAKE_INSTALL_PREFIX}
                  OUTPUT_VARIABLE lf_site OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(INSTALL $<TARGET_FILE:lumenfold_python> ${LF_PYTHON_BESIDE} DESTINATION \"\${lf_site}\")")

if(BUILD_TESTING AND NOT LF_FUZZ)
  set(LF_PYTEST_ENV PYTHONPATH=${LF_PYTHON_DIR} LF_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data
      LF_SOURCE_DIR=${CMAKE_SOURCE_DIR})
  if(LF_BUILD_APP)
    list(APPEND LF_PYTEST_ENV LF_PROGRAM=$<TARGET_FILE:lumenfold>)
  endif()
  file(GLOB LF_PY_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/python/test_*.py)
  foreach(test ${LF_PY_TESTS})
    get_filename_component(name ${test} NAME_WE)
    add_test(NAME python.${name}
             COMMAND ${Python3_EXECUTABLE} -m pytest -q -p no:cacheprovider ${test})
    set_tests_properties(python.${name} PROPERTIES ENVIRONMENT "${LF_PYTEST_ENV}" LABELS python TIMEOUT 300)
  endforeach()
endif()
