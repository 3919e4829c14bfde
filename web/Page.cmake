# The page: one HTML file, one .js, one .wasm and the data (the GUI font), linked into page/ of
# the build folder, then published into KELPIRA_WEB_OUTPUT under names of their content, with the
# manifest, the icons (web/icons), the service worker and compressed copies (web/publish.mjs).
set(KELPIRA_WEB_OUTPUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Folder of the served page")
# The icons the game drew (scripts/make-icons), icon-N.png for an N x N one.
set(KELPIRA_WEB_ICONS "${CMAKE_SOURCE_DIR}/web/icons")
set(KELPIRA_WEB_LINKED "${CMAKE_BINARY_DIR}/page")

# The GL renderer and the OpenAL sound of the desktop backend: its files that include no SDL
# (in the file or its header).
file(GLOB KELPIRA_DESKTOP_SOURCES CONFIGURE_DEPENDS src/backends/desktop/*.cpp)
set(KELPIRA_SHARED_GL_SOURCES)
foreach(source ${KELPIRA_DESKTOP_SOURCES})
    string(REGEX REPLACE "\\.cpp$" ".h" header "${source}")
    set(uses "")
    foreach(file ${source} ${header})
        if(EXISTS "${file}")
            file(STRINGS "${file}" found REGEX "#include <SDL")
            list(APPEND uses ${found})
        endif()
    endforeach()
    if(NOT uses)
        list(APPEND KELPIRA_SHARED_GL_SOURCES "${source}")
    endif()
endforeach()
file(GLOB KELPIRA_WEB_SOURCES CONFIGURE_DEPENDS src/backends/web/*.cpp)
add_library(kelpira_web STATIC ${KELPIRA_SHARED_GL_SOURCES} ${KELPIRA_WEB_SOURCES})
target_link_libraries(kelpira_web PUBLIC kelpira_core OpenAL::OpenAL
    PRIVATE Freetype::Freetype SQLite::SQLite3)

# The font's glyphs for Latin, Greek and Cyrillic text, arrows and signs: the whole font is 285 kB
# of a 1 MB download (brotli), these glyphs 64 kB. Outlines and hinting are kept as they are.
set(KELPIRA_WEB_FONT "${CMAKE_BINARY_DIR}/font/gui.ttf")
add_custom_command(OUTPUT "${KELPIRA_WEB_FONT}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/font"
    COMMAND /usr/bin/python3 -m fontTools.subset "${KELPIRA_WEB_FONT_SOURCE}" "--output-file=${KELPIRA_WEB_FONT}"
        "--unicodes=U+0020-007E,U+00A0-024F,U+0370-03FF,U+0400-04FF,U+2000-206F,U+20AC,U+2190-21FF,U+2212"
        --drop-tables+=FFTM
    DEPENDS "${KELPIRA_WEB_FONT_SOURCE}"
    COMMENT "The page's font: the glyphs it draws")
add_custom_target(page_font DEPENDS "${KELPIRA_WEB_FONT}")

add_executable(kelpira src/main.cpp src/app/WebApp.cpp)
add_dependencies(kelpira page_font)
target_link_libraries(kelpira PRIVATE kelpira_game kelpira_web kelpira_online_page SQLite::SQLite3)
set_target_properties(kelpira PROPERTIES OUTPUT_NAME index SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY "${KELPIRA_WEB_LINKED}")
set(KELPIRA_SHELL "${CMAKE_SOURCE_DIR}/web/shell.html")
set_property(TARGET kelpira APPEND PROPERTY LINK_DEPENDS "${KELPIRA_SHELL}" "${KELPIRA_WEB_FONT}")
target_link_options(kelpira PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString,FS -lidbfs.js
    "--preload-file=${KELPIRA_WEB_FONT}@${KELPIRA_FONT}"
    "--shell-file=${KELPIRA_SHELL}" -sMINIFY_HTML=0)

# The same game for Node, headless, with the page's font and the machine's files
# (web/node-files.js): the service plays the page's replays with it (kelpira-verify --page-player).
add_executable(kelpira-node src/node_main.cpp)
add_dependencies(kelpira-node page_font)
target_link_libraries(kelpira-node PRIVATE kelpira_game)
set_target_properties(kelpira-node PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/node")
set_property(TARGET kelpira-node APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/node-files.js"
    "${KELPIRA_WEB_FONT}")
target_link_options(kelpira-node PRIVATE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
    -sWASM_ASYNC_COMPILATION=0 -lnodefs.js "--pre-js=${CMAKE_SOURCE_DIR}/web/node-files.js"
    "--embed-file=${KELPIRA_WEB_FONT}@${KELPIRA_FONT}")

file(GLOB KELPIRA_WEB_ICON_FILES "${KELPIRA_WEB_ICONS}/*.png")
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/published.stamp"
    COMMAND node "${CMAKE_SOURCE_DIR}/web/publish.mjs" "${KELPIRA_WEB_LINKED}" "${KELPIRA_WEB_OUTPUT}"
        "${KELPIRA_WEB_ICONS}"
    COMMAND ${CMAKE_COMMAND} -E touch "${CMAKE_BINARY_DIR}/published.stamp"
    DEPENDS kelpira web/publish.mjs web/service-worker.js web/manifest.json ${KELPIRA_WEB_ICON_FILES}
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
    COMMENT "Publishing the page into ${KELPIRA_WEB_OUTPUT}")
add_custom_target(published_page ALL DEPENDS "${CMAKE_BINARY_DIR}/published.stamp")
