#!/usr/bin/env python3
"""The CMS tasks: what each folder and zip holds, and each folder read by CMS's own loader.

Usage: cms_task_test.py TASK PACKAGE SCORING_TASK SCORING_PACKAGE
TASK and SCORING_TASK are the folders of the italy_yaml tasks, each with its zip beside it, made
from the legacy problem packages PACKAGE and SCORING_PACKAGE. Each must hold task.yaml with the
fields below, the package's tests (samples first) as input/inputN.txt and output/outputN.txt,
a statement PDF that holds the statement's words, and check/checker, a static program that
accepts each test's own output. Then, where the environment variable CMS names a checkout of
cms-dev/cms and SQLALCHEMY one of SQLAlchemy 1.3, which CMS pins, the italy_yaml loader's
get_task(), as cmsImportTask calls it, reads a copy of each folder (it writes marks into it),
in a virtual environment of Debian's Python, as CMS must run in one, with CMS's own file
cacher on its file-system storage instead of the database: every file the task names must be
stored there as it is. That check is skipped, with the reason, where CMS's source or what it
imports is missing. Needs Python's yaml.
"""

import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

import yaml

from checks import Skip, main, read, run

EXPECTED = {
    "tarvolt": {"title": "Tarvolt", "score_type": "GroupMin",
                "score_type_parameters": [[0, 2], [100, 11]]},
    "tarvoltfewest": {"title": "Tarvolt, fewest moves", "score_type": "Sum",
                      "score_type_parameters": 100 / 13},
}

# Runs in the virtual environment: the loader on the task folder, and what it made, as JSON.
DRIVER = r'''
import hashlib, json, sys
try:
    from cms.db.filecacher import FileCacher
    from cms.grading.scoretypes import get_score_type
    from cmscontrib.loaders.italy_yaml import YamlLoader
except ImportError as error:
    print(f"{type(error).__name__}: {error}", file=sys.stderr)
    sys.exit(77)

# CMS's own file cacher, on its file-system storage rather than the database.
cacher = FileCacher(path=sys.argv[2])
task = YamlLoader(sys.argv[1], cacher).get_task(get_statement=True)
if task is None:
    sys.exit(1)
dataset = task.active_dataset
cases = dataset.testcases
score_type = get_score_type(dataset.score_type, dataset.score_type_parameters,
                            {codename: case.public for codename, case in cases.items()})
digests = [s.digest for s in task.statements.values()] + [
    m.digest for m in dataset.managers.values()] + [
    d for case in cases.values() for d in (case.input, case.output)]
print(json.dumps({
    "name": task.name, "title": task.title,
    "statements": {lang: s.digest for lang, s in task.statements.items()},
    "primary_statements": list(task.primary_statements),
    "submission_format": list(task.submission_format), "token_mode": task.token_mode,
    "time_limit": dataset.time_limit, "memory_limit": dataset.memory_limit,
    "task_type": dataset.task_type, "task_type_parameters": dataset.task_type_parameters,
    "score_type": dataset.score_type, "score_type_parameters": dataset.score_type_parameters,
    "max_score": score_type.max_score,
    "managers": {name: m.digest for name, m in dataset.managers.items()},
    "testcases": {codename: [case.public, case.input, case.output]
                  for codename, case in sorted(cases.items())},
    "stored": all(hashlib.sha1(cacher.get_file_content(d)).hexdigest() == d for d in digests),
}))
'''


def digest(path):
    return hashlib.sha1(read(path)).hexdigest()


def tests_of(package):
    """The package's instances that a task holds, samples first, each name sorted."""
    found = []
    for group in ("sample", "secret"):
        folder = os.path.join(package, "data", group)
        found += [os.path.join(folder, name) for name in sorted(os.listdir(folder))
                  if name.endswith(".in")]
    return found


def is_static(path):
    """An ELF program with no interpreter: nothing to load beside it in CMS's sandbox."""
    data = read(path)
    if data[:4] != b"\x7fELF" or data[4] != 2:
        return False
    phoff, = struct.unpack_from("<Q", data, 0x20)
    phentsize, phnum = struct.unpack_from("<HH", data, 0x36)
    return all(struct.unpack_from("<I", data, phoff + i * phentsize)[0] != 3  # PT_INTERP
               for i in range(phnum))


def statement_words(tex):
    """The words of the statement's prose: what a PDF of it must show."""
    text = re.sub(r"(?<!\\)%[^\n]*", "", read(tex).decode())
    text = re.sub(r"\$[^$]*\$", " ", text)
    text = re.sub(r"\\[A-Za-z]+\*?", " ", text)
    return set(re.findall(r"[A-Za-z]{2,}", text))


