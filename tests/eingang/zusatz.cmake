# The commands "pruefen" and "ablegen" are tested through the real kontorello-cli program.
add_executable(test_eingang_cli ${CMAKE_CURRENT_SOURCE_DIR}/eingang/cli_test.cpp)
target_link_libraries(test_eingang_cli PRIVATE kontorello::domain Qt6::Test)
add_dependencies(test_eingang_cli kontorello-cli)
target_compile_definitions(test_eingang_cli PRIVATE
    KONTORELLO_CLI="$<TARGET_FILE:kontorello-cli>"
    TESTDATEN="${CMAKE_CURRENT_SOURCE_DIR}/eingang/daten"
    KONTORELLO_SHARED="${KONTORELLO_SHARED}"
    QUELLORDNER="${PROJECT_SOURCE_DIR}")
add_test(NAME eingang/cli COMMAND test_eingang_cli)
set_tests_properties(eingang/cli PROPERTIES ENVIRONMENT "${KONTORELLO_TEST_UMGEBUNG}")
