"""The Debian package lists of scripts/packages/ against what the builds really use.

Each package is in one list only and installed. The release build (configured afresh
in a scratch folder, nothing built) must get every file it uses from run.txt or from
what every Debian system has: the programs its configuration found, every header its
sources include (the preprocessor asked, with the build's own flags; the generated sources
are not there yet) and every library
it links. The Windows cross-builds must get theirs from run.txt and windows.txt. A
package counts as pulled in when it is in the list or a dependency of one, chosen as
apt would: the first alternative of each dependency that is not yet satisfied.

Usage: package_lists.py SOURCE_DIR
"""
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys
import tempfile

LISTS = ("run", "test", "windows")
BUILDS = (("release", ("run",)), ("windows-i686", ("run", "windows")), ("windows-x86_64", ("run", "windows")))


def read_list(source, name):
    with open(os.path.join(source, "scripts", "packages", name + ".txt")) as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def installed_packages():
    """name -> its dpkg fields, for every installed package."""
    fields = ("Package", "db:Status-Abbrev", "Essential", "Priority", "Depends", "Pre-Depends", "Provides")
    out = subprocess.run(["dpkg-query", "-W", "-f=" + "\t".join("${%s}" % f for f in fields) + "\n"],
                         capture_output=True, text=True, check=True).stdout
    packages = {}
    for line in out.splitlines():
        values = dict(zip(fields, line.split("\t")))
        if values["db:Status-Abbrev"].startswith("ii"):
            packages[values["Package"]] = values
    return packages


def relations(text):
    """'a (>= 1) | b, c:any' -> [['a', 'b'], ['c']]"""
    groups = []
    for group in filter(None, (g.strip() for g in text.split(","))):
        groups.append([alt.split()[0].split(":")[0] for alt in group.split("|")])
    return groups


def pulled_in(roots, packages):
    """The roots and what they depend on, transitively, among the installed packages."""
    providers = {}
    for name, values in packages.items():
        for provided in relations(values["Provides"]):
            providers.setdefault(provided[0], []).append(name)
    chosen, pending = set(), list(roots)
    while pending:
        name = pending.pop()
        if name in chosen or name not in packages:
            continue
        chosen.add(name)
        values = packages[name]
        for group in relations(values["Pre-Depends"]) + relations(values["Depends"]):
            candidates = [c for alt in group for c in ([alt] if alt in packages else []) + providers.get(alt, [])]
            if candidates and not any(c in chosen for c in candidates):
                pending.append(candidates[0])
    return chosen


def configure(source, preset, folder):
    result = subprocess.run(["cmake", "-S", source, "-B", folder, "--preset", preset], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"FAIL cmake --preset {preset} does not configure:\n{result.stdout}{result.stderr}")


def outside(path, folders):
    return os.path.isabs(path) and not any(path == f or path.startswith(f + os.sep) for f in folders)


def cached_files(folder):
    """The files the configuration found: every absolute file path in the cache."""
    files = set()
    with open(os.path.join(folder, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith(("#", "//")) or "=" not in line:
                continue
            files.update(v for v in line.split("=", 1)[1].strip().split(";") if os.path.isfile(v))
    return files


def included_headers(entry):
    """The files one compilation reads, from the preprocessor; generated headers that are
    not there yet are taken as such (-MG)."""
    words = shlex.split(entry["command"])
    if "-o" in words:
        at = words.index("-o")
        del words[at:at + 2]
    result = subprocess.run(words + ["-M", "-MG"], cwd=entry["directory"], capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{entry['file']}: the preprocessor failed:\n{result.stderr}")
    names = result.stdout.split(":", 1)[1].replace("\\\n", " ").split()
    return {os.path.normpath(os.path.join(entry["directory"], n)) for n in names} | {words[0]}


def linked_files(folder, compiler):
    """The libraries the link lines name, by path or by -lNAME."""
    files = set()
    for directory, _, names in os.walk(folder):
        if "link.txt" not in names:
            continue
        with open(os.path.join(directory, "link.txt")) as f:
            for word in f.read().split():
                if word.startswith("-l"):
                    word = subprocess.run([compiler, f"-print-file-name=lib{word[2:]}.so"],
                                          capture_output=True, text=True).stdout.strip()
                files.add(word)
    return files


def used_files(source, preset, folder):
    configure(source, preset, folder)
    with open(os.path.join(folder, "compile_commands.json")) as f:
        entries = json.load(f)
    files = cached_files(folder)
    with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
        for headers in pool.map(included_headers, [e for e in entries if os.path.exists(e["file"])]):
            files |= headers
    files |= linked_files(folder, shlex.split(entries[0]["command"])[0])
    return {os.path.realpath(f) for f in files if outside(f, (source, folder)) and os.path.exists(f)}


def owners(paths):
    """path -> the packages that ship it, asked of dpkg by the path and by its other
    spellings (merged /usr: /lib is /usr/lib)."""
    spellings = {}
    for path in paths:
        spellings[path] = [path]
        if path.startswith("/usr/"):
            spellings[path].append(path[len("/usr"):])
    found = {}
    asked = sorted({s for names in spellings.values() for s in names})
    for start in range(0, len(asked), 500):
        result = subprocess.run(["dpkg-query", "-S"] + asked[start:start + 500], capture_output=True, text=True)
        for line in result.stdout.splitlines():
            if line.startswith("diversion ") or ": " not in line:
                continue
            names, path = line.split(": ", 1)
            found[path] = [n.strip().split(":")[0] for n in names.split(",")]
    return {path: sorted({o for s in names for o in found.get(s, [])}) for path, names in spellings.items()}


def main():
    source = os.path.realpath(sys.argv[1])
    lists = {name: read_list(source, name) for name in LISTS}
    packages = installed_packages()
    failures = []

    seen = {}
    for name, entries in lists.items():
        for package in entries:
            if package in seen:
                failures.append(f"{package} is in both {seen[package]}.txt and {name}.txt")
            seen[package] = name
            if package not in packages:
                failures.append(f"{package} of {name}.txt is not an installed package")

    base = {n for n, v in packages.items() if v["Essential"] == "yes" or v["Priority"] == "required"}
    base = pulled_in(base, packages)
    for preset, allowed in BUILDS:
        with tempfile.TemporaryDirectory() as folder:
            files = used_files(source, preset, folder)
        given = base | pulled_in([p for name in allowed for p in lists[name]], packages)
        shipped = owners(files)
        needed = {}
        for path, names in sorted(shipped.items()):
            if not names:
                failures.append(f"{preset}: {path} belongs to no Debian package")
            elif not any(n in given for n in names):
                needed.setdefault(" or ".join(names), []).append(path)
        for names, paths in needed.items():
            where = [seen[n] + ".txt" for n in names.split(" or ") if n in seen]
            failures.append(f"{preset}: {names} ({', '.join(where) or 'in no list'}) is needed, "
                            f"not pulled in by {' + '.join(a + '.txt' for a in allowed)}: "
                            f"{', '.join(paths[:3])}{' ...' if len(paths) > 3 else ''}")
        users = sorted({n for names in shipped.values() for n in names if n in given})
        print(f"{preset}: {len(files)} files of {len(users)} packages that "
              f"{' + '.join(a + '.txt' for a in allowed)} and the base system pull in")

    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