def check_pdf(pdf, tex):
    data = read(pdf)
    problems = []
    if not data.startswith(b"%PDF-1.4\n") or not data.endswith(b"%%EOF\n"):
        problems.append("the statement is not a whole PDF")
        return problems
    # Every object where the cross-reference table says it is.
    xref = int(re.search(rb"startxref\n(\d+)\n", data).group(1))
    table = data[xref:].split(b"trailer")[0].split(b"\n")[3:-1]
    for number, entry in enumerate(table, 1):
        offset = int(entry[:10])
        if not data[offset:].startswith(b"%d 0 obj\n" % number):
            problems.append(f"object {number} is not at offset {offset}")
    shown = set(re.findall(rb"\(([A-Za-z]+)[.,;:]?\) Tj", data))
    missing = sorted(word for word in statement_words(tex) if word.encode() not in shown)
    if missing:
        problems.append(f"the PDF does not show {missing}")
    return problems


def check_folder(task, package):
    name = os.path.basename(task)
    expected = EXPECTED[name]
    problems = []
    tests = tests_of(package)
    with open(os.path.join(task, "task.yaml"), encoding="utf-8") as f:
        conf = yaml.safe_load(f)
    wanted = {"name": name, "title": expected["title"], "infile": "", "outfile": "",
              "time_limit": 1.0, "memory_limit": 256, "n_input": len(tests),
              "public_testcases": "0,1", "score_type": expected["score_type"],
              "score_type_parameters": expected["score_type_parameters"],
              "token_mode": "disabled", "primary_language": "en"}
    if conf != wanted:
        problems.append(f"task.yaml holds {conf}, not {wanted}")
    for kind, suffix in (("input", ".in"), ("output", ".ans")):
        names = sorted(os.listdir(os.path.join(task, kind)))
        if names != sorted(f"{kind}{i}.txt" for i in range(len(tests))):
            problems.append(f"{kind}/ holds {names}")
            continue
        for i, instance in enumerate(tests):
            source = instance[:-3] + suffix
            if read(os.path.join(task, kind, f"{kind}{i}.txt")) != read(source):
                problems.append(f"{kind}/{kind}{i}.txt is not {source}")
    checker = os.path.join(task, "check", "checker")
    if not os.access(checker, os.X_OK) or not is_static(checker):
        problems.append("check/checker is not a static program")
    else:
        for i in range(len(tests)):
            answer = os.path.join(task, "output", f"output{i}.txt")
            result = run([checker, os.path.join(task, "input", f"input{i}.txt"), answer, answer])
            if (result.returncode, result.stdout, result.stderr) != (
                    0, b"1.0\n", b"translate:success\n"):
                problems.append(f"check/checker on test {i}: {result}")
    problems += check_pdf(os.path.join(task, "statement", "statement.pdf"),
                          os.path.join(package, "problem_statement", "problem.en.tex"))
    files = {os.path.relpath(os.path.join(root, f), os.path.dirname(task))
             for root, _, names in os.walk(task) for f in names}
    with zipfile.ZipFile(task + ".zip") as archive:
        held = {info.filename for info in archive.infolist() if not info.is_dir()}
        if held != files:
            problems.append(f"the zip holds {sorted(held ^ files)} where the folder does not, or"
                            f" the other way round")
        for entry in held & files:
            if archive.read(entry) != read(os.path.join(os.path.dirname(task), entry)):
                problems.append(f"the zip's {entry} is not the folder's")
    return problems


