# Sourced by scripts/test-services.sh: a headless KDE Plasma session on Wayland (kwin_wayland with its
# XWayland, its own session bus with kglobalaccel, which kwin_wayland serves itself, and an unlocked
# gnome-keyring), beside the X11 session. Writes $sandbox/kde.env (NAME=VALUE lines, the environment
# a program in that session gets) and exports ORVANTA_TEST_KDE_ENV with its path.
start_kde_session() {
  local kde=$sandbox/kde
  local run=$kde/run
  mkdir -p "$kde"
  mkdir -m 700 "$run"
  # The installed binary carries a file capability that fails in a container: a plain copy runs.
  cp /usr/bin/kwin_wayland "$kde/kwin_wayland"
  # XWayland puts its socket there; Xvfb made it already unless it runs elsewhere.
  [[ -d /tmp/.X11-unix ]] || { mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; }

  local bus="unix:path=$run/bus"
  dbus-daemon --session --nofork --address="$bus" >"$kde/dbus.log" 2>&1 &
  pids+=($!)
  wait_for 10 test -S "$run/bus" || return 1
  (printf '%s' test-keyring | DBUS_SESSION_BUS_ADDRESS=$bus XDG_RUNTIME_DIR=$run \
    gnome-keyring-daemon --foreground --unlock --components=secrets >"$kde/keyring.log" 2>&1) &
  pids+=($!)

  # kwin starts the command once XWayland is up, with DISPLAY and WAYLAND_DISPLAY set: it records them.
  (
    unset DISPLAY XAUTHORITY
    export DBUS_SESSION_BUS_ADDRESS=$bus XDG_RUNTIME_DIR=$run XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland
    export KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
    # Fake input (the tests' keys and pointer) and screenshots without a permission prompt.
    export KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1
    exec "$kde/kwin_wayland" --virtual --xwayland --no-lockscreen --socket wayland-kde --width 1280 --height 1024 \
      "sh -c 'env > $kde/started.env.part && mv $kde/started.env.part $kde/started.env'"
  ) >"$kde/kwin.log" 2>&1 &
  pids+=($!)
  wait_for 30 test -s "$kde/started.env" || { echo "kwin_wayland did not start, see below" >&2; cat "$kde/kwin.log" >&2; return 1; }
  has_kglobalaccel() {
    DBUS_SESSION_BUS_ADDRESS=$bus dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.kde.kglobalaccel | grep -q 'boolean true'
  }
  wait_for 20 has_kglobalaccel || return 1

  local display xauthority
  display=$(sed -n 's/^DISPLAY=//p' "$kde/started.env")
  xauthority=$(sed -n 's/^XAUTHORITY=//p' "$kde/started.env")
  {
    echo "WAYLAND_DISPLAY=wayland-kde"
    echo "DISPLAY=$display"
    echo "XAUTHORITY=$xauthority"
    echo "XDG_CURRENT_DESKTOP=KDE"
    echo "XDG_SESSION_TYPE=wayland"
    echo "KDE_FULL_SESSION=true"
    echo "KDE_SESSION_VERSION=5"
    echo "XDG_RUNTIME_DIR=$run"
    echo "DBUS_SESSION_BUS_ADDRESS=$bus"
    echo "PULSE_SERVER=$PULSE_SERVER"
  } >"$sandbox/kde.env"
  export ORVANTA_TEST_KDE_ENV=$sandbox/kde.env
}

if command -v kwin_wayland >/dev/null; then
  start_kde_session || echo "the KDE session did not start; its tests fail under CI and skip otherwise" >&2
else
  echo "kwin_wayland is not installed: no KDE session for the tests" >&2
fi
