# Cross build for 64-bit Windows with Debian's mingw-w64: the build the tests
# run under wine64. Statically linked and a GUI program, like the release.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(TINTARA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TINTARA_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TINTARA_MINGW_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${TINTARA_MINGW_TRIPLET}-windres)

# One file: libgcc, libstdc++ (and winpthread, for the posix thread model) go
# into the executable; -mwindows makes it a GUI subsystem program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -mwindows")

# Tools that a build finds and runs (generators, for example) are the host's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
