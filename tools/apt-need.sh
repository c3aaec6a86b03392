# Sourced by the test scripts.  apt_need PACKAGE:WHAT ... installs, from
# Debian's packages, each PACKAGE whose WHAT is missing: a command name, or
# an absolute path (a glob) of a file the package brings.
apt_need() {
  local missing=() item pkg what
  for item in "$@"; do
    pkg=${item%%:*}
    what=${item#*:}
    case $what in
      /*) compgen -G "$what" > /dev/null || missing+=("$pkg") ;;
      *) command -v "$what" > /dev/null || missing+=("$pkg") ;;
    esac
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
      "${missing[@]}" > /dev/null
}
