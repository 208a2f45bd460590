"""What the Windows program must be, read from the file itself:

check_exe.py --objdump OBJDUMP --version 1.0 [--nm NM] PROGRAM.exe

- it asks only for Windows' own DLLs (objdump -p's import list against the
  allow-list below): no DLL of the compiler's runtime, which no Windows has;
- it is a program of the windowed kind (no console opens with it), with
  relocations, loaded anywhere in the 64-bit space, its data never run;
- its resources hold the icon at every size Windows asks for, the version
  (the project's) and the manifest: run as the player, aware of each
  monitor's density, long paths, Windows 10 and 11;
- with --nm, that the stack guard is linked in (the release's hardening).

Prints each fault and exits 1, or says what it checked and exits 0.
"""
import argparse
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

# Windows' own DLLs that the program may ask for, and why it does.
ALLOWED = {
    "kernel32.dll": "the system itself: files, threads, events, the clock",
    "user32.dll": "the window, its messages, the message box",
    "gdi32.dll": "drawing the frame into the window",
    "winmm.dll": "the timer's resolution",
    "ole32.dll": "COM, through which the sound device is opened",
    "avrt.dll": "the sound thread's priority (the multimedia scheduler)",
    "shell32.dll": "the user's roaming data folder",
    "advapi32.dll": "the stack guard's random start value (GCC's libssp), the registry",
    "xinput1_4.dll": "the game controllers (every Windows since 8 has it)",
    # mingw-w64's C runtime: msvcrt.dll, a part of every Windows, or the
    # universal C runtime's forwarders of Windows 10 and later.
    "msvcrt.dll": "the C runtime of mingw-w64",
}
ALLOWED_PREFIXES = ("api-ms-win-crt-",)
# What a build that forgot to link statically asks for: the compiler's own.
RUNTIME = re.compile(r"^(libstdc\+\+|libgcc|libwinpthread|libssp|libatomic|libgomp)", re.I)

IMAGE_FILE_MACHINE_AMD64 = 0x8664
SUBSYSTEM_WINDOWS_GUI = 2
HIGH_ENTROPY_VA, DYNAMIC_BASE, NX_COMPAT = 0x0020, 0x0040, 0x0100
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
# 20 and 40 are the small icon and the desktop's at 125 % and 250 % scaling.
ICON_SIZES = {16, 20, 24, 32, 40, 48, 64, 256}
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


def imports(objdump, exe):
    out = subprocess.run([objdump, "-p", exe], check=True, capture_output=True, text=True).stdout
    return re.findall(r"^\s*DLL Name:\s*(\S+)", out, re.M)


def import_faults(names):
    faults = []
    if not any(n.lower() == "kernel32.dll" for n in names):
        faults.append("no KERNEL32.dll among the imports: objdump's list was not read")
    for name in names:
        low = name.lower()
        if low in ALLOWED or low.startswith(ALLOWED_PREFIXES):
            continue
        if RUNTIME.match(name):
            faults.append("imports %s, the compiler's runtime, which no Windows has: link it statically" % name)
        else:
            faults.append("imports %s, which is not on the allow-list of Windows' own DLLs" % name)
    return faults


