#!/usr/bin/env bash
# Builds the game's libraries for WebAssembly from Debian's source packages: web-deps.sh PREFIX
#   zlib, libpng, FreeType, tinyxml2, libzip and OpenSSL's libcrypto (rapidjson is headers only and
#   comes from Debian's rapidjson-dev), as static libraries with pkg-config files under PREFIX.
# Each source package is pinned below by version and the SHA-256 of its .dsc; apt fetches it from
# the deb-src lines tools/setup.sh adds (checked against the archive's signed index), this script
# checks the .dsc against its pin, and dpkg-source checks every tarball against the .dsc and applies
# Debian's patches. Everything is kept in PREFIX/.. keyed by the pins: a second run with the same
# pins builds nothing. Every object is built with -pthread (the game's saver and writer threads
# need shared memory, and wasm-ld links only objects built for it).
set -euo pipefail
prefix="$(mkdir -p "$1" && cd "$1" && pwd)"
work="$(dirname "$prefix")/deps-src"
jobs="${QUILL_JOBS:-3}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# name  source-package  version  sha256-of-the-dsc
pins=(
  "zlib zlib 1:1.2.13.dfsg-1+deb12u1 6c230384154d40549de3514d9eb4456def3dc65e9fe24ff07449f5fa72ac1907"
  "libpng libpng1.6 1.6.39-2+deb12u6 efd9099f7f74c7bcd4f1540a97be3ce1cb9bc4ff97dfc2062ea66117b17ce686"
  "freetype freetype 2.12.1+dfsg-5+deb12u4 eead829b4bc79107e8e79c4da006110dffe264f9d48b3ba02f76cf7e84b64389"
  "tinyxml2 tinyxml2 9.0.0+dfsg-3.1 1c60a1d1691419ea45de6a36abc96b6fe12cc519105c617a2a6d891e4455e6e3"
  "libzip libzip 1.7.3-1 2b905c3e6277bb4ae62c4464c5c7bbbd6661715d5b3c0f94523c34df6d1f4d1e"
  "openssl openssl 3.0.22-1~deb12u2 7c45299a4363febec120676393d4314841c7c50da244a6e6a256f072d632d337"
)

flags="-O2 -pthread"
common_cmake=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix"
              -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_C_FLAGS="$flags"
              -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_INSTALL_LIBDIR=lib
              -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
              # Configure checks that run a program run it under the build machine's node, which
              # runs shared-memory WebAssembly with no flag (emcmake's flag for an older node is refused).
              -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)")

# Unpacks the pinned source package NAME into $work/NAME-VERSION (once) and prints that folder.
fetch() {
  local name="$1" package="$2" version="$3" digest="$4"
  local upstream="${version#*:}"
  local folder="$work/$name-$upstream"
  if [ -f "$folder/.unpacked" ]; then echo "$folder"; return; fi
  local download="$work/download-$name"
  rm -rf "$download" "$folder"
  mkdir -p "$download"
  (cd "$download" && apt-get source --download-only -qq "$package=$version" >/dev/null 2>"$download.log") || {
    echo "web-deps: apt could not fetch the source of $package $version (the deb-src lines come from tools/setup.sh):" >&2
    tail -n 5 "$download.log" >&2
    return 1
  }
  local dsc
  dsc="$(ls "$download"/*.dsc)"
  if ! echo "$digest  $dsc" | sha256sum -c --quiet - >/dev/null 2>&1; then
    echo "web-deps: $(basename "$dsc") does not match its pinned SHA-256; nothing is built from it" >&2
    return 1
  fi
  dpkg-source -x "$dsc" "$folder" >"$download.log" 2>&1 || {
      echo "web-deps: dpkg-source could not unpack $(basename "$dsc"):" >&2; tail -n 5 "$download.log" >&2; return 1; }
  rm -rf "$download"
  touch "$folder/.unpacked"
  echo "$folder"
}

cmake_build() {
  local source="$1"; shift
  local build="$source/build-web"
  cmake -S "$source" -B "$build" "${common_cmake[@]}" "$@" >"$build.log" 2>&1 &&
    cmake --build "$build" -j "$jobs" >>"$build.log" 2>&1 &&
    cmake --install "$build" >>"$build.log" 2>&1 || {
      echo "web-deps: building $(basename "$source") failed; the end of $build.log:" >&2
      tail -n 20 "$build.log" >&2
      return 1
    }
}

