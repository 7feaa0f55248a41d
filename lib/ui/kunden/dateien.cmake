# The sources of this screen: view models beside their QML files.
target_sources(kontorello_ui PRIVATE)
qt_target_qml_sources(kontorello_ui QML_FILES
    kunden/KundenSeite.qml)