class Image:
    """The parts of a PE file that the checks read."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("not a Windows program (no MZ header)")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a Windows program (no PE header)")
        coff = pe + 4
        (self.machine, sections, _, self.symbol_table, self.symbols, optional_size,
         _) = struct.unpack_from("<HHIIIHH", data, coff)
        opt = coff + 20
        if struct.unpack_from("<H", data, opt)[0] != 0x20B:
            raise ValueError("not a 64-bit program")
        self.subsystem, self.dll_characteristics = struct.unpack_from("<HH", data, opt + 68)
        directories = struct.unpack_from("<I", data, opt + 108)[0]
        self.directories = [struct.unpack_from("<II", data, opt + 112 + 8 * i) for i in range(directories)]
        table = opt + optional_size
        self.sections = []
        for i in range(sections):
            name, vsize, rva, raw_size, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
            self.sections.append((rva, max(vsize, raw_size), raw))

    def at(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError("address 0x%x lies in no section" % rva)

    def directory(self, index):
        return self.directories[index] if index < len(self.directories) else (0, 0)

    def resources(self):
        """{type: {id: bytes}} of the resource tree, the first language of each."""
        rva, size = self.directory(2)
        if not size:
            return {}
        base = self.at(rva)

        def entries(offset):
            named, ids = struct.unpack_from("<HH", self.data, base + offset + 12)
            for i in range(named + ids):
                key, value = struct.unpack_from("<II", self.data, base + offset + 16 + 8 * i)
                yield key, value

        tree = {}
        for kind, kind_at in entries(0):
            if not kind_at & 0x80000000 or kind & 0x80000000:
                continue
            for ident, ident_at in entries(kind_at & 0x7FFFFFFF):
                if not ident_at & 0x80000000 or ident & 0x80000000:
                    continue
                for _, leaf in entries(ident_at & 0x7FFFFFFF):
                    data_rva, data_size = struct.unpack_from("<II", self.data, base + leaf)
                    start = self.at(data_rva)
                    tree.setdefault(kind, {})[ident] = self.data[start:start + data_size]
                    break
        return tree


def version_blocks(data, at=0):
    """The version resource's tree: (key, value, children) for the block at at."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_at = at + 6
    key_end = key_at
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[key_at:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    size = value_length * 2 if kind == 1 else value_length
    value = data[value_at:value_at + size]
    child = (value_at + size + 3) & ~3
    children = []
    while child < end:
        block = version_blocks(data, child)
        children.append(block[:3])
        child = (child + block[3] + 3) & ~3
    return key, value, children, length


def version_strings(data):
    key, fixed, children, _ = version_blocks(data)
    strings = {}
    for name, _, tables in children:
        if name != "StringFileInfo":
            continue
        for _, _, entries in tables:
            for entry, value, _ in entries:
                strings[entry] = value.decode("utf-16-le").rstrip("\0")
    return key, fixed, strings


def quad(version):
    parts = [int(p) for p in version.split(".")][:4]
    return parts + [0] * (4 - len(parts))


def resource_faults(image, version):
    faults = []
    tree = image.resources()
    groups = tree.get(RT_GROUP_ICON, {})
    if 1 not in groups:
        faults.append("no icon group 1, the program's icon")
    else:
        group = groups[1]
        count = struct.unpack_from("<H", group, 4)[0]
        sizes = set()
        for i in range(count):
            width, _, _, _, _, _, _, ident = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
            sizes.add(width or 256)
            if ident not in tree.get(RT_ICON, {}):
                faults.append("the icon's %d-pixel picture (%d) is missing" % (width or 256, ident))
        if sizes != ICON_SIZES:
            faults.append("the icon's sizes are %s, not %s" % (sorted(sizes), sorted(ICON_SIZES)))

    if 1 not in tree.get(RT_VERSION, {}):
        faults.append("no version resource")
    else:
        key, fixed, strings = version_strings(tree[RT_VERSION][1])
        want = quad(version)
        signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
        found = [file_ms >> 16, file_ms & 0xFFFF, file_ls >> 16, file_ls & 0xFFFF]
        if key != "VS_VERSION_INFO" or signature != 0xFEEF04BD:
            faults.append("the version resource is not one Windows reads")
        elif found != want:
            faults.append("the file version is %s, not %s" % (found, want))
        elif [product_ms >> 16, product_ms & 0xFFFF, product_ls >> 16, product_ls & 0xFFFF] != want:
            faults.append("the product version is not %s" % want)
        for name in ("FileVersion", "ProductVersion"):
            if strings.get(name) != version:
                faults.append("the version's %s reads %r, not %r" % (name, strings.get(name), version))
        for name in ("ProductName", "FileDescription", "OriginalFilename"):
            if not strings.get(name):
                faults.append("the version resource has no %s" % name)
        if strings.get("OriginalFilename") not in (None, "vindle4.exe"):
            faults.append("the version resource names the program %r" % strings["OriginalFilename"])

    manifests = tree.get(RT_MANIFEST, {})
    if 1 not in manifests:
        faults.append("no manifest (resource 1 of type 24) that Windows reads at start")
    else:
        faults += manifest_faults(manifests[1], version)
    return faults


def manifest_faults(text, version):
    faults = []
    try:
        root = ET.fromstring(text)
    except ET.ParseError as e:
        return ["the manifest is not XML: %s" % e]

    def find(local):
        return [e for e in root.iter() if e.tag.rsplit("}", 1)[-1] == local]

    def one(local):
        found = find(local)
        return found[0] if found else None

    identity = one("assemblyIdentity")
    if identity is None or identity.get("version") != ".".join(map(str, quad(version))):
        faults.append("the manifest's assemblyIdentity does not carry the version %s" % version)
    level = one("requestedExecutionLevel")
    if level is None or level.get("level") != "asInvoker":
        faults.append("the manifest does not run the program as the player who starts it")
    awareness = one("dpiAwareness")
    if awareness is None or [p.strip() for p in (awareness.text or "").split(",")][:2] != ["PerMonitorV2", "PerMonitor"]:
        faults.append("the manifest is not aware of each monitor's density (PerMonitorV2, PerMonitor)")
    aware = one("dpiAware")
    if aware is None or (aware.text or "").strip().lower() != "true/pm":
        faults.append("the manifest has no per-monitor dpiAware for the older systems")
    long_paths = one("longPathAware")
    if long_paths is None or (long_paths.text or "").strip().lower() != "true":
        faults.append("the manifest does not take long paths")
    if WINDOWS_10 not in [e.get("Id") for e in find("supportedOS")]:
        faults.append("the manifest does not name Windows 10 and 11 as supported")
    if any(e.get("name") == "Microsoft.Windows.Common-Controls" for e in find("assemblyIdentity")):
        faults.append("the manifest asks for the common controls, which the game does not use")
    return faults


def image_faults(image):
    faults = []
    if image.machine != IMAGE_FILE_MACHINE_AMD64:
        faults.append("not an x86-64 program (machine 0x%x)" % image.machine)
    if image.subsystem != SUBSYSTEM_WINDOWS_GUI:
        faults.append("not a windowed program: subsystem %d opens a console with it" % image.subsystem)
    for bit, what in ((DYNAMIC_BASE, "loaded at any address (--dynamicbase)"),
                      (HIGH_ENTROPY_VA, "placed anywhere in the 64-bit space (--high-entropy-va)"),
                      (NX_COMPAT, "its data never run (--nxcompat)")):
        if not image.dll_characteristics & bit:
            faults.append("not %s" % what)
    if not image.directory(5)[1]:
        faults.append("no relocations, so it cannot be loaded anywhere but its base")
    return faults


def stack_guard_faults(nm, exe):
    out = subprocess.run([nm, exe], capture_output=True, text=True)
    if out.returncode != 0:
        return ["nm could not read the symbols: %s" % out.stderr.strip()]
    if not re.search(r"\s__stack_chk_guard$", out.stdout, re.M):
        return ["no stack guard linked in (-fstack-protector-strong)"]
    return []


def check(exe, objdump, version, nm=None):
    with open(exe, "rb") as f:
        image = Image(f.read())
    faults = import_faults(imports(objdump, exe))
    faults += image_faults(image)
    faults += resource_faults(image, version)
    if nm:
        faults += stack_guard_faults(nm, exe)
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--nm")
    parser.add_argument("exe")
    args = parser.parse_args()
    faults = check(args.exe, args.objdump, args.version, args.nm)
    for fault in faults:
        print("FAIL: %s: %s" % (args.exe, fault))
    if faults:
        return 1
    print("%s: Windows' own DLLs only (%s), windowed, relocatable, ASLR and DEP, the icon, version %s "
          "and the manifest%s" % (args.exe, ", ".join(imports(args.objdump, args.exe)), args.version,
                                  ", the stack guard" if args.nm else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
