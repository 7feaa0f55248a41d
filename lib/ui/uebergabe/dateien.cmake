# Handing a checked document on (share, Lexware upload), its settings sheet and the
# data-folder dialogs placed in that sheet and at the first start.
target_sources(kontorello_ui PRIVATE
    uebergabe/uebergabe_modell.h uebergabe/uebergabe_modell.cpp
    uebergabe/datenordner_modell.h uebergabe/datenordner_modell.cpp)
# The generated QML type registration includes the view models by file name.
target_include_directories(kontorello_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/uebergabe)
qt_target_qml_sources(kontorello_ui QML_FILES
    uebergabe/UebergabeLeiste.qml
    uebergabe/UebergabeEinstellungen.qml
    uebergabe/Meldungsleiste.qml
    uebergabe/CloudHinweis.qml
    uebergabe/DatenordnerAbschnitt.qml
    uebergabe/ErststartFrage.qml)
