# The text catalogs: assets/i18n/<tag>.json is the single source. The generator checks every file against
# en.json and the rules of a translation (the build stops on a breach), then writes the typed accessors and
# the compiled tables into the build folder, and the sections' QML objects that the views read. The files
# themselves ship unchanged as resources.
find_package(Python3 3.9 REQUIRED COMPONENTS Interpreter)

set(VISTRELA_CATALOG_GENERATOR ${CMAKE_SOURCE_DIR}/i18n/generator/generate_catalog.py)
set(VISTRELA_CATALOG_OUTPUT ${CMAKE_BINARY_DIR}/generated/i18n)
file(GLOB VISTRELA_CATALOG_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/i18n/*.json)
# The QML objects belong to the ui layer, since the QML module registers the types of ui's classes; ui lists
# them among its sources (ui/CMakeLists.txt).
set(VISTRELA_QML_TEXTS_OUTPUT ${CMAKE_BINARY_DIR}/generated/ui)
set(VISTRELA_QML_TEXTS ${VISTRELA_QML_TEXTS_OUTPUT}/QmlTextSections.h ${VISTRELA_QML_TEXTS_OUTPUT}/QmlTextSections.cpp)
set(VISTRELA_QML_TEXTS_OUTPUT ${VISTRELA_QML_TEXTS_OUTPUT} PARENT_SCOPE)
set(VISTRELA_QML_TEXTS ${VISTRELA_QML_TEXTS} PARENT_SCOPE)

add_custom_command(
    OUTPUT ${VISTRELA_CATALOG_OUTPUT}/catalog.stamp
    BYPRODUCTS ${VISTRELA_CATALOG_OUTPUT}/TextSections.h ${VISTRELA_CATALOG_OUTPUT}/CatalogTables.cpp
               ${VISTRELA_QML_TEXTS}
    COMMAND ${Python3_EXECUTABLE} ${VISTRELA_CATALOG_GENERATOR} --catalogs ${CMAKE_SOURCE_DIR}/assets/i18n
            --output ${VISTRELA_CATALOG_OUTPUT} --qml-output ${VISTRELA_QML_TEXTS_OUTPUT}
    DEPENDS ${VISTRELA_CATALOG_GENERATOR} ${VISTRELA_CATALOG_FILES}
    COMMENT "Checking the text catalogs"
    VERBATIM)
# Plain C++ without Qt's meta-objects: the generated files stay out of the moc scan, which runs before them.
set_source_files_properties(${VISTRELA_CATALOG_OUTPUT}/TextSections.h ${VISTRELA_CATALOG_OUTPUT}/CatalogTables.cpp
                            PROPERTIES SKIP_AUTOGEN ON)
target_sources(i18n PRIVATE ${VISTRELA_CATALOG_OUTPUT}/catalog.stamp ${VISTRELA_CATALOG_OUTPUT}/TextSections.h
                           ${VISTRELA_CATALOG_OUTPUT}/CatalogTables.cpp)
target_include_directories(i18n PUBLIC ${CMAKE_BINARY_DIR}/generated)

qt_add_resources(i18n i18n_resources PREFIX "/vistrela" BASE ${CMAKE_SOURCE_DIR} FILES ${VISTRELA_CATALOG_FILES})

if(VISTRELA_TESTS)
    # The validator must reject broken catalogs with a "file: key: rule" message.
    add_test(NAME i18n_catalog_validator
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/i18n/catalog_validator_test.py
                     ${VISTRELA_CATALOG_GENERATOR} ${CMAKE_SOURCE_DIR}/assets/i18n)
endif()
