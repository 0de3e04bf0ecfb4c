"""Counts the test cases in a GoogleTest XML or ctest JUnit report.

Usage: count-results.py REPORT.xml. Prints "PASSED FAILED". A case passes only when it ran and
has no failure or error; a skipped or not-run case counts as failed, since it proved nothing. A
report that is missing, unreadable or holds no case counts as one failure.
"""
import sys
import xml.etree.ElementTree as ElementTree


def count(path):
    try:
        cases = list(ElementTree.parse(path).getroot().iter("testcase"))
    except (OSError, ElementTree.ParseError):
        return 0, 1
    if not cases:
        return 0, 1
    failed = 0
    for case in cases:
        bad_child = any(child.tag in ("failure", "error", "skipped") for child in case)
        ran = case.get("status", "run") == "run" and case.get("result", "completed") == "completed"
        failed += bad_child or not ran
    return len(cases) - failed, failed


if __name__ == "__main__":
    print(*count(sys.argv[1]))
