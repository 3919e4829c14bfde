# The libraries of the browser build: Bullet, FreeType and SQLite as scripts/build-web-deps built
# them for WebAssembly, the header-only glm, stb and nlohmann-json from the host, OpenAL from the
# toolchain.
set(KELPIRA_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "WebAssembly libraries")
if(NOT EXISTS "${KELPIRA_WEB_DEPS}/.sqlite.built")
    message(FATAL_ERROR "no WebAssembly libraries in ${KELPIRA_WEB_DEPS}: run scripts/build-web-deps")
endif()

# Only the host's header-only libraries are seen, not the rest of its include folder.
set(KELPIRA_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${KELPIRA_HOST_HEADERS}")
foreach(library glm stb nlohmann)
    file(CREATE_LINK "/usr/include/${library}" "${KELPIRA_HOST_HEADERS}/${library}" SYMBOLIC)
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE "${KELPIRA_HOST_HEADERS}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${KELPIRA_HOST_HEADERS}")

function(kelpira_web_library name)
    add_library(${name} INTERFACE IMPORTED)
    set(archives ${ARGN})
    list(TRANSFORM archives PREPEND "${KELPIRA_WEB_DEPS}/lib/")
    target_link_libraries(${name} INTERFACE ${archives})
endfunction()
kelpira_web_library(PkgConfig::BULLET libBulletCollision.a libLinearMath.a)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE "${KELPIRA_WEB_DEPS}/include/bullet")
kelpira_web_library(SQLite::SQLite3 libsqlite3.a)
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE "${KELPIRA_WEB_DEPS}/include")
kelpira_web_library(Freetype::Freetype libfreetype.a)
target_include_directories(Freetype::Freetype SYSTEM INTERFACE "${KELPIRA_WEB_DEPS}/include/freetype2")
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_options(OpenAL::OpenAL INTERFACE -lopenal)

include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/web/include")
# This compiler finds coroutines only under std::experimental (see web/include/coroutine).
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The GUI font is packed into the page's data, where the game opens it.
set(KELPIRA_WEB_FONT_SOURCE "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" CACHE FILEPATH "GUI font to pack")
set(KELPIRA_FONT "/fonts/DejaVuSans-Bold.ttf" CACHE FILEPATH "GUI font in the page")
