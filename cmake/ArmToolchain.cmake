# The ARM builds of the native core (presets arm64 and armhf): Debian's cross compilers and the
# multiarch development libraries that scripts/setup.sh --arm installs, and qemu-user as the runner
# of the test programs. QM_ARM_ABI names the processor: arm64 (aarch64) or armhf (32-bit ARM with
# hardware floating point).
set(QM_ARM_ABI "" CACHE STRING "ARM ABI of the cross build: arm64 or armhf")
# The compiler checks read this file again in a project of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QM_ARM_ABI)

if(QM_ARM_ABI STREQUAL "arm64")
  set(QM_ARM_TRIPLET aarch64-linux-gnu)
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
  set(QM_QEMU_NAME qemu-aarch64)
elseif(QM_ARM_ABI STREQUAL "armhf")
  set(QM_ARM_TRIPLET arm-linux-gnueabihf)
  set(CMAKE_SYSTEM_PROCESSOR arm)
  set(QM_QEMU_NAME qemu-arm)
else()
  message(FATAL_ERROR "Unknown ARM ABI \"${QM_ARM_ABI}\" (QM_ARM_ABI): the ARM builds are arm64 "
    "(aarch64) and armhf (32-bit ARM); configure with --preset arm64 or --preset armhf")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${QM_ARM_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${QM_ARM_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${QM_ARM_TRIPLET})

# Libraries are found in the target's multiarch folders (/usr/lib/<triplet>) by the library
# architecture, pkg-config's files there too; programs are the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${QM_ARM_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The programs are linked against the cross compiler's C library in /usr/<triplet>, where -L points
# qemu for the loader. The loader must take the C library from there too: the machine's cache of
# libraries names the multiarch copy (libc6:<arch>), a different build whose threads hang when
# started by the cross loader.
find_program(QM_QEMU_USER ${QM_QEMU_NAME})
if(NOT QM_QEMU_USER)
  message(FATAL_ERROR "${QM_QEMU_NAME} not found: scripts/setup.sh --arm installs qemu-user")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
  "${QM_QEMU_USER};-L;/usr/${QM_ARM_TRIPLET};-E;LD_LIBRARY_PATH=/usr/${QM_ARM_TRIPLET}/lib"
  CACHE STRING "" FORCE)
