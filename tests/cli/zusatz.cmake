# kontorello-cli as a user meets it: the help, a terminal without desktop session, and the
# packages it writes, all through the real program.
add_executable(test_cli_aufrufe ${CMAKE_CURRENT_SOURCE_DIR}/cli/aufrufe_test.cpp)
target_link_libraries(test_cli_aufrufe PRIVATE kontorello::domain Qt6::Test)
target_include_directories(test_cli_aufrufe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_dependencies(test_cli_aufrufe kontorello-cli)
target_compile_definitions(test_cli_aufrufe PRIVATE
    KONTORELLO_CLI="$<TARGET_FILE:kontorello-cli>"
    TESTDATEN="${CMAKE_CURRENT_SOURCE_DIR}/domain/daten"
    KONTORELLO_SHARED="${KONTORELLO_SHARED}")
add_test(NAME cli/aufrufe COMMAND test_cli_aufrufe)
set_tests_properties(cli/aufrufe PROPERTIES ENVIRONMENT "${KONTORELLO_TEST_UMGEBUNG}")

# The desktop program answers --help and --version on the terminal and starts no window: no
# display is reachable here, so any attempt at one would end the run without that answer.
foreach(frage help version)
    add_test(NAME cli/kontorello_${frage} COMMAND kontorello --${frage})
    set_tests_properties(cli/kontorello_${frage} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=xcb;DISPLAY=;WAYLAND_DISPLAY=" TIMEOUT 30)
endforeach()
set_tests_properties(cli/kontorello_help PROPERTIES
    PASS_REGULAR_EXPRESSION "Aufruf: kontorello \\[DATEI\\].*kontorello-cli --help")
set_tests_properties(cli/kontorello_version PROPERTIES
    PASS_REGULAR_EXPRESSION "^Kontorello [0-9]+\\.[0-9]+\\.[0-9]+\n$")
