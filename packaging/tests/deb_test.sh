#!/usr/bin/env bash
# The Debian package, built by CPack from the build folder and read back with dpkg-deb and lintian.
#   deb_test.sh build    BUILD SCRATCH      builds yinbiao_*.deb into SCRATCH
#   deb_test.sh contents SCRATCH PREFIX     control data, no maintainer scripts, the files of the
#                                           installation in PREFIX and no others
#   deb_test.sh lintian  SCRATCH            lintian finds no error
set -euo pipefail

package() {
  local found=("$1"/yinbiao_*.deb)
  [ -f "${found[0]}" ] || { echo "no package in $1"; exit 1; }
  echo "${found[0]}"
}

fail() {
  echo "$*"
  status=1
}

case $1 in
build)
  rm -rf "$3"
  mkdir -p "$3"
  cd "$3"
  cpack -G DEB --config "$2/CPackConfig.cmake" -B "$3" >cpack.log || { cat cpack.log; exit 1; }
  package "$3"
  ;;
contents)
  deb=$(package "$2")
  status=0
  dpkg-deb --info "$deb"
  [ "$(dpkg-deb --field "$deb" Package)" = yinbiao ] || fail "wrong package name"
  [ "$(dpkg-deb --field "$deb" Section)" = education ] || fail "not in section education"
  [ "$(dpkg-deb --field "$deb" Maintainer)" = "yinbiao developers <yinbiao@example.org>" ] || fail "wrong maintainer"
  depends=$(dpkg-deb --field "$deb" Depends)
  # Computed from the program's libraries, with the platform plugin named by hand.
  for needed in libc6 libqt6widgets6 libqt6multimedia6 libsndfile1 qt6-qpa-plugins; do
    grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
  done
  control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
  [ "$control" = "control md5sums " ] || fail "control members other than control and md5sums: $control"

  listing=$(dpkg-deb --contents "$deb")
  echo "$listing"
  grep -q ' \./usr/bin/yinbiao -> \.\./lib/yinbiao/yinbiao$' <<<"$listing" || fail "no relative link usr/bin/yinbiao"
  awk '{ print $2 }' <<<"$listing" | grep -qv '^root/root$' && fail "files not owned by root"
  # The package holds what an installation puts in place, under /usr, and nothing else.
  packaged=$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | sed 's|^\./usr/||' | sort)
  installed=$(cd "$3" && find . ! -type d | sed 's|^\./||' | sort)
  [ "$packaged" = "$installed" ] || fail "package and installation differ:
$(diff <(echo "$installed") <(echo "$packaged") || true)"
  exit $status
  ;;
lintian)
  lintian --fail-on error --display-level '>=warning' "$(package "$2")"
  ;;
*)
  echo "unknown step $1"
  exit 2
  ;;
esac
