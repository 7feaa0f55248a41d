# The sources of this screen: view models beside their QML files.
find_package(Qt6 REQUIRED COMPONENTS Network)
target_sources(kontorello_ui PRIVATE
    pruefen/pruef_modell.h pruefen/pruef_modell.cpp
    pruefen/ansicht_modell.h pruefen/ansicht_modell.cpp
    pruefen/reklamation.h pruefen/reklamation.cpp
    pruefen/dateiempfang.h pruefen/dateiempfang.cpp)
# The local socket over which a second start hands its file to the running program.
target_link_libraries(kontorello_ui PUBLIC Qt6::Network)
# The generated QML type registration includes the view models by file name.
target_include_directories(kontorello_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/pruefen)
qt_target_qml_sources(kontorello_ui QML_FILES
    pruefen/PruefSeite.qml
    pruefen/RechnungsAnsicht.qml
    pruefen/RotAblage.qml)
# The three sample invoices travel inside the library, found at ":/assets/beispiele/...".
qt_add_resources(kontorello_ui pruef_beispiele
    PREFIX "/"
    BASE ${PROJECT_SOURCE_DIR}
    FILES
        ${PROJECT_SOURCE_DIR}/assets/beispiele/beispiel_zugferd.pdf
        ${PROJECT_SOURCE_DIR}/assets/beispiele/beispiel_xrechnung.xml
        ${PROJECT_SOURCE_DIR}/assets/beispiele/beispiel_fehlerhaft.xml)