build_zlib() {
  # Debian's zlib source leaves out the Windows files its CMake build names: its configure script.
  local log="$1/build-web.log"
  (cd "$1" && CFLAGS="$flags" emconfigure ./configure --static --prefix="$prefix" >"$log" 2>&1 &&
     emmake make -j "$jobs" libz.a >>"$log" 2>&1 && emmake make install >>"$log" 2>&1) || {
    echo "web-deps: building zlib failed; the end of $log:" >&2; tail -n 20 "$log" >&2; return 1; }
}
build_libpng() {
  cmake_build "$1" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$prefix/include"
}
build_freetype() {
  # Our zlib, not the copy FreeType carries for itself (whose names would clash with it).
  cmake_build "$1" -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
}
build_tinyxml2() {
  cmake_build "$1" -Dtinyxml2_BUILD_TESTING=OFF -DBUILD_TESTING=OFF
}
build_libzip() {
  # libzip sizes its types by running a program, which the browser's toolchain cannot answer here:
  # WebAssembly's sizes (32-bit long and size_t, 64-bit off_t), given.
  local sizes=() type size
  for type in INT8_T:1 UINT8_T:1 INT16_T:2 UINT16_T:2 INT32_T:4 UINT32_T:4 INT64_T:8 UINT64_T:8 SHORT:2 INT:4 \
              LONG:4 LONG_LONG:8; do
    size="${type#*:}"; type="${type%%:*}"
    sizes+=(-D"HAVE_${type}_LIBZIP=TRUE" -D"${type}_LIBZIP=$size")
  done
  for type in __INT8 __INT16 __INT32 __INT64; do sizes+=(-D"HAVE_${type}_LIBZIP=FALSE" -D"${type}_LIBZIP="); done
  sizes+=(-DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_SIZE_T=TRUE -DSIZEOF_SIZE_T=4)
  cmake_build "$1" "${sizes[@]}" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF \
    -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}
# libcrypto alone, with what the saved game uses (AES-128, SHA-256, MD5 through EVP) and what
# the library's core needs: no assembly, apps, tests, engines, TLS or the other ciphers.
build_openssl() {
  local source="$1"
  local log="$source/build-web.log"
  (
    cd "$source"
    # Not through emconfigure, whose cross-compile prefix OpenSSL would put before emcc.
    ./Configure linux-generic32 --prefix="$prefix" --libdir=lib --openssldir=/nonexistent \
      no-asm no-shared no-dso no-engine no-tests no-sock no-ui-console no-afalgeng \
      no-async no-autoload-config no-filenames no-aria no-bf no-blake2 no-camellia no-cast \
      no-chacha no-cmac no-cms no-comp no-ct no-des no-dh no-dsa no-ec no-ec2m no-gost no-idea no-mdc2 \
      no-ocb no-ocsp no-poly1305 no-rc2 no-rc4 no-rmd160 no-scrypt no-seed no-siphash no-siv no-sm2 \
      no-sm3 no-sm4 no-srp no-ts no-whirlpool no-ssl no-tls no-dtls no-psk no-srtp no-legacy \
      no-padlockeng no-capieng no-loadereng no-module no-ktls no-ssl-trace no-unit-test \
      -pthread -O2 CC=emcc AR=emar RANLIB=emranlib >"$log" 2>&1 &&
      make -j "$jobs" build_generated >>"$log" 2>&1 &&
      make -j "$jobs" libcrypto.a >>"$log" 2>&1
  ) || { echo "web-deps: building OpenSSL's libcrypto failed; the end of $log:" >&2; tail -n 20 "$log" >&2; return 1; }
  mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
  cp -r "$source/include/openssl" "$prefix/include/"
  cp "$source/libcrypto.a" "$prefix/lib/"
  cat >"$prefix/lib/pkgconfig/libcrypto.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: libcrypto
Description: OpenSSL's cryptography library (WebAssembly, the algorithms the game uses)
Version: ${upstream_version}
Libs: -L\${libdir} -lcrypto
Cflags: -I\${includedir}
EOF
}

mkdir -p "$work" "$prefix/include"
# rapidjson is headers only: Debian's own (rapidjson-dev), copied so the browser build sees no
# other header of the build machine.
if [ ! -d "$prefix/include/rapidjson" ]; then
  [ -d /usr/include/rapidjson ] || { echo "web-deps: rapidjson's headers are missing (rapidjson-dev)" >&2; exit 1; }
  cp -r /usr/include/rapidjson "$prefix/include/"
fi
for pin in "${pins[@]}"; do
  read -r name package version digest <<<"$pin"
  stamp="$prefix/.built-$name"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version $digest" ]; then continue; fi
  echo "web-deps: $package $version"
  folder="$(fetch "$name" "$package" "$version" "$digest")"
  upstream_version="${version#*:}"; upstream_version="${upstream_version%%-*}"
  "build_$name" "$folder"
  echo "$version $digest" >"$stamp"
done
