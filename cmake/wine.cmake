# Every test, benchmark and picture runs under Wine, in a prefix and a home of
# the build's own: never ~/.wine, never the real user's trash or desktop. The
# environment for that is scripts/wine.sh, which the scripts use as well.
set(VEK_WINE64 /usr/lib/wine/wine64 CACHE FILEPATH "Wine's 64-bit loader")
set(VEK_WINESERVER /usr/lib/wine/wineserver CACHE FILEPATH "Wine's server")
foreach(program VEK_WINE64 VEK_WINESERVER)
  if(NOT EXISTS "${${program}}")
    message(FATAL_ERROR "${program} (${${program}}) does not exist: install Wine (scripts/install-deps.sh) or set it")
  endif()
endforeach()
set(VEK_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(VEK_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
# A Windows program under Wine: VEK_WINE_RUN <program> [arguments...]; with
# --exec, any command in Wine's environment; with --server, the wineserver.
set(VEK_WINE_RUN /usr/bin/env VEK_WINE64=${VEK_WINE64} VEK_WINESERVER=${VEK_WINESERVER}
    sh ${PROJECT_SOURCE_DIR}/scripts/wine.sh ${VEK_WINEPREFIX} ${VEK_TEST_HOME})
set(CMAKE_CROSSCOMPILING_EMULATOR ${VEK_WINE_RUN})
