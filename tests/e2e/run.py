"""Runs every end-to-end case (test_*.py beside this file) against the real yingxia.exe.

Usage: run.py --build BUILD_WIN [-k substring]. Prints one line per case and ends with
"e2e: N passed, N failed". Needs the Wine environment that scripts/test.sh sets up.
"""
import argparse
import importlib.util
import os
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import yx  # noqa: E402


def cases(only):
    here = os.path.dirname(os.path.abspath(__file__))
    for name in sorted(os.listdir(here)):
        if not (name.startswith("test_") and name.endswith(".py")):
            continue
        spec = importlib.util.spec_from_file_location(name[:-3], os.path.join(here, name))
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        for attr in sorted(dir(module)):
            if attr.startswith("test_") and callable(getattr(module, attr)):
                full = f"{name[:-3]}.{attr}"
                if not only or only in full:
                    yield full, getattr(module, attr)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("-k", dest="only", default="")
    args = parser.parse_args()

    harness = yx.Harness(os.path.abspath(args.build))
    passed = failed = 0
    try:
        for name, case in cases(args.only):
            start = time.monotonic()
            try:
                case(harness)
                passed += 1
                print(f"PASS {name} ({time.monotonic() - start:.1f} s)", flush=True)
            except Exception:
                failed += 1
                print(f"FAIL {name} ({time.monotonic() - start:.1f} s)", flush=True)
                traceback.print_exc(file=sys.stdout)
                shot = os.path.join(args.build, f"e2e-fail-{name}.png")
                harness.screenshot(shot)
                print(f"     screenshot: {shot}", flush=True)
            finally:
                harness.end_case()
    finally:
        harness.close()
    print(f"e2e: {passed} passed, {failed} failed", flush=True)
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
