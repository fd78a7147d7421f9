#!/usr/bin/env bash
# Builds the web build's libraries with emscripten, from Debian's own source packages of the
# versions the desktop build links, into a cache outside the clone:
#   ${TIDEFANG_WEB_CACHE:-${XDG_CACHE_HOME:-~/.cache}/tidefang-web}/<key>/{include,lib}
# The key names the full Debian version of emscripten and of every source package built, and a
# digest of this script, so a changed recipe or version builds anew and an unchanged one returns at
# once. Beside it, emcache-<emscripten's Debian version> is a writable copy of emscripten's frozen
# system-library cache (EM_CACHE), which the game's build uses too.
#
# Prints the prefix on the last line of standard output; everything else goes to standard error.
# As root (or with sudo) it installs what it needs (emscripten, node-acorn, tcl, dpkg-dev) and the
# deb-src entries for the Debian archive the machine's apt sources already use, in either format.
# TIDEFANG_WEB_JOBS sets the build's parallel jobs (default: every core).
set -euo pipefail
jobs=${TIDEFANG_WEB_JOBS:-$(nproc)}
say() { echo "web-deps: $*" >&2; }

# Source packages, pinned: name=version, then the sha256 of every file apt fetches for it. A pinned
# version the archive no longer offers (point releases and security updates replace them) gives way
# to the archive's newest of the same upstream series (source_version).
# OpenSSL: the desktop links libssl-dev 3.0.19-1~deb12u2, which the archive no longer offers;
# 3.0.20-1~deb12u2 is of the same 3.0 series and API.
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

# The apt configuration read, under TIDEFANG_APT_ROOT when set (the tests give a fixture folder).
apt_etc() { echo "${TIDEFANG_APT_ROOT:-}/etc/apt"; }

