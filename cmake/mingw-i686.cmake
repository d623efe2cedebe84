# Cross build for 32-bit Windows with Debian's mingw-w64: the release, a PE32
# GUI executable that is one file. Tests run the x86_64 build of the same code.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(TINTARA_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TINTARA_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TINTARA_MINGW_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${TINTARA_MINGW_TRIPLET}-windres)

# One file: libgcc, libstdc++ (and winpthread, for the posix thread model) go
# into the executable; -mwindows makes it a GUI subsystem program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -mwindows")

# Tools that a build finds and runs (generators, for example) are the host's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
