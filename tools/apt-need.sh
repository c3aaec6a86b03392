# Sourced by the test scripts.  apt_need PACKAGE:WHAT ... installs, from
# Debian's packages, each PACKAGE whose WHAT is missing: a command name, or
# an absolute path (a glob) of a file the package brings.  When it cannot
# (not root, no apt-get, or the install fails) it says on stderr what to
# install and returns non-zero.
apt_need() {
  local missing=() wanted=() item pkg what
  for item in "$@"; do
    pkg=${item%%:*}
    what=${item#*:}
    case $what in
      /*) compgen -G "$what" > /dev/null && continue ;;
      *) command -v "$what" > /dev/null && continue ;;
    esac
    missing+=("$pkg")
    wanted+=("  $pkg, for $what")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local why=""
  if ! command -v apt-get > /dev/null; then
    why="there is no apt-get here (not Debian or Ubuntu)"
  elif [ "$(id -u)" -ne 0 ]; then
    why="installing needs root"
  else
    echo "installing ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" > /dev/null && return 0
    why="apt-get could not install them"
  fi
  {
    echo "Missing, and not installed because $why:"
    printf '%s\n' "${wanted[@]}"
    echo "On Debian or Ubuntu, install them with:"
    echo "  sudo apt-get install ${missing[*]}"
    echo "Elsewhere, install what provides the commands or files named above."
  } >&2
  return 1
}
