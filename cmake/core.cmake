# The optical core: plain records and pure functions, no user-interface code.
file(GLOB_RECURSE LF_CORE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/core/*.cpp)
add_library(lumenfold_core STATIC ${LF_CORE_SOURCES})
target_include_directories(lumenfold_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(lumenfold_core PRIVATE ${LF_WARNINGS})
# oneTBB traces independent source rays on every core.
find_package(TBB REQUIRED)
target_link_libraries(lumenfold_core PRIVATE TBB::tbb)
# The command-line report is written as JSON.
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(lumenfold_core PRIVATE nlohmann_json::nlohmann_json)
