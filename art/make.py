#!/usr/bin/python3
"""Runs every generator and records their outputs in the manifests.
usage: make.py WORK_DIR SKINGEOM"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "lib"))
import gen_dialogs  # noqa: E402
import gen_face  # noqa: E402
import gen_manifests  # noqa: E402
import gen_skin  # noqa: E402
import gen_sounds  # noqa: E402
from common import RESOURCES  # noqa: E402


def step(name, fn, *args):
    start = time.time()
    result = fn(*args)
    print("%-8s %5.1f s" % (name, time.time() - start), flush=True)
    return result


def main():
    work, skingeom = sys.argv[1:3]
    stale = set(gen_manifests.previous_files())
    entries = step("face", gen_face.main) + step("dialogs", gen_dialogs.main) + step("sounds", gen_sounds.main)
    step("skin", gen_skin.main, work, os.path.abspath(skingeom))
    for path in stale - {e[2] for e in entries}:
        full = os.path.join(RESOURCES, path)
        if os.path.exists(full):
            os.remove(full)
    gen_manifests.update_program_manifest(entries)
    gen_manifests.write_skin_manifest()


if __name__ == "__main__":
    main()
