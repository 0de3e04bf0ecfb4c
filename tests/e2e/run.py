"""Runs every end-to-end case (test_*.py beside this file) against the real yingxia.exe.

Usage: run.py --build BUILD_WIN [-k substring]. Prints one line per case and ends with
"e2e: N passed, N failed". Needs the Wine environment that scripts/test.sh sets up.
"""
import argparse
import importlib.util
import os
import sys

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
    try:
        passed, failed = yx.run_cases(cases(args.only), harness, "e2e", args.build, harness.end_case,
                                       harness.begin_case)
    finally:
        harness.close()
    print(f"e2e: {passed} passed, {failed} failed", flush=True)
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
