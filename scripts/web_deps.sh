#!/usr/bin/env bash
# Builds the web build's libraries with emscripten, from Debian's own source packages of the
# versions the desktop build links, into a cache outside the clone:
#   ${TIDEFANG_WEB_CACHE:-${XDG_CACHE_HOME:-~/.cache}/tidefang-web}/<key>/{include,lib}
# The key names every version and a digest of this script, so a changed recipe builds anew and an
# unchanged one returns at once. Beside it, emcache-<emscripten version> is a writable copy of
# emscripten's frozen system-library cache (EM_CACHE), which the game's build uses too.
#
# Prints the prefix on the last line of standard output; everything else goes to standard error.
# As root it installs what it needs (emscripten, node-acorn, tcl, dpkg-dev) and a deb-src entry
# for the archive the machine already uses.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=${TIDEFANG_WEB_JOBS:-$(nproc)}
say() { echo "web-deps: $*" >&2; }

# Source packages, pinned: name=version, then the sha256 of every file apt fetches for it.
# OpenSSL: the desktop links libssl-dev 3.0.19-1~deb12u2, which the archive no longer offers; the
# nearest it does in the same suite is 3.0.20-1~deb12u2 (the same 3.0 series and API).
sources=(
  "libsdl2=2.26.5+dfsg-1"
  "bullet=3.24+dfsg-2"
  "recastnavigation=1.5.1+git20210215.e75adf8-1"
  "sqlite3=3.40.1-2+deb12u2"
  "openssl=3.0.20-1~deb12u2"
)
checksums="
95b9a18130d98164e7856eca8ac1a2eb65d822ac4872ef8862ceed2cb1662136  libsdl2_2.26.5+dfsg-1.dsc
b3f2c822151804125d08db94c65852f711c2e5df2145a59da120748dc32eb9c3  libsdl2_2.26.5+dfsg.orig.tar.gz
45a0454e18b1bea85960d090e691c39216442610e600a6aec7cc99de525f4158  libsdl2_2.26.5+dfsg-1.debian.tar.xz
ce142e57647b58d72a976d5dd1612da8e305fe7374a356db474c21af271498c3  bullet_3.24+dfsg-2.dsc
43c1edae2024ba18bb5d7bfd3bb2394b066a79151a29789504a2d8efcdc333d7  bullet_3.24+dfsg.orig.tar.xz
dc105d1eeaaaf9820e8e4eb355bbce15c3e5181ac48fa5403ec152c28eef08ae  bullet_3.24+dfsg-2.debian.tar.xz
d50de5b6a214a7b08f48100f4788b8b241360531c2cd15a47aae7e5521f3b59e  recastnavigation_1.5.1+git20210215.e75adf8-1.dsc
c647e307d6cc62ba00bfd888e82da83844bf1e72f2c98bed2f1d95bac229b950  recastnavigation_1.5.1+git20210215.e75adf8.orig.tar.gz
040d24076eaa0ea210d9b9206f55cc8bf79fbfaf4fc328feddad779e274f87ad  recastnavigation_1.5.1+git20210215.e75adf8-1.debian.tar.xz
ee3459ae9d00939741c7708fc1b8ce1bde12d8c3fb1dfa005bbbc8651d884e23  sqlite3_3.40.1-2+deb12u2.dsc
aaa776260ab4dc976db34aa7891819484c8676b5b2783123ebc6301e2ca5d655  sqlite3_3.40.1.orig.tar.xz
a5e95a18d1b59729278860559ded78751b9163ffb5bb906c5cd24c015f71d5fd  sqlite3_3.40.1.orig-www.tar.xz
0843bc12e4364076477935ce313a6d0796fd899a989ff18ebb6545540e10e4ca  sqlite3_3.40.1-2+deb12u2.debian.tar.xz
a614474a2773c23b10c0d65f4eccbcf93fdac4749afb7c26d76e1b0340154d3d  openssl_3.0.20-1~deb12u2.dsc
c80a01dfc70ece4dc21168932c37739042d404d46ccc81a5986dd75314ecda6f  openssl_3.0.20.orig.tar.gz
07669568ab34cf3a4dcf8fd8e0d85cacdacfaa10d5ab51bdc6fc47c22fa6b33a  openssl_3.0.20.orig.tar.gz.asc
7279efe85c359500c95aa88347e3395dd303d7566e2bb818d80d96e0c3bb9629  openssl_3.0.20-1~deb12u2.debian.tar.xz
"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; elif command -v sudo >/dev/null; then sudo "$@"; else
    say "needs root for: $*"; return 1; fi
}

# Tools: emscripten itself, acorn for its JS optimizer, tcl for SQLite's amalgamation, dpkg-source.
need=()
for p in emscripten node-acorn tcl8.6 dpkg-dev python3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  say "installing ${need[*]}"
  as_root apt-get update -q >&2
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -q --no-install-recommends "${need[@]}" >&2
fi

em_version=$(dpkg-query -W -f='${Version}' emscripten | sed 's/[~+-].*//')
recipe=$(sha256sum "$0" | cut -c1-10)
key="em${em_version}-sdl2.26.5-bullet3.24-recast1.5.1-sqlite3.40.1-ssl3.0.20-${recipe}"
cache_root=${TIDEFANG_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tidefang-web}
prefix="$cache_root/$key"
emcache="$cache_root/emcache-$em_version"

