# Start-up functions first: in release builds the desktop program's code is compiled a function a
# section, and lld puts the functions listed in src/app/start-order.txt (those that run while the
# program starts and rests, written by scripts/start-order.sh) next to each other. The kernel maps
# the cached neighbours of every code page the program touches (64 kB around it), so start-up
# code spread over the whole file kept nearly all of it resident; together, it keeps a few pages.
# Without lld, or in other builds, the program is linked as usual.
option(VELKIN_START_ORDER "Link the desktop program's start-up functions together (release builds with lld)" ON)

set(VELKIN_START_ORDER_ACTIVE OFF)
if(VELKIN_START_ORDER AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$"
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT VELKIN_SANITIZE)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" VELKIN_HAVE_LLD)
  if(VELKIN_HAVE_LLD)
    set(VELKIN_START_ORDER_ACTIVE ON)
    # Every library the program links is built here, so every one of them gets its sections.
    add_compile_options(-ffunction-sections)
  else()
    message(STATUS "lld not found: the desktop program's start-up functions are not linked together")
  endif()
endif()

# Links `target` with lld in the order of `order_file` (mangled names, one a line, # comments);
# names the program no longer has are skipped quietly.
function(velkin_start_order target order_file)
  if(NOT VELKIN_START_ORDER_ACTIVE)
    return()
  endif()
  target_link_options(${target} PRIVATE -fuse-ld=lld "LINKER:--symbol-ordering-file=${order_file}"
                      "LINKER:--no-warn-symbol-ordering")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${order_file})
endfunction()
