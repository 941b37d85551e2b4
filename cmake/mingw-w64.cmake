# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix thread model, for std::thread
# and std::mutex). The libraries built by scripts/build-windows live in QV_WIN_PREFIX.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QV_WIN_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${QV_WIN_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QV_WIN_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QV_WIN_TRIPLET}-windres)

# try_compile projects see the environment, not the cache, so the prefix travels both ways.
if(NOT QV_WIN_PREFIX AND DEFINED ENV{QV_WIN_PREFIX})
  set(QV_WIN_PREFIX $ENV{QV_WIN_PREFIX})
endif()
if(QV_WIN_PREFIX)
  set(ENV{QV_WIN_PREFIX} ${QV_WIN_PREFIX})
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${QV_WIN_TRIPLET} ${QV_WIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config answers for the cross libraries only, with what a static link needs.
if(QV_WIN_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} ${QV_WIN_PREFIX}/lib/pkgconfig:/usr/${QV_WIN_TRIPLET}/lib/pkgconfig)
endif()
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)

# One self-contained executable each: no libstdc++, libgcc or winpthread DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine, without its Mono and Gecko installers.
find_program(QV_WINE NAMES wine64 wine)
if(QV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QV_WINE})
endif()
