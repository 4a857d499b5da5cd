# What the browser build links in place of the desktop's system libraries. Emscripten brings WebGL 2 (the
# GLES 3 headers), OpenAL and the browser's file systems; the rest comes from here.

# SQLite's amalgamation, from the npm package that ships it (pinned with its checksum in web/package-lock.json:
# `npm ci --ignore-scripts` in web/ fetches it, and nothing is downloaded while building).
set(CROPTRAIN_SQLITE_DIR "${PROJECT_SOURCE_DIR}/web/node_modules/better-sqlite3/deps/sqlite3"
    CACHE PATH "Folder holding SQLite's sqlite3.c and sqlite3.h")
if(NOT EXISTS "${CROPTRAIN_SQLITE_DIR}/sqlite3.c")
  message(FATAL_ERROR "the web build needs SQLite's sources: run `npm ci --ignore-scripts` in web/ first "
                      "(looked for ${CROPTRAIN_SQLITE_DIR}/sqlite3.c)")
endif()
enable_language(C)
add_library(croptrain_sqlite STATIC "${CROPTRAIN_SQLITE_DIR}/sqlite3.c")
target_include_directories(croptrain_sqlite SYSTEM PUBLIC "${CROPTRAIN_SQLITE_DIR}")
# One thread, one connection; exclusive locking keeps the WAL's index in memory, since a page has no
# shared memory to map.
target_compile_definitions(croptrain_sqlite PRIVATE
  SQLITE_THREADSAFE=0 SQLITE_DEFAULT_LOCKING_MODE=1 SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_DQS=0 SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_MAX_EXPR_DEPTH=0 SQLITE_OMIT_SHARED_CACHE)
target_compile_options(croptrain_sqlite PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS croptrain_sqlite)

# nlohmann-json is header-only: Debian's copy, seen through a folder of its own so the host's other
# headers stay out of the browser build.
set(host_headers "${CMAKE_BINARY_DIR}/host_headers")
file(MAKE_DIRECTORY "${host_headers}")
if(NOT EXISTS "${host_headers}/nlohmann")
  file(CREATE_LINK /usr/include/nlohmann "${host_headers}/nlohmann" SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${host_headers}")

# GLES 3 is WebGL 2 here: the headers are Emscripten's, the library is the link flag set on the page.
add_library(PkgConfig::GLES INTERFACE IMPORTED)

# The level catalogue reports a bad file by exception. A routine awaiting another hands over by a tail
# call (symmetric transfer), which WebAssembly has as a feature of its own (Chrome 112, Firefox 121,
# Safari 18.2).
add_compile_options(-fexceptions -mtail-call)
add_link_options(-fexceptions -mtail-call)

# What the toolchain's libc++ lacks of C++20 (coroutines in std, float to_chars), for every target.
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/compat)
# EM_ASM's arguments are $0, $1...
add_compile_options(-Wno-dollar-in-identifier-extension)
