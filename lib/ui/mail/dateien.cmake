# The mail dialogs shared by several screens: sending an invoice, the sending and mailbox
# accounts, and the mailbox card of the validation page.
target_sources(kontorello_ui PRIVATE
    mail/netz_dienste.h mail/netz_dienste.cpp
    mail/senden_modell.h mail/senden_modell.cpp
    mail/versand_einrichtung_modell.h mail/versand_einrichtung_modell.cpp
    mail/postfach_modell.h mail/postfach_modell.cpp)
# The generated QML type registration includes the view models by file name.
target_include_directories(kontorello_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/mail)
qt_target_qml_sources(kontorello_ui QML_FILES
    mail/SendenDialog.qml
    mail/VersandEinrichtungDialog.qml
    mail/PostfachEinrichtungDialog.qml
    mail/PostfachKarte.qml)
