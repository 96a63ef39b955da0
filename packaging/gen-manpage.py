#!/usr/bin/python3
"""Writes a gzipped manual page from a program's own help text, so the page never drifts from it.

usage: gen-manpage.py PROGRAM HELP-ARGUMENT NAME SECTION SUMMARY DATE OUTPUT.gz
The help's first line ("uso: ...") becomes the synopsis; the rest is the description, as printed.
"""
import gzip
import subprocess
import sys


def escape(line: str) -> str:
    line = line.replace("\\", "\\e")
    # A line starting with a dot or a quote would be read as a request.
    return "\\&" + line if line.startswith((".", "'")) else line


def main() -> None:
    program, help_arg, name, section, summary, date, output = sys.argv[1:8]
    text = subprocess.run([program, help_arg], check=True, capture_output=True, text=True).stdout
    lines = text.rstrip("\n").split("\n")
    synopsis = lines[0].removeprefix("uso: ")
    page = [
        f'.TH {name.upper()} {section} "{date}" "{name}" "PravexNFe"',
        ".SH NOME",
        f"{name} \\- {summary}",
        ".SH SINOPSE",
        ".nf",
        escape(synopsis),
        ".fi",
        ".SH DESCRIÇÃO",
        ".nf",
        *[escape(line) for line in lines[1:]],
        ".fi",
        ".SH VEJA TAMBÉM",
        "/usr/share/doc/pravexnfe/README.md",
    ]
    # mtime 0: the same help gives the same bytes.
    with open(output, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw, mtime=0, compresslevel=9) as gz:
        gz.write(("\n".join(page) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
