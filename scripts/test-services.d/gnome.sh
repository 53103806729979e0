# Sourced by scripts/test-services.sh: a headless GNOME Wayland session beside the X11 one.
# gnome-shell (mutter inside, XWayland at once) with gsd-media-keys, so GNOME's own keybindings and
# custom keybindings are live; a session bus of its own with an unlocked gnome-keyring and the
# dconf service, and a second bus standing in for the system bus. Its folders live under
# $sandbox/gnome. Writes $sandbox/gnome.env (NAME=VALUE lines: what a program in that session gets)
# and exports ORVANTA_TEST_GNOME_ENV. A session that does not come up leaves no env file; the
# tests that need it then fail in CI and skip elsewhere.

gnome_start() {
  local dir=$sandbox/gnome
  mkdir -p "$dir/home" "$dir/config" "$dir/data" "$dir/cache"
  mkdir -m 700 "$dir/run"
  local run=$dir/run

  # The system bus gnome-shell insists on: an empty one of its own, never the machine's.
  local system_bus="unix:path=$dir/system_bus"
  dbus-daemon --config-file=/usr/share/dbus-1/session.conf --nofork --address="$system_bus" \
    >"$dir/system-bus.log" 2>&1 &
  pids+=($!)
  local session_bus="unix:path=$run/bus"
  (
    export HOME=$dir/home XDG_CONFIG_HOME=$dir/config XDG_DATA_HOME=$dir/data XDG_CACHE_HOME=$dir/cache
    export XDG_RUNTIME_DIR=$run
    exec dbus-daemon --session --nofork --address="$session_bus"
  ) >"$dir/session-bus.log" 2>&1 &
  pids+=($!)
  wait_for 10 test -S "$run/bus" || return 1
  wait_for 10 test -S "$dir/system_bus" || return 1

  # Everything of the session runs with this environment.
  local env=(HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache"
    XDG_RUNTIME_DIR="$run" DBUS_SESSION_BUS_ADDRESS="$session_bus" DBUS_SYSTEM_BUS_ADDRESS="$system_bus"
    XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland XDG_SESSION_DESKTOP=gnome PULSE_SERVER="$PULSE_SERVER"
    GSETTINGS_BACKEND=dconf NO_AT_BRIDGE=1)

  (printf '%s' test-keyring | env -u DISPLAY "${env[@]}" gnome-keyring-daemon --foreground --unlock \
    --components=secrets >"$dir/keyring.log" 2>&1) &
  pids+=($!)

  env -u DISPLAY -u WAYLAND_DISPLAY "${env[@]}" gnome-shell --headless --wayland --wayland-display=wayland-gs \
    --virtual-monitor 1280x1024 >"$dir/gnome-shell.log" 2>&1 &
  pids+=($!)
  gnome_has_shell() {
    env "${env[@]}" dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.gnome.Shell | grep -q 'boolean true'
  }
  wait_for 60 gnome_has_shell || { echo "gnome-shell did not start (see $dir/gnome-shell.log)" >&2; return 1; }
  wait_for 20 test -S "$run/wayland-gs" || return 1

  # XWayland's display and its cookie, as mutter made them.
  local auth display
  gnome_xauth() { ls "$run"/.mutter-Xwaylandauth.* >/dev/null 2>&1; }
  wait_for 20 gnome_xauth || { echo "no XWayland under gnome-shell" >&2; return 1; }
  auth=$(ls "$run"/.mutter-Xwaylandauth.* | head -n1)
  display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$dir/gnome-shell.log" | head -n1)
  if [[ -z "$display" ]]; then
    display=":$(xauth -f "$auth" list | sed -n 's/.*unix:\([0-9]*\).*/\1/p' | head -n1)"
  fi
  env+=(WAYLAND_DISPLAY=wayland-gs DISPLAY="$display" XAUTHORITY="$auth")

  env "${env[@]}" /usr/libexec/gsd-media-keys >"$dir/gsd-media-keys.log" 2>&1 &
  pids+=($!)
  gnome_has_media_keys() {
    env "${env[@]}" dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.gnome.SettingsDaemon.MediaKeys | grep -q 'boolean true'
  }
  wait_for 30 gnome_has_media_keys || { echo "gsd-media-keys did not start" >&2; return 1; }

  # No hot corner (the input tool pushes the pointer into the top-left one), then out of the
  # overview the shell starts in.
  env "${env[@]}" gsettings set org.gnome.desktop.interface enable-hot-corners false
  gnome_shell_property() {
    env "${env[@]}" gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell \
      -m org.freedesktop.DBus.Properties."$1" org.gnome.Shell OverviewActive "${@:2}"
  }
  gnome_overview_shown() { gnome_shell_property Get | grep -q true; }
  gnome_overview_hidden() { ! gnome_overview_shown; }
  wait_for 10 gnome_overview_shown || true
  gnome_shell_property Set '<false>' >/dev/null
  wait_for 10 gnome_overview_hidden || { echo "gnome-shell stays in the overview" >&2; return 1; }

  env "${env[@]}" /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/gnome-keyboard.py" >"$dir/keyboard.log" 2>&1 &
  pids+=($!)
  wait_for 10 grep -q ready "$dir/keyboard.log" || { echo "no keyboard in the GNOME session" >&2; return 1; }

  local file=$sandbox/gnome.env
  printf '%s\n' "${env[@]}" >"$file.tmp"
  mv "$file.tmp" "$file"
  export ORVANTA_TEST_GNOME_ENV=$file
}

if command -v gnome-shell >/dev/null && [[ -x /usr/libexec/gsd-media-keys ]]; then
  gnome_start || echo "the GNOME session did not start; its tests will not run" >&2
else
  echo "gnome-shell or gsd-media-keys is not installed; the GNOME tests will not run" >&2
fi
