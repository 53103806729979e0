#!/usr/bin/python3
"""Reads a program's accessibility tree from the AT-SPI bus as a screen reader does.

  atspi_reader.py check              exits 0 when the bus and its registry answer
  atspi_reader.py tree PID           prints the tree of that process's application as JSON
  atspi_reader.py press PID NAME     runs the press action of the showing object of that name
  atspi_reader.py set PID NAME VALUE sets the value of the showing object of that name
"""

import json
import sys
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# The interface getters are marked deprecated in favour of ones older libatspi lacks.
warnings.filterwarnings("ignore", category=DeprecationWarning)


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    raise SystemExit(f"no application of process {pid} on the bus")


def states(node):
    state_set = node.get_state_set()
    return sorted(Atspi.StateType(s).value_nick for s in state_set.get_states())


def describe(node):
    x = node.get_extents(Atspi.CoordType.SCREEN)
    entry = {
        "name": node.get_name() or "",
        "role": node.get_role_name(),
        "description": node.get_description() or "",
        "states": states(node),
        "extents": [x.x, x.y, x.width, x.height],
        "actions": [],
        "children": [],
    }
    action = node.get_action_iface()
    if action is not None:
        entry["actions"] = [action.get_action_name(i) for i in range(action.get_n_actions())]
    value = node.get_value_iface()
    if value is not None:
        entry["value"] = {
            "current": value.get_current_value(),
            "minimum": value.get_minimum_value(),
            "maximum": value.get_maximum_value(),
        }
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            entry["children"].append(describe(child))
    return entry


def find_showing(node, name):
    if node.get_name() == name and node.get_state_set().contains(Atspi.StateType.SHOWING):
        return node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        found = find_showing(child, name) if child is not None else None
        if found is not None:
            return found
    return None


def target(pid, name):
    node = find_showing(application(pid), name)
    if node is None:
        raise SystemExit(f"nothing showing is named {name!r}")
    return node


def main(argv):
    command = argv[1] if len(argv) > 1 else ""
    if command == "check":
        Atspi.get_desktop(0).get_child_count()
        print("ok")
    elif command == "tree" and len(argv) == 3:
        print(json.dumps(describe(application(int(argv[2])))))
    elif command == "press" and len(argv) == 4:
        action = target(int(argv[2]), argv[3]).get_action_iface()
        names = [action.get_action_name(i).lower() for i in range(action.get_n_actions())] if action else []
        if "press" not in names:
            raise SystemExit(f"{argv[3]!r} has no press action (actions: {names})")
        action.do_action(names.index("press"))
        print("pressed")
    elif command == "set" and len(argv) == 5:
        value = target(int(argv[2]), argv[3]).get_value_iface()
        if value is None:
            raise SystemExit(f"{argv[3]!r} has no value")
        value.set_current_value(float(argv[4]))
        print("set")
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
