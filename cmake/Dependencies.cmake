# Every dependency comes from Debian's packages (scripts/setup.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
# Bullet's CMake package files are broken on Debian; its pkg-config file works.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# glTF models; Debian builds the reader as a shared library.
find_package(TinyGLTF CONFIG REQUIRED)
if(RAMPART_BUILD_TESTS)
  find_package(GTest CONFIG REQUIRED)
endif()
if(RAMPART_BUILD_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()
# Interface text: glyphs and measuring (works without a window).
find_package(SDL2_ttf CONFIG REQUIRED)
