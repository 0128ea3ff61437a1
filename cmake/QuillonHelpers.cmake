# Warnings and flags shared by every target of the project.
add_library(quillon_flags INTERFACE)
target_compile_options(quillon_flags INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wno-unused-parameter>)

# quillon_add_test(name SOURCES a.cpp b.cpp [DEPENDS lib...] [QT])
# Builds one GoogleTest executable and registers its cases with CTest.
function(quillon_add_test name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE quillon_flags GTest::gtest_main GTest::gmock ${ARG_DEPENDS})
    target_compile_definitions(${name} PRIVATE
        QUILLON_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
        QUILLON_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
    set(props "")
    if(ARG_QT)
        set(props ENVIRONMENT QT_QPA_PLATFORM=offscreen)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
endfunction()
