# kontorello-cli as a user meets it: the help, a terminal without desktop session, and the
# packages it writes, all through the real program.
add_executable(test_cli_aufrufe ${CMAKE_CURRENT_SOURCE_DIR}/cli/aufrufe_test.cpp)
target_link_libraries(test_cli_aufrufe PRIVATE kontorello::domain Qt6::Test)
add_dependencies(test_cli_aufrufe kontorello-cli)
target_compile_definitions(test_cli_aufrufe PRIVATE
    KONTORELLO_CLI="$<TARGET_FILE:kontorello-cli>"
    TESTDATEN="${CMAKE_CURRENT_SOURCE_DIR}/domain/daten"
    KONTORELLO_SHARED="${KONTORELLO_SHARED}")
add_test(NAME cli/aufrufe COMMAND test_cli_aufrufe)
set_tests_properties(cli/aufrufe PROPERTIES ENVIRONMENT "${KONTORELLO_TEST_UMGEBUNG}")

