"""The program's language table (text/UiText.cpp) as Python reads it: what the scripts that
draw the pictures, build the installer's texts and check the sources take their words from.

rows(root) -> [(name, chinese, english)] in the table's order. A row is
    {TextId::Name, u"...", u"..."},
with each column one or more adjacent u"" literals (C++ joins them).
"""
import os
import re

TABLE = os.path.join("text", "UiText.cpp")
LITERAL = r'u"(?:[^"\\]|\\.)*"'
ROW = re.compile(r"\{TextId::(\w+),\s*((?:" + LITERAL + r"\s*)+),\s*((?:" + LITERAL + r"\s*)+)\}")
ESCAPES = {"\\\\": "\\", '\\"': '"', "\\n": "\n", "\\t": "\t", "\\'": "'"}


def literal_text(column):
    """The text of adjacent u"" literals, their escapes undone."""
    text = ""
    for literal in re.findall(LITERAL, column):
        body = literal[2:-1]
        text += re.sub(r"\\.", lambda m: ESCAPES[m.group(0)], body)
    return text


def rows(root):
    with open(os.path.join(root, TABLE), encoding="utf-8") as f:
        source = f.read()
    return [(name, literal_text(chinese), literal_text(english)) for name, chinese, english in ROW.findall(source)]


def table(root):
    """{name: (chinese, english)}"""
    return {name: (chinese, english) for name, chinese, english in rows(root)}
