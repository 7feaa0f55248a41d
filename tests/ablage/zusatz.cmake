# The commands "ubl", "cii" and "ausstellen" are tested through the real kontorello-cli program.
add_executable(test_ablage_cli ${CMAKE_CURRENT_SOURCE_DIR}/ablage/cli_test.cpp)
target_link_libraries(test_ablage_cli PRIVATE kontorello::domain Qt6::Test)
add_dependencies(test_ablage_cli kontorello-cli)
target_compile_definitions(test_ablage_cli PRIVATE
    KONTORELLO_CLI="$<TARGET_FILE:kontorello-cli>"
    TESTDATEN="${CMAKE_CURRENT_SOURCE_DIR}/domain/daten"
    KONTORELLO_SHARED="${KONTORELLO_SHARED}"
    QUELLORDNER="${PROJECT_SOURCE_DIR}")
add_test(NAME ablage/cli COMMAND test_ablage_cli)
set_tests_properties(ablage/cli PROPERTIES ENVIRONMENT "${KONTORELLO_TEST_UMGEBUNG}")