def loader_environment(folder):
    """A virtual environment in which CMS's source imports, and its Python; or Skip why not."""
    cms, sqlalchemy = os.environ.get("CMS"), os.environ.get("SQLALCHEMY")
    if not cms or not sqlalchemy:
        raise Skip("set CMS to a checkout of cms-dev/cms and SQLALCHEMY to one of SQLAlchemy 1.3")
    loader = os.path.join(cms, "cmscontrib", "loaders", "italy_yaml.py")
    if not os.path.isfile(loader):
        raise Skip(f"CMS is {cms}, which has no cmscontrib/loaders/italy_yaml.py")
    library = os.path.join(sqlalchemy, "lib")
    library = library if os.path.isdir(library) else sqlalchemy
    config = os.path.join(cms, "config", "cms.sample.toml")
    if not os.path.isfile(config):
        raise Skip(f"{cms} has no config/cms.sample.toml")
    venv = os.path.join(folder, "venv")
    made = run(["/usr/bin/python3", "-m", "venv", "--system-site-packages", "--without-pip",
                venv], timeout=120)
    if made.returncode != 0:
        raise Skip(f"no virtual environment of Debian's Python: {made.stderr[-300:]!r}")
    python = os.path.join(venv, "bin", "python")
    version = run([python, "-c", "import sys; sys.path.insert(0, sys.argv[1]); "
                   "import sqlalchemy; print(sqlalchemy.__version__)", library])
    if version.returncode != 0 or not version.stdout.startswith(b"1.3."):
        raise Skip(f"SQLALCHEMY is {sqlalchemy}, which is not SQLAlchemy 1.3: "
                   f"{(version.stdout + version.stderr).decode(errors='replace').strip()[-200:]}")
    site = run([python, "-c", "import sysconfig; print(sysconfig.get_paths()['purelib'])"])
    site = site.stdout.decode().strip()
    with open(os.path.join(site, "tarvolt-cms-source.pth"), "w", encoding="utf-8") as f:
        f.write(f"{library}\n{cms}\n")
    # What installing CMS would record of it: its name, its version and its plugins.
    with open(os.path.join(cms, "pyproject.toml"), encoding="utf-8") as f:
        version = re.search(r'^version = "([^"]+)"', f.read(), re.M).group(1)
    info = os.path.join(site, f"cms-{version}.dist-info")
    os.makedirs(info)
    with open(os.path.join(info, "METADATA"), "w", encoding="utf-8") as f:
        f.write(f"Metadata-Version: 2.1\nName: cms\nVersion: {version}\n")
    points = run([python, "-c", "import json, setuptools, sys; setuptools.setup = lambda **k: "
                  "print(json.dumps(k.get('entry_points', {}))); sys.argv = ['setup.py']; "
                  "exec(open('setup.py').read())"], cwd=cms)
    groups = json.loads(points.stdout) if points.returncode == 0 else {}
    with open(os.path.join(info, "entry_points.txt"), "w", encoding="utf-8") as f:
        for group, entries in groups.items():
            f.write(f"[{group}]\n" + "".join(
                "{} = {}\n".format(*entry.split("=", 1)) for entry in entries) + "\n")
    return python, dict(os.environ, CMS_CONFIG=config)


def check_loader(python, environment, task, folder):
    name = os.path.basename(task)
    copy = os.path.join(folder, name)
    shutil.copytree(task, copy)
    store = os.path.join(folder, name + "-files")
    result = run([python, "-c", DRIVER, copy, store], cwd=folder, env=environment, timeout=300)
    print(result.stderr.decode(errors="replace"))
    if result.returncode == 77:
        raise Skip("CMS's loader does not import here: "
                   + result.stderr.decode(errors="replace").strip().splitlines()[-1])
    if result.returncode != 0:
        return [f"the loader: exit status {result.returncode}"]
    got = json.loads(result.stdout)
    print(json.dumps(got, indent=1)[:3000])
    expected = EXPECTED[name]
    count = len(os.listdir(os.path.join(task, "input")))
    wanted = {
        "name": name, "title": expected["title"],
        "statements": {"en": digest(os.path.join(task, "statement", "statement.pdf"))},
        "primary_statements": ["en"], "submission_format": [f"{name}.%l"],
        "token_mode": "disabled", "time_limit": 1.0, "memory_limit": 256 * 1024 * 1024,
        "task_type": "Batch", "task_type_parameters": ["alone", ["", ""], "comparator"],
        "score_type": expected["score_type"],
        "score_type_parameters": expected["score_type_parameters"],
        "max_score": got["max_score"],
        "managers": {"checker": digest(os.path.join(task, "check", "checker"))},
        "testcases": {f"{i:03d}": [i < 2, digest(os.path.join(task, "input", f"input{i}.txt")),
                                   digest(os.path.join(task, "output", f"output{i}.txt"))]
                      for i in range(count)},
        "stored": True,
    }
    problems = [f"{key}: the loader made {got.get(key)!r}, not {value!r}"
                for key, value in wanted.items() if got.get(key) != value]
    if got["max_score"] != 100:
        problems.append(f"the task is worth {got['max_score']}, not 100")
    if os.path.exists(os.path.join(copy, ".import_error")):
        problems.append("the loader left .import_error: the import failed")
    return problems


def table(task, package, scoring_task, scoring_package):
    """The checks, run as they are reported, the loader's in one virtual environment."""
    pairs = [(os.path.abspath(t), os.path.abspath(p))
             for t, p in ((task, package), (scoring_task, scoring_package))]
    for t, p in pairs:
        yield f"{os.path.basename(t)}: the folder and the zip", lambda t=t, p=p: check_folder(t, p)
    with tempfile.TemporaryDirectory() as folder:
        try:
            environment = loader_environment(folder)
        except Skip as skip:
            environment = skip
        for t, _ in pairs:
            name = f"{os.path.basename(t)}: CMS's italy_yaml loader imports it"
            if isinstance(environment, Skip):
                yield name, environment
            else:
                yield name, lambda t=t: check_loader(*environment, t, folder)


if __name__ == "__main__":
    main(table, 4)
