"""What the Windows zip must hold, and that it is made the same every time:

check_zip.py --zip ZIP --program EXE --objdump OBJDUMP --version 1.0
             --licences DIR --usage CommandLine.cpp --source DIR
             -- MAKE_ZIP_COMMAND...

- exactly Vindle4/vindle4.exe, Vindle4/README.txt and one
  Vindle4/LICENSES/NAME.txt for each of the fonts' licences, in sorted
  order, no folder entries: unpacked, the game is one folder;
- every entry dated from the commit (SOURCE_DATE_EPOCH where it is set,
  else the source's last commit), without extra fields (zip -X);
- README.txt and the licences with Windows' line ends throughout, the
  licences' words as the source has them, README.txt naming the version
  and exactly the options the program's usage names, where --desktop
  keeps the table beside its promise that deleting the folder removes the
  game, and how a window is had;
- the program the build's, without its symbol table, and still all that
  check_exe.py asks of it (the icon at every size among it);
- the command after -- (the build's own zip step) makes the very same
  bytes again.

Prints each fault and exits 1, or says what it checked and exits 0.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_exe  # noqa: E402

FOLDER = "Vindle4/"
# The earliest time a zip entry can carry.
DOS_EPOCH = 315532800


def commit_time(source):
    """The time every entry carries: SOURCE_DATE_EPOCH, or the last
    commit's, in a zip's terms (even seconds, not before 1980)."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch:
        epoch = subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"],
                               capture_output=True, text=True, check=True).stdout.strip()
    epoch = max(int(epoch), DOS_EPOCH)
    return time.gmtime(epoch - epoch % 2)[:6]


def usage_options(source):
    """The options the program's usage text lists, from its source."""
    with open(source, encoding="utf-8") as f:
        text = f.read()
    return set(re.findall(r'^\s*"  (--[a-z][a-z-]*)', text, re.M))


def crlf_faults(name, data):
    faults = []
    lines = data.split(b"\r\n")
    if lines[-1] != b"":
        faults.append("%s does not end with a line end" % name)
    if any(b"\n" in line or b"\r" in line for line in lines):
        faults.append("%s has a line end that is not CR LF" % name)
    return faults


def check(args):
    faults = []
    with zipfile.ZipFile(args.zip) as z:
        infos = z.infolist()
        names = [i.filename for i in infos]
        licences = sorted(os.listdir(args.licences))
        wanted = sorted(FOLDER + n for n in ["vindle4.exe", "README.txt"] +
                        ["LICENSES/%s.txt" % os.path.splitext(n)[0] for n in licences])
        if names != wanted:
            faults.append("holds %s, not %s" % (names, wanted))
        when = commit_time(args.source)
        for info in infos:
            if info.date_time != when:
                faults.append("%s is dated %s, not the commit's %s" % (info.filename, info.date_time, when))
            if info.extra:
                faults.append("%s carries extra fields (%d bytes): not made with -X" % (info.filename, len(info.extra)))
        files = {n[len(FOLDER):]: z.read(n) for n in names if n.startswith(FOLDER)}

    readme = files.get("README.txt")
    if readme is not None:
        faults += crlf_faults("README.txt", readme)
        text = readme.decode("ascii", errors="replace")
        if "\ufffd" in text:
            faults.append("README.txt is not plain ASCII")
        if "@" in text:
            faults.append("README.txt has a placeholder the build did not fill")
        if "version %s" % args.version not in text.lower():
            faults.append("README.txt does not name version %s" % args.version)
        named = set(re.findall(r"(?<![\w-])(--[a-z][a-z-]*)", text))
        program = usage_options(args.usage)
        if not program:
            faults.append("no options found in the usage text of %s" % args.usage)
        elif named != program:
            faults.append("README.txt names the options %s; the program's usage %s"
                          % (sorted(named), sorted(program)))
        paragraphs = re.split(r"\r\n\r\n", text)
        promise = [p for p in paragraphs if "delete the folder" in p]
        if not promise:
            faults.append("README.txt does not say that deleting the folder removes the game")
        elif not any("--desktop" in p and "%APPDATA%\\Vindle4" in p for p in promise):
            faults.append("README.txt promises that deleting the folder removes the game "
                          "without saying that --desktop keeps the table in %APPDATA%\\Vindle4")
        if "Alt+Enter switches between full screen and a window" not in " ".join(text.split()):
            faults.append("README.txt does not say that Alt+Enter switches to a window")
    for n in licences:
        name = "LICENSES/%s.txt" % os.path.splitext(n)[0]
        if name not in files:
            continue
        faults += crlf_faults(name, files[name])
        with open(os.path.join(args.licences, n), "rb") as f:
            if files[name].replace(b"\r\n", b"\n") != f.read():
                faults.append("%s is not the words of %s" % (name, n))

    program = files.get("vindle4.exe")
    if program is not None:
        with tempfile.TemporaryDirectory() as scratch:
            shipped = os.path.join(scratch, "vindle4.exe")
            with open(shipped, "wb") as f:
                f.write(program)
            image = check_exe.Image(program)
            if image.symbols or image.symbol_table:
                faults.append("the shipped program keeps its symbol table")
            faults += ["the shipped program: " + f for f in check_exe.check(shipped, args.objdump, args.version)]
            with open(args.program, "rb") as f:
                built = check_exe.Image(f.read())
            if built.resources() != image.resources():
                faults.append("the shipped program's resources are not the build's")

    with tempfile.TemporaryDirectory() as scratch:
        again = os.path.join(scratch, "again.zip")
        command = [again if part == "OUT.zip" else part for part in args.make]
        made = subprocess.run(command, capture_output=True, text=True)
        if made.returncode != 0:
            faults.append("the zip step failed when run again: %s" % made.stderr.strip())
        else:
            with open(again, "rb") as a, open(args.zip, "rb") as b:
                if a.read() != b.read():
                    faults.append("the zip step made other bytes when run again")
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zip", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--licences", required=True)
    parser.add_argument("--usage", required=True)
    parser.add_argument("--source", required=True, help="the source tree, for its last commit")
    parser.add_argument("make", nargs="+", help="the zip step, writing OUT.zip")
    args = parser.parse_args()
    faults = check(args)
    for fault in faults:
        print("FAIL: %s: %s" % (args.zip, fault))
    if faults:
        return 1
    print("%s: the program, README.txt and the licences in %s, dated from the commit, sorted, "
          "CR LF, the same bytes when made again" % (args.zip, FOLDER))
    return 0


if __name__ == "__main__":
    sys.exit(main())
