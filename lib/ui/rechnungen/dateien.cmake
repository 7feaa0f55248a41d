# The sources of this screen: view models beside their QML files.
target_sources(kontorello_ui PRIVATE
    rechnungen/seitenmodell.h
    rechnungen/zeilenliste.h
    rechnungen/rechnungen_modell.h rechnungen/rechnungen_modell.cpp
    rechnungen/speicherdialog_modell.h rechnungen/speicherdialog_modell.cpp)
# The invoices page renders filed invoices again (save, share, exports).
target_link_libraries(kontorello_ui PUBLIC kontorello::beleg)
set_source_files_properties(rechnungen/Hinweise.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
qt_target_qml_sources(kontorello_ui QML_FILES
    rechnungen/RechnungenSeite.qml
    rechnungen/Hinweise.qml
    rechnungen/Hinweisleiste.qml
    rechnungen/Rueckfrage.qml
    rechnungen/Speicherdialog.qml
    rechnungen/Monatsbalken.qml
    rechnungen/AusgangKarte.qml
    rechnungen/AngebotZeile.qml
    rechnungen/EingangZeile.qml)
target_include_directories(kontorello_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/rechnungen)