# A writable copy of emscripten's cache: Debian freezes the system one, and the game's link adds
# library variants to it once.
if [ ! -f "$emcache/.copied" ]; then
  say "copying emscripten's cache to $emcache"
  rm -rf "$emcache.tmp"
  mkdir -p "$cache_root"
  cp -a /usr/share/emscripten/cache "$emcache.tmp"
  rm -f "$emcache.tmp/cache.lock"
  touch "$emcache.tmp/.copied"
  rm -rf "$emcache"
  mv "$emcache.tmp" "$emcache"
fi
export EM_CACHE="$emcache" EM_FROZEN_CACHE="" NODE_PATH=/usr/share/nodejs

if [ -f "$prefix/.complete" ]; then
  say "cached: $prefix"
  echo "$prefix"
  exit 0
fi

start=$(date +%s)
work="$cache_root/work-$key"
# Installed in place; only .complete, written last, makes it count.
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$prefix"
out="$prefix"

# The sources: apt-get source needs a deb-src line for the archive the deb lines name.
cd "$work/src"
if ! apt-get source --download-only "${sources[@]}" >&2 2>/dev/null; then
  list=/etc/apt/sources.list.d/debian.sources
  if [ -f "$list" ] && ! grep -q '^Types:.*deb-src' "$list" /etc/apt/sources.list.d/*.sources 2>/dev/null; then
    say "adding a deb-src entry for the archive in $list"
    sed 's/^Types: deb$/Types: deb-src/' "$list" | as_root tee /etc/apt/sources.list.d/tidefang-web-src.sources >/dev/null
    as_root apt-get update -q >&2
  fi
  apt-get source --download-only "${sources[@]}" >&2
fi
echo "$checksums" | sed '/^$/d' | sha256sum --quiet -c - >&2 || { say "a source file does not match its pinned checksum"; exit 1; }
for dsc in *.dsc; do
  dpkg-source --no-check -x "$dsc" >&2
done

em_cmake() {  # source dir, build dir, extra arguments
  local src=$1 build=$2
  shift 2
  emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out" \
    -DBUILD_SHARED_LIBS=OFF "$@" >&2
  cmake --build "$build" -j "$jobs" >&2
  cmake --install "$build" >&2
}

say "SDL2"
em_cmake libsdl2-2.26.5+dfsg "$work/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF

say "Bullet (single precision, as Debian's default libraries)"
em_cmake bullet-3.24+dfsg "$work/bullet" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF

say "Recast/Detour"
em_cmake recastnavigation-1.5.1+git20210215.e75adf8 "$work/recast" -DRECASTNAVIGATION_DEMO=OFF \
  -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF

say "SQLite (the amalgamation is generated by the host's tools, then compiled by emcc)"
mkdir -p "$work/sqlite"
(cd "$work/sqlite" && "$work/src/sqlite3-3.40.1/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c sqlite3.h >&2)
# One thread, no extensions to load, and no write-ahead log: its index is shared memory, which a
# page's in-memory files cannot persist, so the store keeps a rollback journal there (asking for
# WAL then leaves the journal as it is). The rest as Debian's options where they bear on the store.
emcc -O2 -c "$work/sqlite/sqlite3.c" -o "$work/sqlite/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_WAL \
  -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_JSON1 -DSQLITE_USE_URI=1 >&2
mkdir -p "$out/include" "$out/lib"
emar rcs "$out/lib/libsqlite3.a" "$work/sqlite/sqlite3.o"
cp "$work/sqlite/sqlite3.h" "$work/src/sqlite3-3.40.1/src/sqlite3ext.h" "$out/include/" 2>/dev/null ||
  cp "$work/sqlite/sqlite3.h" "$out/include/"

say "OpenSSL libcrypto: what the crypto kind uses (EVP's AES-256-CBC and Base64) and what the library itself needs"
cd "$work/src/openssl-3.0.20"
# No assembly, threads, sockets, engines or DSOs, and none of the algorithms and protocols the game
# never reaches: that halves the build. AES and the SHA digests stay (the library's self-checks
# and random generator use them).
emconfigure ./Configure linux-generic32 no-asm no-threads no-shared no-dso no-engine no-tests \
  no-ui-console no-sock no-afalgeng no-legacy no-deprecated no-autoload-config \
  no-aria no-bf no-blake2 no-camellia no-cast no-chacha no-cmac no-cms no-comp no-ct no-des no-dh \
  no-dsa no-ec no-ec2m no-idea no-md4 no-mdc2 no-ocb no-poly1305 no-rc2 no-rc4 no-rmd160 \
  no-scrypt no-seed no-siphash no-siv no-sm2 no-sm3 no-sm4 no-srp no-srtp no-ts no-whirlpool \
  no-cmp no-ocsp no-rfc3779 no-psk -static --prefix="$out" >&2
sed -i 's/^CROSS_COMPILE=.*/CROSS_COMPILE=/' Makefile
emmake make -j "$jobs" build_generated libcrypto.a >&2
cp libcrypto.a "$out/lib/"
cp -r include/openssl "$out/include/"

cd /
touch "$prefix/.complete"
rm -rf "$work"
say "built $prefix in $(( $(date +%s) - start )) s"
echo "$prefix"
