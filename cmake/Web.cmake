# The browser build's own part: the game linked for the page, its content packed beside it, and the site
# (page, manifest, icons, service worker) that a static web host serves as it is. Included by
# CMakeLists.txt when the compiler is Emscripten's.

# The libraries' static targets under the names the desktop's packages give them.
foreach(pair "SDL2::SDL2;SDL2::SDL2-static" "SDL2_ttf::SDL2_ttf;SDL2_ttf::SDL2_ttf-static")
  list(GET pair 0 name)
  list(GET pair 1 static)
  if(NOT TARGET ${name} AND TARGET ${static})
    add_library(${name} INTERFACE IMPORTED)
    target_link_libraries(${name} INTERFACE ${static})
  endif()
endforeach()

# em++ puts an old SDL's header folder on the system include path ahead of every -isystem folder, so a plain
# <SDL.h> would find the wrong SDL; the libraries' headers are taken as ordinary include folders instead.
set_target_properties(sidearm_platform_sdl PROPERTIES NO_SYSTEM_FROM_IMPORTED ON)

# The browser's backend, beside the SDL one it builds on; the app picks it.
sidearm_sources(SIDEARM_WEB_SOURCES platform/web)
add_library(sidearm_platform_web STATIC ${SIDEARM_WEB_SOURCES})
target_link_libraries(sidearm_platform_web PUBLIC sidearm_platform_sdl PRIVATE SDL2::SDL2)
set_target_properties(sidearm_platform_web PROPERTIES NO_SYSTEM_FROM_IMPORTED ON)
target_link_libraries(sidearm_app PUBLIC sidearm_platform_web)

set(SIDEARM_SITE ${CMAKE_BINARY_DIR}/site)
set_target_properties(sidearm PROPERTIES SUFFIX ".js")
target_link_options(sidearm PRIVATE
  # Memory grows with the scene; the game has no threads on the web (adverts run on the game thread).
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXIT_RUNTIME=0
  # The saves' folder lives in IndexedDB; the page mounts and syncs it.
  -lidbfs.js -sFORCE_FILESYSTEM=1 "SHELL:-sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,callMain,ccall]"
  "SHELL:-sEXPORTED_FUNCTIONS=[_main,_malloc,_free]"
  # A self-built SDL2 opens audio through these two helpers of Emscripten's library.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-library-funcs.json"
  # The game's content as one file the page fetches (and the service worker keeps).
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content")
# The packed content is made at the link: an edited level or picture links anew.
file(GLOB_RECURSE SIDEARM_CONTENT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set_property(TARGET sidearm APPEND PROPERTY LINK_DEPENDS ${SIDEARM_CONTENT_FILES} ${SIDEARM_FONT_FILES})

# The site: the game's three files, the page and its companions, and icons drawn by our own script.
file(GLOB SIDEARM_WEB_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.js
  ${CMAKE_SOURCE_DIR}/web/*.css ${CMAKE_SOURCE_DIR}/web/*.webmanifest)
add_custom_command(OUTPUT ${SIDEARM_SITE}/icon-192.png ${SIDEARM_SITE}/icon-512.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SIDEARM_SITE}
  COMMAND python3 ${CMAKE_SOURCE_DIR}/web/make-icons ${SIDEARM_SITE}
  DEPENDS ${CMAKE_SOURCE_DIR}/web/make-icons
  COMMENT "Drawing the web app's icons")
add_custom_target(sidearm_site ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SIDEARM_SITE}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SIDEARM_WEB_FILES} ${SIDEARM_SITE}/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE_DIR:sidearm>/sidearm.js
    $<TARGET_FILE_DIR:sidearm>/sidearm.wasm $<TARGET_FILE_DIR:sidearm>/sidearm.data ${SIDEARM_SITE}/
  # The service worker's cache is named after what it caches, so a new build replaces the old one.
  COMMAND python3 ${CMAKE_SOURCE_DIR}/web/stamp-worker ${SIDEARM_SITE}
  DEPENDS sidearm ${SIDEARM_WEB_FILES} ${SIDEARM_SITE}/icon-192.png ${SIDEARM_SITE}/icon-512.png
    ${CMAKE_SOURCE_DIR}/web/stamp-worker
  VERBATIM)
