# The host's Win32 steps, cross-compiled with mingw-w64 into a plain Windows program and run under
# Wine against a real implementation of the Windows API. Skipped (exit 77) where Wine cannot start.
# On Windows itself the program would run without Wine; that is left to the Windows build.
find_program(MINGW_GXX x86_64-w64-mingw32-g++)
if(MINGW_GXX AND NOT WIN32)
    find_program(WINE64 wine64 HINTS /usr/lib/wine)
    find_program(WINESERVER NAMES wineserver wineserver64 HINTS /usr/lib/wine)
    set(win32_quellen
        ${CMAKE_CURRENT_SOURCE_DIR}/windows/win32_pruefprogramm.cpp
        ${PROJECT_SOURCE_DIR}/runner/win32_schritte.cpp
        ${PROJECT_SOURCE_DIR}/runner/fensterlogik.cpp)
    set(win32_programm ${CMAKE_CURRENT_BINARY_DIR}/windows/win32_pruefprogramm.exe)
    add_custom_command(OUTPUT ${win32_programm}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/windows
        COMMAND ${MINGW_GXX} -std=c++20 -O1 -Wall -Wextra -Wpedantic -Werror
                -static -static-libgcc -static-libstdc++
                -I${PROJECT_SOURCE_DIR}/runner ${win32_quellen} -o ${win32_programm}
                -ldwmapi -lshcore -lshell32 -luser32 -ladvapi32
        DEPENDS ${win32_quellen} ${PROJECT_SOURCE_DIR}/runner/win32_schritte.h
                ${PROJECT_SOURCE_DIR}/runner/fensterlogik.h
        COMMENT "Windows-Prüfprogramm mit mingw-w64"
        VERBATIM)
    add_custom_target(win32_pruefprogramm ALL DEPENDS ${win32_programm})

    add_test(NAME windows/win32_unter_wine
        COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/windows/unter_wine.sh
                "${WINE64}" "${WINESERVER}" ${win32_programm} ${CMAKE_CURRENT_BINARY_DIR}/windows)
    set_tests_properties(windows/win32_unter_wine PROPERTIES
        SKIP_RETURN_CODE 77 TIMEOUT 300 ENVIRONMENT "${KONTORELLO_TEST_UMGEBUNG}"
        RESOURCE_LOCK xvfb)
endif()
