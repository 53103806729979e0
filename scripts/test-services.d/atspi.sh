# Sourced by test-services.sh: the accessibility bus that screen readers read (AT-SPI), launched on
# the test session bus, and its registry, which lists the programs on it. A program under test
# joins it when QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 is set for it.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$sandbox/atspi-bus.log" 2>&1 &
pids+=($!)
a11y_bus_address() {
  dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null |
    sed -n 's/^ *\(unix:.*\)$/\1/p'
}
has_a11y_bus() { [[ -n "$(a11y_bus_address)" ]]; }
wait_for 10 has_a11y_bus
/usr/libexec/at-spi2-registryd >"$sandbox/atspi-registry.log" 2>&1 &
pids+=($!)
has_registry() {
  dbus-send --bus="$(a11y_bus_address)" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.atspi.Registry | grep -q 'boolean true'
}
wait_for 10 has_registry
