# The page: one HTML file, one .js, one .wasm and the data (the GUI font), in KELPIRA_WEB_OUTPUT.
set(KELPIRA_WEB_OUTPUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Folder of the built page")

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

add_executable(kelpira src/main.cpp)
target_link_libraries(kelpira PRIVATE kelpira_game kelpira_web)
set_target_properties(kelpira PROPERTIES OUTPUT_NAME index SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY "${KELPIRA_WEB_OUTPUT}")
set(KELPIRA_SHELL "${CMAKE_SOURCE_DIR}/web/shell.html")
set_property(TARGET kelpira APPEND PROPERTY LINK_DEPENDS "${KELPIRA_SHELL}")
target_link_options(kelpira PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString,FS -lidbfs.js
    "--preload-file=${KELPIRA_WEB_FONT_SOURCE}@${KELPIRA_FONT}"
    "--shell-file=${KELPIRA_SHELL}" -sMINIFY_HTML=0)
