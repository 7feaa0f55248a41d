# The sources of this screen: view models beside their QML files.
target_sources(kontorello_ui PRIVATE offen/offen_modell.h offen/offen_modell.cpp)
qt_target_qml_sources(kontorello_ui QML_FILES
    offen/OffenePostenSeite.qml)
target_include_directories(kontorello_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/offen)
