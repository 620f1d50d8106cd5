#!/usr/bin/env bash
# Builds the libraries of the web build (SDL2, SDL2_image with its stb loader,
# SDL2_mixer with its bundled dr_mp3, Jansson) for WebAssembly from Debian's own source
# packages, with emcmake, into a cache: PREFIX (default build-web/deps). A second run
# with the same package versions does nothing. Emscripten's ports are not used: they
# download from the internet.
#
#   scripts/build-web-libs.sh [PREFIX]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
cache=$(realpath -m "${1:-build-web/deps}")
jobs=${JOBS:-$(nproc)}

packages=(libsdl2 libsdl2-image libsdl2-mixer jansson)

"$root/scripts/install-web-deps.sh"
export NODE_PATH=/usr/share/nodejs

# The stamp names the source versions and the options; a match means the cache is whole.
stamp_text() {
  for p in "${packages[@]}"; do
    printf '%s %s\n' "$p" "$(apt-cache showsrc "$p" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1)"
  done
  emcc --version | head -1
  sha256sum "$0" | cut -d' ' -f1
}
want=$(stamp_text)
if [ -f "$cache/stamp" ] && [ "$(cat "$cache/stamp")" = "$want" ]; then
  exit 0
fi

echo "web libraries: building into $cache (once)"
rm -rf "$cache"
mkdir -p "$cache/src" "$cache/prefix"
src="$cache/src"
prefix="$cache/prefix"
(cd "$src" && apt-get source -qq "${packages[@]}" >/dev/null 2>"$src/apt-get.log") || {
  cat "$src/apt-get.log" >&2
  echo "web libraries: apt-get source failed" >&2
  exit 1
}

dir_of() { find "$src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1; }

build() {  # build NAME SOURCE_DIR cmake-options...
  local name=$1 dir=$2
  shift 2
  echo "web libraries: $name"
  emcmake cmake -S "$dir" -B "$src/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$src/build-$name.log" 2>&1 &&
    cmake --build "$src/build-$name" -j "$jobs" >>"$src/build-$name.log" 2>&1 &&
    cmake --install "$src/build-$name" >>"$src/build-$name.log" 2>&1 || {
    tail -40 "$src/build-$name.log" >&2
    echo "web libraries: $name failed (log: $src/build-$name.log)" >&2
    exit 1
  }
}

build SDL2 "$(dir_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
sdl_dir="$prefix/lib/cmake/SDL2"
build SDL2_image "$(dir_of libsdl2-image)" -DSDL2_DIR="$sdl_dir" -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
build SDL2_mixer "$(dir_of libsdl2-mixer)" -DSDL2_DIR="$sdl_dir" -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
  -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
build jansson "$(dir_of jansson)" -DJANSSON_BUILD_DOCS=OFF -DJANSSON_EXAMPLES=OFF \
  -DJANSSON_WITHOUT_TESTS=ON -DJANSSON_BUILD_SHARED_LIBS=OFF

echo "$want" >"$cache/stamp"
echo "web libraries: ready in $prefix"
