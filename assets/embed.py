#!/usr/bin/env python3
"""Writes one asset file as a C++ source holding its bytes.

    embed.py INPUT OUTPUT.cpp SYMBOL

The bytes become a const array in string-literal chunks (compilers read
these far faster than brace lists of numbers), so they land in read-only,
file-backed memory and a sound can play straight from them. The array ends
in one extra zero byte that is not counted in SYMBOL_size.
"""
import os
import sys

CHUNK = 96  # input bytes per line of the output


def escaped_table():
    table = []
    for b in range(256):
        c = chr(b)
        # Printable ASCII as itself, except what a literal would read
        # otherwise; the rest as three-digit octal, which never swallows
        # a digit that follows it.
        if 32 <= b < 127 and c not in '\\"?':
            table.append(c)
        else:
            table.append("\\%03o" % b)
    return table


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: embed.py INPUT OUTPUT.cpp SYMBOL")
    src, out, symbol = sys.argv[1:]
    with open(src, "rb") as f:
        data = f.read()
    table = escaped_table()
    lines = [
        "// Generated from %s by assets/embed.py.\n" % os.path.basename(src),
        "#include <cstddef>\n",
        "extern const std::size_t %s_size = %d;\n" % (symbol, len(data)),
        "alignas(16) extern const unsigned char %s[] =\n" % symbol,
    ]
    for i in range(0, len(data), CHUNK):
        lines.append('"' + "".join(map(table.__getitem__, data[i : i + CHUNK])) + '"\n')
    if not data:
        lines.append('""\n')
    lines.append(";\n")
    # Written beside and renamed, so a stopped build never leaves half a file.
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="ascii", newline="\n") as f:
        f.writelines(lines)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
