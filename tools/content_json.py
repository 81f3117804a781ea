"""What every content generator in tools/ shares: where the assets live and how their JSON is
written (short lists and objects kept on one line, so a diff of generated content stays readable).
Standard library only."""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "assets")
RES = os.path.join(ASSETS, "Resources")


def dump(obj, depth=0, lead=0, width=110):
    """JSON with short lists and objects kept on one line; `lead` is the text before it on its line."""
    flat = json.dumps(obj, ensure_ascii=False)
    if len(flat) + lead + 2 * depth <= width or not isinstance(obj, (dict, list)) or not obj:
        return flat
    pad, end = "  " * (depth + 1), "  " * depth
    if isinstance(obj, dict):
        items = []
        for k, v in obj.items():
            key = json.dumps(k) + ": "
            items.append(pad + key + dump(v, depth + 1, len(key), width))
        return "{\n" + ",\n".join(items) + "\n" + end + "}"
    return "[\n" + ",\n".join(pad + dump(v, depth + 1, 0, width) for v in obj) + "\n" + end + "]"


def generator_name():
    """The running generator's path in the repository ("tools/gen_salon_ui.py"), as the line every
    generated asset carries says."""
    return os.path.relpath(os.path.abspath(sys.argv[0]), os.path.join(HERE, "..")).replace(os.sep, "/")


def stamped(obj):
    """`obj` with a first member naming the generator that writes it (the engine's loaders skip it):
    a hand edit is overwritten by the next run."""
    if not isinstance(obj, dict):
        return obj
    return {"generator": generator_name() + " (edit the generator, not this file)", **obj}


def write(path, obj):
    """Writes `obj` to the file `path`, making its folder; a JSON object carries its generator's name."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dump(stamped(obj)) + "\n")


def res(rel, obj):
    """Writes a resource-store asset: `rel` is its path below assets/Resources, without ".json"."""
    write(os.path.join(RES, rel + ".json"), obj)
