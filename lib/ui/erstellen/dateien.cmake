# The sources of this screen: view models beside their QML files.
target_sources(kontorello_ui PRIVATE
    erstellen/formular.h erstellen/formular.cpp erstellen/formular_hinweise.cpp
    erstellen/erstellen_listen.h erstellen/erstellen_listen.cpp
    erstellen/erstellen_modell.h erstellen/erstellen_modell.cpp
    erstellen/erstellen_schritte.h erstellen/erstellen_zustand.cpp
    erstellen/erstellen_ausstellen.cpp erstellen/erstellen_ergebnis.cpp
    erstellen/erstellen_entwuerfe.cpp erstellen/erstellen_angebot.cpp
    erstellen/erstellen_design.cpp erstellen/erstellen_nummernkreis.cpp
    erstellen/erstellen_sicherung.cpp)
# The generated QML type registration includes the view models by file name.
target_include_directories(kontorello_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/erstellen)
# The screen prints previews and builds the hybrid PDF of an issued invoice.
target_link_libraries(kontorello_ui PUBLIC kontorello::beleg)
# The page composes one file per card; the building blocks are shared by the cards.
qt_target_qml_sources(kontorello_ui QML_FILES
    erstellen/ErstellenSeite.qml
    erstellen/ErstellenFaellige.qml
    erstellen/ErstellenEntwuerfe.qml
    erstellen/ErstellenArtKarte.qml
    erstellen/ErstellenFirmaKarte.qml
    erstellen/ErstellenSicherung.qml
    erstellen/ErstellenNummernkreis.qml
    erstellen/ErstellenKundeKarte.qml
    erstellen/ErstellenAnzahlungen.qml
    erstellen/ErstellenLeistung.qml
    erstellen/ErstellenPositionen.qml
    erstellen/ErstellenZahlung.qml
    erstellen/ErstellenSumme.qml
    erstellen/ErstellenAktionen.qml
    erstellen/ErstellenErgebnis.qml
    erstellen/ErstellenFrageDialog.qml
    erstellen/ErstellenDesignDialog.qml
    erstellen/ErstellenKarte.qml
    erstellen/ErstellenFeld.qml
    erstellen/ErstellenHinweis.qml
    erstellen/ErstellenWarnung.qml
    erstellen/ErstellenSegmente.qml
    erstellen/ErstellenAuswahl.qml
    erstellen/ErstellenSchalter.qml
    erstellen/ErstellenDatumZeile.qml
    erstellen/ErstellenMarke.qml
    erstellen/ErstellenWahlknopf.qml
    erstellen/XRechnungCheck.qml)