# The deb-src entries the machine's Debian archive lacks, written into folder $1 in the format of
# the entry they copy: tidefang-web-src.list for one-line entries (/etc/apt/sources.list and
# sources.list.d/*.list), tidefang-web-src.sources for deb822 stanzas (*.sources). An entry counts
# as the archive's when it is enabled, names the release (VERSION_CODENAME of os-release, also its
# -updates and -security), has the main component and is signed by Debian's keyring or by nothing
# named (the classic lines): third-party repositories often publish no sources. Entries that a
# deb-src entry already covers (same URI and suite) are left out; the script's own files are not
# read, so a second run writes the same files.
deb_src_entries() {
  local out=$1 etc codename
  etc=$(apt_etc)
  codename=$(sed -n 's/^VERSION_CODENAME=//p' "${TIDEFANG_APT_ROOT:-}/etc/os-release" 2>/dev/null | tr -d '"' | head -n 1)
  local files=()
  [ -f "$etc/sources.list" ] && files+=("$etc/sources.list")
  local f
  for f in "$etc"/sources.list.d/*.list "$etc"/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    case ${f##*/} in tidefang-web-src.*) continue ;; esac
    files+=("$f")
  done
  rm -f "$out/tidefang-web-src.list" "$out/tidefang-web-src.sources"
  [ ${#files[@]} -gt 0 ] || return 0
  awk -v codename="$codename" -v out="$out" '
    function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
    function bare(uri) { sub(/\/+$/, "", uri); return uri }
    function has(list, word,   n, i, w) {
      n = split(list, w, /[ \t]+/)
      for (i = 1; i <= n; i++) if (w[i] == word) return 1
      return 0
    }
    function ours(suites, comps, signed,   n, i, s, named) {
      if (!has(comps, "main")) return 0
      if (signed != "" && signed !~ /debian-archive/) return 0
      n = split(suites, s, /[ \t]+/)
      for (i = 1; i <= n; i++)
        if (s[i] != "" && (codename == "" || s[i] == codename || s[i] == codename "-updates" || s[i] == codename "-security")) named = 1
      return named
    }
    # Every URI and suite pair of an entry: "uri suite" joined by newlines.
    function pairs(uris, suites,   nu, ns, i, j, u, s, all) {
      nu = split(uris, u, /[ \t]+/); ns = split(suites, s, /[ \t]+/); all = ""
      for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++) if (u[i] != "" && s[j] != "") all = all bare(u[i]) " " s[j] "\n"
      return all
    }
    function covered(all,   n, i, p) {
      n = split(all, p, "\n")
      for (i = 1; i <= n; i++) if (p[i] != "" && !(p[i] in src)) return 0
      return 1
    }
    # One-line entries: "deb [options] uri suite components...".
    function oneline(line,   type, rest, opts, end, f, n, i, comps, signed, o, no) {
      sub(/#.*/, "", line)
      line = trim(line)
      if (line !~ /^deb(-src)?[ \t]/) return
      type = line; sub(/[ \t].*/, "", type)
      rest = trim(substr(line, length(type) + 1))
      opts = ""
      if (rest ~ /^\[/) { end = index(rest, "]"); if (!end) return; opts = substr(rest, 2, end - 2); rest = trim(substr(rest, end + 1)) }
      n = split(rest, f, /[ \t]+/)
      if (n < 2) return
      comps = ""
      for (i = 3; i <= n; i++) comps = comps " " f[i]
      signed = ""
      no = split(opts, o, /[ \t]+/)
      for (i = 1; i <= no; i++) if (o[i] ~ /^signed-by=/) signed = substr(o[i], 11)
      if (pass == 1) { if (type == "deb-src") src[bare(f[1]) " " f[2]] = 1; return }
      if (type == "deb" && ours(f[2], comps, signed) && !covered(pairs(f[1], f[2]))) {
        print "deb-src" substr(line, 4) > (out "/tidefang-web-src.list")
        src[bare(f[1]) " " f[2]] = 1
      }
    }
    # deb822 stanzas, gathered until a blank line or the end of the file.
    function stanza(   all, i, n, p, k, enabled) {
      if (nlines == 0) return
      enabled = tolower(field["enabled"]) != "no"
      all = pairs(field["uris"], field["suites"])
      if (spass == 1 && enabled && has(field["types"], "deb-src")) {
        n = split(all, p, "\n"); for (i = 1; i <= n; i++) if (p[i] != "") src[p[i]] = 1
      }
      if (spass == 2 && enabled && has(field["types"], "deb") && ours(field["suites"], field["components"], field["signed-by"]) &&
          !covered(all)) {
        if (wrote) print "" > (out "/tidefang-web-src.sources")
        for (i = 1; i <= nlines; i++) {
          if (tolower(lines[i]) ~ /^types:/) print "Types: deb-src" > (out "/tidefang-web-src.sources")
          else print lines[i] > (out "/tidefang-web-src.sources")
        }
        wrote = 1
        n = split(all, p, "\n"); for (i = 1; i <= n; i++) if (p[i] != "") src[p[i]] = 1
      }
      nlines = 0; key = ""
      for (k in field) delete field[k]
    }
    FNR == 1 { stanza(); deb822 = FILENAME ~ /\.sources$/ }
    !deb822 { oneline($0); next }
    /^[ \t]*$/ { stanza(); next }
    { if (nlines == 0) spass = pass; lines[++nlines] = $0 }  # the pass it belongs to, flushed in the next file
    /^#/ { next }
    /^[ \t]/ { if (key != "") field[key] = field[key] " " trim($0); next }
    { key = tolower(substr($0, 1, index($0, ":") - 1)); field[key] = trim(substr($0, index($0, ":") + 1)) }
    END { stanza() }
  ' pass=1 "${files[@]}" pass=2 "${files[@]}"
}

# "3.0.20" of "3.0.20-1~deb12u2" (no epoch, no Debian revision), and its series "3.0".
upstream_version() { local v=${1#*:}; echo "${v%-*}"; }
upstream_series() { upstream_version "$1" | sed -E 's/^([0-9]+\.[0-9]+).*/\1/'; }

# The version of source package $1 to build: the pinned $2 while the archive offers it, else the
# archive's newest of the same upstream series; fails when it has none.
source_version() {
  local name=$1 pinned=$2 v best="" series
  local offered
  offered=$(apt-cache showsrc "$name" 2>/dev/null | awk -v name="$name" '/^Package: /{ p = $2 == name } p && /^Version: /{ print $2 }')
  if grep -qxF -- "$pinned" <<<"$offered"; then echo "$pinned"; return 0; fi
  series=$(upstream_series "$pinned")
  while read -r v; do
    [ -n "$v" ] && [ "$(upstream_series "$v")" = "$series" ] || continue
    if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best=$v; fi
  done <<<"$offered"
  [ -n "$best" ] && echo "$best"
}

# Sourced (tests/scripts/web_deps_test.sh), the script only defines the functions above.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

# Tools: emscripten itself, acorn for its JS optimizer, tcl for SQLite's amalgamation, dpkg-source.
need=()
for p in emscripten node-acorn tcl8.6 dpkg-dev python3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
    say "missing ${need[*]}: install them as root (apt-get install ${need[*]}), then run this again"
    exit 1
  fi
  say "installing ${need[*]}"
  as_root apt-get update -q >&2
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -q --no-install-recommends "${need[@]}" >&2
fi

# The deb-src entries apt-cache showsrc and apt-get source need, beside the machine's own.
add_deb_src() {
  local new changed=0 f
  new=$(mktemp -d)
  deb_src_entries "$new"
  for f in tidefang-web-src.list tidefang-web-src.sources; do
    if [ -f "$new/$f" ]; then
      cmp -s "$new/$f" "/etc/apt/sources.list.d/$f" && continue
      say "adding deb-src entries for the archive the machine uses: /etc/apt/sources.list.d/$f"
      as_root install -m 644 "$new/$f" "/etc/apt/sources.list.d/$f" || { rm -rf "$new"; return 1; }
      changed=1
    fi
  done
  rm -rf "$new"
  [ $changed -eq 0 ] || as_root apt-get update -q >&2
}

# The versions to build, the pinned ones while the archive offers them.
declare -A version
resolve_versions() {
  local entry name
  for entry in "${sources[@]}"; do
    name=${entry%%=*}
    version[$name]=$(source_version "$name" "${entry#*=}") || {
      say "the archive offers no $name of the $(upstream_series "${entry#*=}") series (apt-cache showsrc $name)"
      exit 1
    }
  done
}

add_deb_src
resolve_versions
em_version=$(dpkg-query -W -f='${Version}' emscripten)
recipe=$(sha256sum "$0" | cut -c1-10)
make_key() {
  local entry name
  key="em${em_version}"
  for entry in "${sources[@]}"; do
    name=${entry%%=*}
    key+="-${name}_${version[$name]}"
  done
  key=$(echo "$key-$recipe" | tr ':' '_')
}
make_key
cache_root=${TIDEFANG_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tidefang-web}
prefix="$cache_root/$key"
emcache="$cache_root/emcache-$(echo "$em_version" | tr ':' '_')"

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

# One line for each package built at another version than its pin.
say_fallbacks() {
  local entry name
  for entry in "${sources[@]}"; do
    name=${entry%%=*}
    [ "${version[$name]}" = "${entry#*=}" ] ||
      say "$name ${entry#*=} is no longer in the archive: building ${version[$name]} (the same $(upstream_series "${entry#*=}") series), checked against the archive's signed index instead of the pinned sha256"
  done
}
return_if_cached() {
  [ -f "$prefix/.complete" ] || return 0
  say_fallbacks
  say "cached: $prefix"
  echo "$prefix"
  exit 0
}
return_if_cached

# Before a build, the archive's index as it is today: a version it has dropped since cannot be
# fetched.
if as_root apt-get update -q >&2; then
  resolve_versions
  make_key
  prefix="$cache_root/$key"
  return_if_cached
else
  say "could not refresh the package index; building from the one the machine has"
fi
say_fallbacks

start=$(date +%s)
work="$cache_root/work-$key"
# Installed in place; only .complete, written last, makes it count.
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$prefix"
out="$prefix"
echo "${emcache##*/}" >"$prefix/.emcache"  # which copy of emscripten's cache goes with it

# The sources. apt checks every file against the archive's signed index; the pinned checksums
# add a check of their own where the pinned version is the one built.
cd "$work/src"
fetch=() pinned_files=""
for entry in "${sources[@]}"; do
  name=${entry%%=*}
  fetch+=("$name=${version[$name]}")
  [ "${version[$name]}" != "${entry#*=}" ] ||
    pinned_files+=$(echo "$checksums" | awk -v p="${name}_" 'index($2, p) == 1')$'\n'
done
apt-get source --download-only "${fetch[@]}" >&2
if [ -n "$(echo "$pinned_files" | sed '/^$/d')" ]; then
  echo "$pinned_files" | sed '/^$/d' | sha256sum --quiet -c - >&2 || { say "a source file does not match its pinned checksum"; exit 1; }
fi
for dsc in *.dsc; do
  dpkg-source --no-check -x "$dsc" >&2
done
# The folder dpkg-source made for a package: <name>-<upstream version>.
src_dir() { echo "$work/src/$1-$(upstream_version "${version[$1]}")"; }
em_cmake() {  # source dir, build dir, extra arguments
  local src=$1 build=$2
  shift 2
  emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out" \
    -DBUILD_SHARED_LIBS=OFF "$@" >&2
  cmake --build "$build" -j "$jobs" >&2
  cmake --install "$build" >&2
}

say "SDL2"
em_cmake "$(src_dir libsdl2)" "$work/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF

say "Bullet (single precision, as Debian's default libraries)"
em_cmake "$(src_dir bullet)" "$work/bullet" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF

say "Recast/Detour"
em_cmake "$(src_dir recastnavigation)" "$work/recast" -DRECASTNAVIGATION_DEMO=OFF \
  -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF

say "SQLite (the amalgamation is generated by the host's tools, then compiled by emcc)"
mkdir -p "$work/sqlite"
(cd "$work/sqlite" && "$(src_dir sqlite3)/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c sqlite3.h >&2)
# One thread, no extensions to load, and no write-ahead log: its index is shared memory, which a
# page's in-memory files cannot persist, so the store keeps a rollback journal there (asking for
# WAL then leaves the journal as it is). The rest as Debian's options where they bear on the store.
emcc -O2 -c "$work/sqlite/sqlite3.c" -o "$work/sqlite/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_WAL \
  -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_JSON1 -DSQLITE_USE_URI=1 >&2
mkdir -p "$out/include" "$out/lib"
emar rcs "$out/lib/libsqlite3.a" "$work/sqlite/sqlite3.o"
cp "$work/sqlite/sqlite3.h" "$(src_dir sqlite3)/src/sqlite3ext.h" "$out/include/" 2>/dev/null ||
  cp "$work/sqlite/sqlite3.h" "$out/include/"

say "OpenSSL libcrypto: what the crypto kind uses (EVP's AES-256-CBC and Base64) and what the library itself needs"
cd "$(src_dir openssl)"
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
