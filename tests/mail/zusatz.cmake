# Integration tests of mail, mailbox retrieval, the accounting upload and the credential store.
# Each test starts its own servers on 127.0.0.1 (tests/mail/testserver.py) with a throw-away
# certificate authority; the credential-store test runs in its own session bus with a keyring.
set(MAIL_ORDNER ${CMAKE_CURRENT_LIST_DIR})

foreach(name smtp imap buchhaltung_upload schluesselbund)
    if(NOT EXISTS ${MAIL_ORDNER}/${name}_test.cpp)
        continue()
    endif()
    set(ziel test_mail_${name})
    add_executable(${ziel} ${MAIL_ORDNER}/${name}_test.cpp)
    target_link_libraries(${ziel} PRIVATE kontorello::plattform Qt6::Test)
    target_include_directories(${ziel} PRIVATE ${MAIL_ORDNER})
    target_compile_definitions(${ziel} PRIVATE
        TESTDATEN="${MAIL_ORDNER}/daten"
        KONTORELLO_SHARED="${KONTORELLO_SHARED}"
        QUELLORDNER="${PROJECT_SOURCE_DIR}")
    if(name STREQUAL "schluesselbund")
        add_test(NAME mail/${name}
                 COMMAND sh ${MAIL_ORDNER}/schluesselbund_sitzung.sh $<TARGET_FILE:${ziel}>)
    else()
        add_test(NAME mail/${name} COMMAND ${ziel})
    endif()
    set_tests_properties(mail/${name} PROPERTIES
        ENVIRONMENT "${KONTORELLO_TEST_UMGEBUNG}" TIMEOUT 300)
endforeach()
