# The libraries of the web build (Emscripten): the same target names the desktop build finds on
# the system, here pointing at the prefix scripts/web-deps.sh built from Debian's source packages
# (SALON_WEB_DEPS: include/ and lib/). GL and EGL are the browser's WebGL 2 (the compiler's own
# library); there are no threads.
set(SALON_WEB_DEPS "" CACHE PATH "Prefix of the web build's libraries (scripts/web-deps.sh)")
if(NOT EXISTS "${SALON_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "SALON_WEB_DEPS (${SALON_WEB_DEPS}) holds no web libraries: run scripts/web.sh")
endif()

function(salon_web_library name)
  cmake_parse_arguments(W "" "" "LIBS;DEFS;INCLUDES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs "")
  foreach(l ${W_LIBS})
    list(APPEND libs "${SALON_WEB_DEPS}/lib/lib${l}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${SALON_WEB_DEPS}/include;${W_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_COMPILE_DEFINITIONS "${W_DEFS}"
    INTERFACE_LINK_OPTIONS "${W_OPTIONS}")
endfunction()

salon_web_library(SQLite::SQLite3 LIBS sqlite3)
salon_web_library(nlohmann_json::nlohmann_json)
# spdlog and fmt as headers only (Debian's spdlog headers already name fmt as external)
salon_web_library(spdlog::spdlog DEFS FMT_HEADER_ONLY)
salon_web_library(CLI11::CLI11)
salon_web_library(Threads::Threads)
salon_web_library(SDL2::SDL2 LIBS SDL2 INCLUDES "${SALON_WEB_DEPS}/include/SDL2")
salon_web_library(OpenGL::OpenGL)
salon_web_library(OpenGL::EGL)
salon_web_library(PNG::PNG LIBS png16 z)
salon_web_library(stb LIBS stb)
salon_web_library(TinyGLTF::TinyGLTF LIBS tinygltf)
salon_web_library(PkgConfig::BULLET LIBS BulletDynamics BulletCollision LinearMath
  INCLUDES "${SALON_WEB_DEPS}/include/bullet")
salon_web_library(PkgConfig::PCRE2 LIBS pcre2-8 DEFS PCRE2_STATIC)

# Whole archives (types register themselves from static initialisers): CMake knows the feature
# for Linux's linkers; the web compiler's linker (wasm-ld) takes the same flags.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# Exceptions are part of the game's error handling; the compiler leaves them out unless told.
add_compile_options(-fexceptions)
# Its library keeps the coroutine types in std::experimental, which the compiler accepts with a warning.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-fexceptions)
