#!/usr/bin/env python3
"""The script that writes the problem packages, on sources of the test's own.

Usage: make_package_test.py CMAKE MAKE_PACKAGE SOLVE OUTPUT_VALIDATOR INPUT_VALIDATOR
A faulty instance, no instance at all, a name that a problem package may not hold or LaTeX that
the statement's HTML cannot show stops it with the reason and leaves no package and no zip
behind, and so does a file in two of the trees it puts together; an instance taken out of the
sources leaves the package at the next run. Each format puts the statement and the validators
where it keeps them, and gives no answer to an instance that must be rejected. The script beside
it that makes a CMS task of a legacy package stops, leaving nothing, on a package without secret
instances, and otherwise numbers the tests samples first.
"""

import os

from checks import expect_same, in_folders, main, read, run, write

TIMEOUT = 120
STATEMENT = b"\\problemname{Test}\n\nSome $N$ slices.\n"
NAME_RULE = (b"file names in a problem package hold only letters, digits, '_', '.' and '-', and"
             b" begin with neither '.' nor '-'.")
# Names the file system holds but a problem package may not, each as an instance or a folder.
# A CMake list cannot hold ";", "[" or "]", and CMake takes "\" for a path's separator.
REFUSED_NAMES = [
    ("a semicolon", "data/secret/a;b.in", b"/src/data/secret/a;b.in: " + NAME_RULE),
    ("two semicolons", "data/secret/a;b;c.in", b"/src/data/secret/a;b;c.in: " + NAME_RULE),
    ("an opening bracket", "data/secret/a[1.in", b"/src/data/secret/a[1.in: " + NAME_RULE),
    ("a closing bracket", "data/secret/a]1.in", b"/src/data/secret/a]1.in: " + NAME_RULE),
    ("brackets around a semicolon", "data/secret/a[1;2].in",
     b"/src/data/secret/a[1;2].in: " + NAME_RULE),
    ("a backslash", "data/secret/a\\b.in",
     b"a name near \"data/secret/a/b.in\" holds one of ; [ ] \\, but " + NAME_RULE),
    ("a folder with a semicolon", "data/secret/x;y/1.in",
     b"a name near \"data/secret/x\" holds one of ; [ ] \\, but " + NAME_RULE),
    ("a space", "data/secret/a b.in", b"/src/data/secret/a b.in: " + NAME_RULE),
    ("a line end", "data/secret/a\nb.in", b"/src/data/secret/a b.in: " + NAME_RULE),
    ("a leading dash", "data/secret/-a.in", b"/src/data/secret/-a.in: " + NAME_RULE),
    ("a leading dot", "data/secret/.a.in", b"/src/data/secret/.a.in: " + NAME_RULE),
    ("a letter beyond ASCII", "data/secret/\u00e9.in",
     b"/src/data/secret/\xc3\xa9.in: " + NAME_RULE),
]
REFUSED_STATEMENTS = [
    ("a command outside math", b"\\problemname{Test}\n\nSome \\textbf{bold} text.\n",
     b"\"\\textbf{b\" is not known to the HTML conversion."),
    ("a command in math", b"\\problemname{Test}\n\nHalf: $\\frac{1}{2}$.\n",
     b"\"\\frac{\" in \"$\\frac{1}{2}$\" is not known to the HTML conversion."),
    ("a brace outside math", b"\\problemname{Test}\n\n{Grouped} words.\n",
     b"\"{Grouped}\" is not known to the HTML conversion."),
]


