# Sourced by scripts/test and scripts/bench: starts private test services and exports their
# addresses: HOME and the XDG folders in a scratch sandbox, Xvfb with openbox and a tray host
# (trayer), a D-Bus session with an unlocked gnome-keyring, and PulseAudio with a null sink "test".
# Everything is stopped and removed when the sourcing script exits.
sandbox=$(mktemp -d /tmp/orvanta-test.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$sandbox"
}
trap cleanup EXIT

export HOME=$sandbox/home XDG_RUNTIME_DIR=$sandbox/run XDG_CONFIG_HOME=$sandbox/config
export XDG_DATA_HOME=$sandbox/data XDG_CACHE_HOME=$sandbox/cache
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY SESSION_MANAGER

wait_for() { # seconds, command...
  local n=$(($1 * 20)); shift
  until "$@" >/dev/null 2>&1; do
    ((n--)) || { echo "timed out waiting for: $*" >&2; return 1; }
    sleep 0.05
  done
}

# X server
exec 3>"$sandbox/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$sandbox/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
wait_for 10 test -s "$sandbox/display"
export DISPLAY=":$(head -n1 "$sandbox/display")"

# A window manager and a tray host, for the tests that run the whole program with its tray icon.
openbox --sm-disable >"$sandbox/openbox.log" 2>&1 &
pids+=($!)
has_window_manager() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for 10 has_window_manager
trayer --edge bottom --align right --widthtype request --height 24 >"$sandbox/trayer.log" 2>&1 &
pids+=($!)
has_tray() { xdotool search --class trayer; }
wait_for 10 has_tray

# Session bus and secret service
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" >"$sandbox/dbus.log" 2>&1 &
pids+=($!)
wait_for 10 test -S "$XDG_RUNTIME_DIR/bus"
(printf '%s' test-keyring | gnome-keyring-daemon --foreground --unlock --components=secrets \
  >"$sandbox/keyring.log" 2>&1) &
pids+=($!)
has_secrets() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q 'boolean true'
}
wait_for 10 has_secrets

# Sound server with a null sink
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --log-target=stderr \
  --load="module-null-sink sink_name=test" --load=module-native-protocol-unix >"$sandbox/pulse.log" 2>&1 &
pids+=($!)
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
wait_for 10 pactl info
pactl set-default-sink test

export ORVANTA_SECRET_SERVICE=test.orvanta.Orvanta

# Further sessions (each desktop's own), one file each, sourced in name order with the above running.
for extra in "$(dirname "${BASH_SOURCE[0]}")"/test-services.d/*.sh; do
  [[ -e "$extra" ]] || continue
  # shellcheck disable=SC1090
  source "$extra"
done
