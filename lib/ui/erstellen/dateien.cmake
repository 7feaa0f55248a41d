# The sources of this screen: view models beside their QML files.
target_sources(kontorello_ui PRIVATE
    erstellen/formular.h erstellen/formular.cpp
    erstellen/erstellen_listen.h erstellen/erstellen_listen.cpp
    erstellen/erstellen_modell.h erstellen/erstellen_modell.cpp)
# The generated QML type registration includes the view models by file name.
target_include_directories(kontorello_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/erstellen)
# The screen prints previews and builds the hybrid PDF of an issued invoice.
target_link_libraries(kontorello_ui PUBLIC kontorello::beleg)
qt_target_qml_sources(kontorello_ui QML_FILES
    erstellen/ErstellenSeite.qml
    erstellen/ErstellenSicherung.qml
    erstellen/ErstellenNummernkreis.qml
    erstellen/ErstellenDesignDialog.qml)