class MakePackage:
    def __init__(self, cmake, script, solve, validators):
        self.cmake, self.script, self.solve, self.validators = cmake, script, solve, validators

    def run(self, folder, form="legacy", trees=("src",)):
        result = run([self.cmake, f"-DFORMAT={form}",
                      "-DSOURCES=" + ";".join(f"{folder}/{tree}" for tree in trees),
                      f"-DPACKAGE={folder}/out/tarvolt", f"-DZIP={folder}/out/tarvolt.zip",
                      "-DVALIDATORS=" + ";".join(self.validators), f"-DSOLVE={self.solve}",
                      "-P", self.script], timeout=TIMEOUT)
        return result.returncode, b" ".join(result.stderr.split())

    def expect_failure(self, folder, reason):
        os.makedirs(os.path.join(folder, "out"), exist_ok=True)
        status, error = self.run(folder)
        assert status != 0, "the package was written"
        reason = b" ".join(reason.split())
        assert reason in error, f"standard error {error!r}, expected {reason!r} in it"
        assert os.listdir(os.path.join(folder, "out")) == [], \
            f"left behind: {os.listdir(os.path.join(folder, 'out'))}"

    def check_faulty_instance(self, folder):
        write(folder, "src/statement/problem.en.tex", STATEMENT)
        write(folder, "src/data/sample/1.in", b"2\n1 1\n1 1\n")
        write(folder, "src/data/secret/weak.in", b"3\n1 5\n1 0\n1 2\n")
        self.expect_failure(folder, f"{folder}/src/data/secret/weak.in: Bad input: Strength of"
                                    " slice 2 (1-indexed) cannot hold the slices above it."
                                    .encode())

    def check_no_instances(self, folder):
        write(folder, "src/statement/problem.en.tex", STATEMENT)
        write(folder, "src/problem.yaml", b"validation: custom\n")
        self.expect_failure(folder, b"The problem package has no instances under")

    def check_refused_names(self, folder):
        for name, path, reason in REFUSED_NAMES:
            case = os.path.join(folder, str(REFUSED_NAMES.index((name, path, reason))))
            write(case, "src/statement/problem.en.tex", STATEMENT)
            write(case, "src/data/sample/1.in", b"2\n1 1\n1 1\n")
            # The package of an earlier run must not be taken for one of these sources.
            write(case, "out/tarvolt/problem.yaml", b"name: Old\n")
            write(case, "out/tarvolt.zip", b"old")
            write(case, "src/" + path, b"2\n1 1\n1 1\n")
            try:
                self.expect_failure(case, case.encode() + reason
                                    if reason.startswith(b"/") else reason)
            except AssertionError as error:
                raise AssertionError(f"{name}: {error}") from None

    def check_refused_statements(self, folder):
        for name, statement, reason in REFUSED_STATEMENTS:
            case = os.path.join(folder, str(REFUSED_STATEMENTS.index((name, statement, reason))))
            write(case, "src/statement/problem.en.tex", statement)
            write(case, "src/data/sample/1.in", b"2\n1 1\n1 1\n")
            try:
                self.expect_failure(case, f"{case}/src/statement/problem.en.tex: ".encode()
                                    + reason)
            except AssertionError as error:
                raise AssertionError(f"{name}: {error}") from None

    def check_instance_taken_out(self, folder):
        write(folder, "src/statement/problem.en.tex", STATEMENT)
        write(folder, "src/data/sample/1.in", b"2\n1 1\n1 1\n")
        write(folder, "src/data/secret/2.in", b"2\n1 1\n1 1\n")
        assert self.run(folder)[0] == 0, "the first run fails"
        answer = f"{folder}/out/tarvolt/data/secret/2.ans"
        expect_same("the answer", read(answer), b"1 2\n1 3\n2 3\n")
        os.remove(f"{folder}/src/data/secret/2.in")
        assert self.run(folder)[0] == 0, "the second run fails"
        assert not os.path.exists(answer), "the answer of the instance taken out is still there"

    def check_file_in_two_trees(self, folder):
        write(folder, "src/statement/problem.en.tex", STATEMENT)
        write(folder, "src/data/sample/1.in", b"2\n1 1\n1 1\n")
        write(folder, "over/data/sample/1.in", b"2\n1 1\n1 1\n")
        os.makedirs(os.path.join(folder, "out"))
        status, error = self.run(folder, "legacy", ("src", "over"))
        reason = f"{folder}/over/data/sample/1.in: {folder}/src holds data/sample/1.in too."
        assert status != 0 and reason.encode() in error, f"standard error {error!r}"
        assert os.listdir(os.path.join(folder, "out")) == [], "something was left behind"

    def check_formats(self, folder):
        write(folder, "common/statement/problem.en.tex", STATEMENT)
        write(folder, "common/data/sample/1.in", b"2\n1 1\n1 1\n")
        write(folder, "over/problem.yaml", b"name: Over\n")
        write(folder, "over/data/invalid_input/bad.in", b"1\n1 1\n")
        write(folder, "over/data/valid_output/fine.in", b"2\n1 1\n1 1\n")
        write(folder, "over/data/valid_output/fine.out", b"1 2\n1 3\n2 3\n")
        for form, places in (("legacy", ["output_validators/tarvolt/", "problem_statement/",
                                         "problem_statement/problem.html"]),
                             ("2025-09", ["output_validator/", "statement/", "problem.html"])):
            status, error = self.run(folder, form, ("common", "over"))
            assert status == 0, f"{form}: {error!r}"
            package = f"{folder}/out/tarvolt/"
            validator, statement, html = places
            expected = {
                validator + os.path.basename(self.validators[0]),
                "input_validators/tarvolt/" + os.path.basename(self.validators[1]),
                statement + "problem.en.tex", html, "problem.yaml", "data/sample/1.in",
                "data/sample/1.ans", "data/invalid_input/bad.in", "data/valid_output/fine.in",
                "data/valid_output/fine.ans", "data/valid_output/fine.out",
            }
            found = {os.path.relpath(os.path.join(root, name), package)
                     for root, _, names in os.walk(package) for name in names}
            expect_same(f"{form}: the package's files", sorted(found), sorted(expected))
            expect_same(f"{form}: problem.yaml", read(package + "problem.yaml"),
                        b"name: Over\n")
            assert b"<h1>Test</h1>" in read(package + html), f"{form}: {read(package + html)!r}"


    def run_cms(self, folder):
        script = os.path.join(os.path.dirname(self.script), "make_cms_task.cmake")
        write(folder, "checker", b"#!/bin/sh\n")
        result = run([self.cmake, f"-DPACKAGE={folder}/out/tarvolt",
                      f"-DTASK={folder}/cms/tarvolt", f"-DZIP={folder}/cms/tarvolt.zip",
                      f"-DCHECKER={folder}/checker", "-DNAME=tarvolt", "-DTITLE=Test", "-P",
                      script], timeout=TIMEOUT)
        return result.returncode, b" ".join(result.stderr.split())

    def check_cms_task(self, folder):
        write(folder, "src/statement/problem.en.tex", STATEMENT)
        write(folder, "src/data/sample/1.in", b"2\n1 1\n1 1\n")
        assert self.run(folder)[0] == 0, "the package is not written"
        os.makedirs(os.path.join(folder, "cms"))
        status, error = self.run_cms(folder)
        assert status != 0 and b"has no samples or no secret instances" in error, \
            f"exit status {status}, standard error {error!r}"
        assert os.listdir(os.path.join(folder, "cms")) == [], "something was left behind"
        write(folder, "src/data/secret/b.in", b"2\n2 1\n1 2\n")
        write(folder, "src/data/secret/a.in", b"2\n1 2\n2 1\n")
        assert self.run(folder)[0] == 0, "the package is not written"
        status, error = self.run_cms(folder)
        assert status == 0, f"exit status {status}, standard error {error!r}"
        task = f"{folder}/cms/tarvolt/"
        for i, instance in enumerate(["sample/1", "secret/a", "secret/b"]):
            expect_same(f"input{i}.txt", read(f"{task}input/input{i}.txt"),
                        read(f"{folder}/src/data/{instance}.in"))
        assert b'public_testcases: "0"\n' in read(task + "task.yaml"), read(task + "task.yaml")
        assert os.access(task + "check/checker", os.X_OK), "check/checker is not executable"


def table(cmake, script, solve, *validators):
    make = MakePackage(*(os.path.abspath(path) for path in (cmake, script, solve)),
                       [os.path.abspath(path) for path in validators])
    return in_folders([
        ("a faulty instance stops it and leaves nothing", make.check_faulty_instance),
        ("no instance stops it and leaves nothing", make.check_no_instances),
        ("a name a package may not hold stops it before anything is written, and leaves nothing",
         make.check_refused_names),
        ("LaTeX the HTML cannot show stops it and leaves nothing", make.check_refused_statements),
        ("a file in two trees stops it and leaves nothing", make.check_file_in_two_trees),
        ("an instance taken out of the sources leaves the package", make.check_instance_taken_out),
        ("each format puts the files where it keeps them", make.check_formats),
        ("a CMS task: its tests in order, and none without secret instances",
         make.check_cms_task),
    ])


if __name__ == "__main__":
    main(table, 5)
