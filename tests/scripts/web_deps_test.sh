#!/usr/bin/env bash
# The web libraries' script reads a machine's apt sources in both formats and adds the deb-src
# entries of the Debian archive only; it builds a pinned source version while the archive offers
# it, else the newest of the same upstream series. Run on fixture folders, never on /etc/apt.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
# shellcheck source=../../scripts/web_deps.sh
source "$here/../../scripts/web_deps.sh"
export TIDEFANG_APT_ROOT="$root/machine"
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# Each case: a fresh machine's files (path and text, in turns), then the files expected out.
machine() {
  rm -rf "$root/machine" "$root/out"
  mkdir -p "$root/machine/etc/apt/sources.list.d" "$root/out"
  printf 'PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"\nVERSION_CODENAME=bookworm\n' >"$root/machine/etc/os-release"
  while [ $# -gt 0 ]; do
    printf '%s' "$2" >"$root/machine/etc/apt/$1"
    shift 2
  done
}
expect() {  # case name, then file name and text in turns ("" for none of either)
  local name=$1 f
  shift
  deb_src_entries "$root/out"
  for f in tidefang-web-src.list tidefang-web-src.sources; do
    local want="" found=0
    local args=("$@") i
    for ((i = 0; i < ${#args[@]}; i += 2)); do
      [ "${args[i]}" = "$f" ] && want=${args[i + 1]} found=1
    done
    if [ $found -eq 1 ]; then
      [ -f "$root/out/$f" ] || { fail "$name: no $f"; continue; }
      diff -u <(printf '%s' "$want") "$root/out/$f" >&2 || fail "$name: $f differs"
    elif [ -f "$root/out/$f" ]; then
      fail "$name: wrote $f:"$'\n'"$(cat "$root/out/$f")"
    fi
  done
}

# What the installer and debootstrap write: the one-line format, a vendor's list beside it.
machine sources.list '# deb cdrom:[Debian GNU/Linux 12]/ bookworm main
deb http://deb.debian.org/debian bookworm main non-free-firmware
deb http://deb.debian.org/debian-security/ bookworm-security main # the security archive
deb-src http://deb.debian.org/debian bookworm-updates main
deb http://deb.debian.org/debian/ bookworm-updates main
#deb http://deb.debian.org/debian bookworm-backports main
' sources.list.d/mirror.list 'deb [ arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg ] http://ftp.de.debian.org/debian bookworm contrib main
' sources.list.d/vendor.list 'deb [signed-by=/usr/share/keyrings/vendor.gpg] https://apt.vendor.example/debian bookworm main
deb http://apt.other.example/ stable main
'
expect "one-line" tidefang-web-src.list 'deb-src http://deb.debian.org/debian bookworm main non-free-firmware
deb-src http://deb.debian.org/debian-security/ bookworm-security main
deb-src [ arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg ] http://ftp.de.debian.org/debian bookworm contrib main
'

# Debian 12's own deb822 file, a disabled stanza, one with sources already, a vendor's, and an
# earlier run's output (not read: the same file comes out).
debian='Types: deb
# http://snapshot.debian.org/archive/debian/20250520T000000Z
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
'
machine sources.list.d/debian.sources "$debian" sources.list.d/more.sources 'Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Enabled: no

Types: deb deb-src
URIs: http://ftp.fr.debian.org/debian/
Suites: bookworm
Components: main

Types: deb
URIs: https://deb.nodesource.example/node_20.x
Suites: nodistro
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBFdDN1ABEADaNd/I3j3tn40deQNgz7hB2NvT+syXe6k4ZmdiEcOfBvFrkS8B
 -----END PGP PUBLIC KEY BLOCK-----
' sources.list.d/tidefang-web-src.sources 'Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
'
expect "deb822" tidefang-web-src.sources "${debian//Types: deb$'\n'/Types: deb-src$'\n'}"

# Both formats at once, and a machine whose archive has its sources already.
machine sources.list 'deb http://deb.debian.org/debian bookworm main
' sources.list.d/debian.sources "$debian"
expect "both" tidefang-web-src.list 'deb-src http://deb.debian.org/debian bookworm main
' tidefang-web-src.sources "${debian//Types: deb$'\n'/Types: deb-src$'\n'}"
machine sources.list 'deb http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian/ bookworm main
'
expect "covered"

# Versions: apt-cache as the archive answers after a point release and a security update.
mkdir -p "$root/bin"
cat >"$root/bin/apt-cache" <<'EOF'
#!/bin/sh
[ "$1 $2" = "showsrc openssl" ] || exit 100
printf 'Package: openssl\nVersion: %s\nFormat: 3.0 (quilt)\n\n' 3.0.17-1~deb12u2 3.0.22-1~deb12u2 3.0.20-1~deb12u2 3.1.4-2
printf 'Package: openssl-extra\nVersion: 3.0.99-1\n\n'
EOF
chmod +x "$root/bin/apt-cache"
while read -r pinned want; do
  got=$(PATH="$root/bin:$PATH" source_version openssl "$pinned") || got=none
  [ "$got" = "$want" ] || fail "openssl pinned at $pinned: builds $got, not $want"
done <<'CASES'
3.0.20-1~deb12u2 3.0.20-1~deb12u2
3.0.19-1~deb12u2 3.0.22-1~deb12u2
1:3.0.19-1 3.0.22-1~deb12u2
1.1.1w-0+deb11u1 none
CASES
got=$(PATH="$root/bin:$PATH" source_version libsdl2 2.26.5+dfsg-1) && fail "a package the archive lacks gave $got"

exit $failed
