#!/usr/bin/env python3
"""A problem package, checked the way the verifiers of Kattis, BAPCtools and DOMjudge check it.

Usage: package_test.py FORMAT PACKAGE_DIR PACKAGE_ZIP CXX
FORMAT is legacy, legacy-scoring, 2025-09 or 2025-09-scoring. The package's output validator,
input validator and submissions are built from the package's own sources with CXX, as a judge host builds them. Every instance must
pass the input validator (exit 42), and each made from it as the verifiers make them, out of its
exact layout (a sign, a leading zero, a space too many, CR LF, a line end too few or too many),
must be rejected (43) with the line it is on; every answer file must be accepted by the output validator
as a team's output (42), and so must the accepted submission's output on every instance; a
wrong answer gets 43, whatever flags the validator is given. Outputs made from each sample's
answer the way BAPCtools makes them must be accepted or rejected as the format expects. The
statement's HTML must hold the LaTeX's text. The zip must hold the package's files, named from
its top. For a scoring package also: answers no longer than the standard solution, and the
accepted submission scored by them with the flag the package gives the validator. For a 2025-09
package also: its problem.yaml, the instances and outputs under data/invalid_* and
data/valid_output, the verdicts and messages of submissions/submissions.yaml, and, where it has
one, that generators/generators.yaml makes exactly the data in the package with the generator's
single source in it and the accepted submission, each built as a judge host builds them. Exits
77 (skipped) when CXX is missing, or for a 2025-09 package when Python's yaml is.
"""

import importlib.util
import os
import re
import shutil
import tempfile
import zipfile

from checks import Skip, expect_same, in_folders, main, problems_of, read, report, run

TIMEOUT = 120
ACCEPTED = 42
REJECTED = 43
FLAGS = ["-O2", "-std=gnu++17"]
# What verifiers add when they feed an answer file to the output validator; it must not matter.
STRICT = ["case_sensitive", "space_change_sensitive"]
SUBMISSION = "submissions/accepted/recursion.cpp"
UUID = "271d2147-6876-47fc-9579-aee31b0f9972"
LAYOUTS = {
    "legacy": {
        "output validator": "output_validators/tarvolt/tarvolt-validator.cpp",
        "statement": "problem_statement/problem.en.tex",
        "statement html": "problem_statement/problem.html",
        "problem.yaml": ["name: Tarvolt", f"uuid: {UUID}", "license: cc by-sa",
                         "rights_owner: The tarvolt-checker developers", "validation: custom",
                         "limits:", "  output: 16"],
    },
    "legacy-scoring": {
        "output validator": "output_validators/tarvolt/tarvolt-validator.cpp",
        "statement": "problem_statement/problem.en.tex",
        "statement html": "problem_statement/problem.html",
        "problem.yaml": ["name: Tarvolt", "uuid: 0b6fff3c-2f74-4cb8-b08a-0548c77aeb2a",
                         "license: cc by-sa", "rights_owner: The tarvolt-checker developers",
                         "type: scoring", "validation: custom score", "validator_flags: score",
                         "limits:", "  output: 16"],
    },
    "2025-09": {
        "output validator": "output_validator/tarvolt-validator.cpp",
        "statement": "statement/problem.en.tex",
        "statement html": "problem.html",
        "problem.yaml": ["problem_format_version: 2025-09", "name: Tarvolt", f"uuid: {UUID}",
                         "license: cc by-sa", "rights_owner: The tarvolt-checker developers",
                         "limits:", "  output: 16"],
    },
    "2025-09-scoring": {
        "output validator": "output_validator/tarvolt-validator.cpp",
        "statement": "statement/problem.en.tex",
        "statement html": "problem.html",
        "problem.yaml": ["problem_format_version: 2025-09", "type: scoring", "name: Tarvolt",
                         "uuid: 0b6fff3c-2f74-4cb8-b08a-0548c77aeb2a", "license: cc by-sa",
                         "rights_owner: The tarvolt-checker developers", "limits:",
                         "  output: 16"],
    },
}
# The flag each scoring package must give the output validator, and the file it asks for. The
# 2025-09 format takes score.txt for points, not a share of a case's points, so there it must be
# score_multiplier.
SCORE_FILES = {"legacy-scoring": ("score", "score.txt"),
               "2025-09-scoring": ("score_multiplier", "score_multiplier.txt")}
INPUT_VALIDATOR = "input_validators/tarvolt/tarvolt-input-validator.cpp"
GENERATOR = "generators/tarvolt-gen/tarvolt-gen.cpp"
FAULTY_INSTANCES = [
    ("one slice", b"1\n1 1\n"),
    ("a slice too weak", b"3\n1 5\n1 0\n1 2\n"),
    ("a pair too many", b"2\n1 1\n1 1\n1 1\n"),
]
# Instances made from each valid one as the package verifiers make them, to test an input
# validator: an instance out of its exact layout is no instance, whatever its numbers.
INVALID_FROM_INSTANCE = [
    ("a leading zero", lambda i: b"0" + i),
    ("a plus sign", lambda i: b"+" + i),
    ("a leading space", lambda i: b" " + i),
    ("a space before the last line end", lambda i: i[:-1] + b" \n"),
    ("CR LF line ends", lambda i: i.replace(b"\n", b"\r\n")),
    ("no last line end", lambda i: i[:-1]),
    ("an empty line after", lambda i: i + b"\n"),
    ("a tab for the first space", lambda i: i.replace(b" ", b"\t", 1)),
]
# Outputs made from a sample's answer as BAPCtools makes them to test an output validator: the
# moves with their white space changed are still the moves; anything else is not.
VALID_FROM_ANSWER = [
    ("leading space", lambda a: b" " + a),
    ("an empty line after", lambda a: a + b"\n"),
    ("a space before the last line end", lambda a: a[:-1] + b" \n"),
    ("every space a line end", lambda a: a.replace(b" ", b"\n")),
    ("every line end a space", lambda a: a.replace(b"\n", b" ")),
    ("no last line end", lambda a: a[:-1]),
    ("CR LF line ends", lambda a: a.replace(b"\n", b"\r\n")),
]
INVALID_FROM_ANSWER = [
    ("empty", lambda a: b""),
    ("one line end", lambda a: b"\n"),
    ("latin-1 text", lambda a: "Naïve".encode("latin-1")),
    ("random text", lambda a: b"YVRtr&*teTsRjs8ZC2%kN*T63V@jJq!d"),
    ("DEL", lambda a: b"\x7f"),
    ("a euro sign", lambda a: "\u20ac".encode()),
    ("a shrug", lambda a: "¯\\_(ツ)_/¯".encode()),
    ("an Arabic ligature", lambda a: "\ufdfd".encode()),
    ("a number run into the last line", lambda a: a + b"42\n"),
    ("a word run into the last line", lambda a: a + b"hello\n"),
    ("a word after the last move", lambda a: a[:-1] + b" hello\n"),
    ("a number after the last move", lambda a: a[:-1] + b" 42\n"),
    ("a non-ASCII byte after the moves", lambda a: a + b"\xc3\xa9\n"),
]


def package_files(package):
    """Every file of the package, as a path from its top with / between folders."""
    found = []
    for folder, _, names in os.walk(package):
        for name in names:
            found.append(os.path.relpath(os.path.join(folder, name), package).replace(os.sep, "/"))
    return sorted(found)


def instances(package, groups=("sample", "secret", "invalid_output", "valid_output")):
    return [path[:-3] for path in package_files(package)
            if path.endswith(".in") and path.split("/")[1] in groups]


def validate(validator, package, instance, team_output, folder, flags=()):
    """The output validator's exit status and judge message on a team's output, as a verifier
    calls it."""
    feedback = tempfile.mkdtemp(dir=folder)
    result = run([validator, os.path.join(package, instance + ".in"),
                  os.path.join(package, instance + ".ans"), feedback + "/", *flags],
                 stdin=team_output, timeout=TIMEOUT)
    message = b""
    if os.path.exists(os.path.join(feedback, "judgemessage.txt")):
        message = read(os.path.join(feedback, "judgemessage.txt"))
    return result.returncode, message


def statement_text(tex):
    """The words of a LaTeX statement, without its math, commands and comments."""
    tex = re.sub(r"(?m)%.*$", "", tex)
    return re.findall(r"[A-Za-z]+", re.sub(r"\$[^$]*\$|\\[a-z]+\*?", " ", tex))


def html_text(html):
    """The words of an HTML statement's body, without its math."""
    body = html[html.index("<body>"):]
    body = re.sub(r"<var>[^<]*</var>|<su[bp]>.*?</su[bp]>|<[^>]*>|&[a-z]+;", " ", body)
    return re.findall(r"[A-Za-z]+", body)


class Package:
    def __init__(self, form, package, archive, compiler):
        self.form, self.layout = form, LAYOUTS[form]
        self.package, self.archive, self.compiler = package, archive, compiler
        self.programs = {}

    def path(self, name):
        return os.path.join(self.package, name)

    def build(self, folder):
        """Each program from the package's source, as a judge host builds it."""
        sources = [("output validator", self.layout["output validator"]),
                   ("input validator", INPUT_VALIDATOR)]
        sources += [(path, path) for path in package_files(self.package)
                    if path.startswith("submissions/") and path.endswith(".cpp")]
        if os.path.exists(self.path(GENERATOR)):
            sources.append(("generator", GENERATOR))
        for name, source in sources:
            program = os.path.join(folder, re.sub(r"[^a-z0-9-]", "-", name))
            result = run([self.compiler] + FLAGS + [self.path(source), "-o", program],
                         timeout=TIMEOUT)
            assert result.returncode == 0, f"{name} does not build: {result.stderr[:2000]!r}"
            self.programs[name] = program

    def validate(self, instance, output, folder, flags=()):
        return validate(self.programs["output validator"], self.package, instance, output,
                        folder, flags)

    def check_layout(self, folder):
        files = package_files(self.package)
        for required in ("problem.yaml", self.layout["statement"], self.layout["statement html"],
                         self.layout["output validator"], INPUT_VALIDATOR, SUBMISSION):
            assert required in files, f"{required} is missing"
        lines = [line.split("#")[0].rstrip()
                 for line in read(self.path("problem.yaml")).decode().splitlines()]
        assert [line for line in lines if line] == self.layout["problem.yaml"], \
            f"problem.yaml holds {lines}"
        for group in ("sample", "secret"):
            assert any(i.startswith(f"data/{group}/") for i in instances(self.package)), \
                f"no instance in data/{group}"
        answers = [path[:-4] for path in files if path.endswith(".ans")]
        assert sorted(answers) == sorted(instances(self.package)), \
            f"instances {instances(self.package)} and answers {answers} do not pair up"

    def check_statement(self, folder):
        tex = read(self.path(self.layout["statement"])).decode()
        html = read(self.path(self.layout["statement html"])).decode()
        name = re.search(r"\\problemname\{([^}]*)\}", tex).group(1)
        assert name == "Tarvolt", f"\\problemname is {name!r}"
        assert f"<title>{name}</title>" in html and f"<h1>{name}</h1>" in html, html[:500]
        expect_same("the statement's words in its HTML", html_text(html),
                    statement_text(tex))
        for variable in ("N", "w", "s", "i"):
            assert f"<var>{variable}</var>" in html, f"no variable {variable} in the HTML"

    def check_instances(self, folder):
        for instance in instances(self.package):
            text = read(self.path(instance + ".in"))
            result = run([self.programs["input validator"]], stdin=text, timeout=TIMEOUT)
            assert (result.returncode, result.stdout) == (ACCEPTED, b""), \
                f"{instance}.in: exit status {result.returncode}, {result.stderr!r}"
            for name, spoil in INVALID_FROM_INSTANCE:
                result = run([self.programs["input validator"]], stdin=spoil(text),
                             timeout=TIMEOUT)
                assert result.returncode == REJECTED and result.stderr.startswith(b"line "), \
                    f"{instance}.in with {name}: exit status {result.returncode}"
        faulty = FAULTY_INSTANCES + [(path, read(self.path(path))) for path in
                                     package_files(self.package)
                                     if path.startswith("data/invalid_input/")
                                     and path.endswith(".in")]
        for name, text in faulty:
            result = run([self.programs["input validator"]], stdin=text, timeout=TIMEOUT)
            assert result.returncode == REJECTED, f"{name}: exit status {result.returncode}"

    def check_answers(self, folder):
        for instance in instances(self.package):
            answer = read(self.path(instance + ".ans"))
            for flags in ((), STRICT):
                status, message = self.validate(instance, answer, folder, flags)
                assert status == ACCEPTED, \
                    f"{instance}.ans with {flags}: exit status {status}, {message!r}"

    def check_submission(self, folder):
        for instance in instances(self.package):
            result = run([self.programs[SUBMISSION]], stdin=read(self.path(instance + ".in")),
                         timeout=TIMEOUT)
            assert result.returncode == 0, f"{instance}: exit status {result.returncode}"
            status, message = self.validate(instance, result.stdout, folder)
            assert status == ACCEPTED, f"{instance}: exit status {status}, {message!r}"

    def check_wrong_answers(self, folder):
        instance = instances(self.package, ("sample",))[0]
        answer = read(self.path(instance + ".ans"))
        last_move_left_out = answer[:answer.rstrip(b"\n").rfind(b"\n") + 1]
        for name, output in (("no moves", b""), ("the last move left out", last_move_left_out),
                             ("a move onto its own location", b"1 1\n" + answer)):
            for flags in ((), STRICT, ["team_feedback", "--unknown", "x"]):
                status, message = self.validate(instance, output, folder, flags)
                assert status == REJECTED, f"{name} with {flags}: exit status {status}, {message!r}"

    def check_outputs_from_samples(self, folder):
        for instance in instances(self.package, ("sample",)):
            answer = read(self.path(instance + ".ans"))
            for table, expected in ((VALID_FROM_ANSWER, ACCEPTED), (INVALID_FROM_ANSWER, REJECTED)):
                for name, make in table:
                    status, message = self.validate(instance, make(answer), folder, STRICT)
                    assert status == expected, \
                        f"{instance}, {name}: exit status {status}, {message!r}"

    def score_flags(self):
        """The validator's arguments on secret data, as the package gives them."""
        if self.form == "legacy-scoring":
            # This one runs where Python has no yaml, and the key is one plain line.
            flags = re.search(r"(?m)^validator_flags:(.*)$", read(self.path("problem.yaml")).decode())
            return flags.group(1).split("#")[0].split() if flags else []
        import yaml
        group = yaml.safe_load(read(self.path("data/secret/test_group.yaml")))
        return group["output_validator_args"]

    def check_scores(self, folder):
        """Answers no longer than the standard solution, and the accepted submission, which
        makes the standard one, scored by them as the validator's flag asks."""
        flag, score_file = SCORE_FILES[self.form]
        flags = self.score_flags()
        assert flags == [flag], f"the validator is given {flags}, not {flag}"
        # The legacy format gives the flag on every test case, 2025-09 only where a group does.
        groups = ("sample", "secret") if self.form == "legacy-scoring" else ("secret",)
        for instance in instances(self.package, groups):
            slices = int(read(self.path(instance + ".in")).split()[0])
            answer = read(self.path(instance + ".ans")).count(b"\n")
            assert answer <= 2 ** slices - 1, f"{instance}.ans: {answer} moves"
            output = run([self.programs[SUBMISSION]], stdin=read(self.path(instance + ".in")),
                         timeout=TIMEOUT).stdout
            feedback = tempfile.mkdtemp(dir=folder)
            result = run([self.programs["output validator"], self.path(instance + ".in"),
                          self.path(instance + ".ans"), feedback + "/", *flags],
                         stdin=output, timeout=TIMEOUT)
            assert result.returncode == ACCEPTED, f"{instance}: exit status {result.returncode}"
            written = set(os.listdir(feedback)) & {name for _, name in SCORE_FILES.values()}
            assert written == {score_file}, f"{instance}: the validator wrote {written}"
            score = float(read(os.path.join(feedback, score_file)))
            wanted = min(1, answer / output.count(b"\n"))
            assert abs(score - wanted) <= 1e-9 * wanted, f"{instance}: {score}, not {wanted}"

    def check_zip(self, folder):
        with zipfile.ZipFile(self.archive) as archive:
            entries = {info.filename: info for info in archive.infolist() if not info.is_dir()}
            assert sorted(entries) == package_files(self.package), \
                f"the zip holds {sorted(entries)}"
            for name in entries:
                expect_same(f"{name} in the zip", archive.read(name), read(self.path(name)))

    # What only the 2025-09 format holds.

    def check_problem_yaml(self, folder):
        import yaml
        config = yaml.safe_load(read(self.path("problem.yaml")))
        assert config["problem_format_version"] == "2025-09", config
        # Unknown keys are errors in this format, and the validator is used because it is there.
        assert "validation" not in config and "validator_flags" not in config, config
        tex = read(self.path(self.layout["statement"])).decode()
        assert f"\\problemname{{{config['name']}}}" in tex, "\\problemname is not the name"
        assert not os.path.exists(self.path("output_validators")), "output_validators/ is there"
        group = yaml.safe_load(read(self.path("data/sample/test_group.yaml")))
        assert group == {"output_validator_args": ["team_feedback"]}, group
        if self.form == "2025-09-scoring":
            # BAPCtools would make its answers again with the accepted submission, which gives
            # the standard solution, not the fewest moves.
            assert not os.path.exists(self.path("generators")), "generators/ is there"

    def check_validation_data(self, folder):
        files = package_files(self.package)
        for group, expected in (("invalid_output", REJECTED), ("valid_output", ACCEPTED)):
            cases = instances(self.package, (group,))
            assert cases, f"no case in data/{group}"
            for case in cases:
                assert f"{case}.out" in files, f"{case}.out is missing"
                status, message = self.validate(case, read(self.path(case + ".out")), folder)
                assert status == expected, f"{case}.out: exit status {status}, {message!r}"
        assert any(path.startswith("data/invalid_input/") for path in files), \
            "no case in data/invalid_input"

    def check_submissions_yaml(self, folder):
        import yaml
        expected = yaml.safe_load(read(self.path("submissions/submissions.yaml")))
        built = sorted(name for name in self.programs if name.startswith("submissions/"))
        assert sorted("submissions/" + name for name in expected) == built, \
            f"submissions.yaml names {sorted(expected)}, the package holds {built}"
        verdicts = {ACCEPTED: "AC", REJECTED: "WA"}
        for name, rules in expected.items():
            got, messages = set(), []
            for instance in instances(self.package, ("sample", "secret")):
                result = run([self.programs["submissions/" + name]],
                             stdin=read(self.path(instance + ".in")), timeout=TIMEOUT)
                if result.returncode != 0:
                    got.add("RTE")
                    continue
                status, message = self.validate(instance, result.stdout, folder)
                got.add(verdicts[status])
                messages.append(message.decode())
            assert got <= set(rules["permitted"]), f"{name} gets {got}, permitted {rules}"
            if "message" in rules:
                assert any(rules["message"] in message for message in messages), \
                    f"{name}: {rules['message']!r} is in no judgemessage.txt"

    def check_generators_yaml(self, folder):
        """generators.yaml makes exactly the data in the package: each test case that it names,
        and no other, with its files written out or made by the generator it names; the answers
        by the accepted submission, as BAPCtools makes them."""
        import yaml
        config = yaml.safe_load(read(self.path("generators/generators.yaml")))
        assert config["solution"] == "/" + SUBMISSION, config["solution"]
        made = {}

        def walk(directory, prefix):
            if "test_group.yaml" in directory:
                made[prefix + "test_group.yaml"] = yaml.safe_dump(
                    directory["test_group.yaml"]).encode()
            for name, case in directory.get("data", {}).items():
                if isinstance(case, dict) and "data" in case:
                    walk(case, f"{prefix}{name}/")
                    continue
                if isinstance(case, str):
                    case = {"generate": case}
                if "generate" in case:
                    program, *arguments = case["generate"].split()
                    assert program == "tarvolt-gen", case
                    result = run([self.programs["generator"]] + arguments, timeout=TIMEOUT)
                    assert result.returncode == 0, f"{name}: {result.stderr!r}"
                    made[f"{prefix}{name}.in"] = result.stdout
                for extension in ("in", "ans", "out"):
                    if extension in case:
                        made[f"{prefix}{name}.{extension}"] = case[extension].encode()
                if not prefix.startswith("invalid_input/"):
                    result = run([self.programs[SUBMISSION]], stdin=made[f"{prefix}{name}.in"],
                                 timeout=TIMEOUT)
                    made.setdefault(f"{prefix}{name}.ans", result.stdout)

        walk(config, "")
        data = [path[len("data/"):] for path in package_files(self.package)
                if path.startswith("data/")]
        expect_same("the files generators.yaml makes", sorted(made), sorted(data))
        for name, content in made.items():
            if name.endswith(".yaml"):
                expect_same(name, yaml.safe_load(content),
                            yaml.safe_load(read(self.path("data/" + name))))
            else:
                expect_same(name, content, read(self.path("data/" + name)))


def table(form, package, archive, cxx):
    if form not in LAYOUTS:
        print(__doc__)
        return 2
    package, archive = os.path.abspath(package), os.path.abspath(archive)
    compiler = shutil.which(cxx)
    if not compiler:
        raise Skip(f"{cxx} is missing: the package's programs cannot be built")
    checks = Package(form, package, archive, compiler)
    rows = [
        ("the package holds what the format needs", checks.check_layout),
        ("the statement's HTML says what its LaTeX says", checks.check_statement),
        ("every instance passes the input validator, a faulty one does not",
         checks.check_instances),
        ("every answer file is accepted as a team's output, with strict flags too",
         checks.check_answers),
        ("the accepted submission is accepted on every instance", checks.check_submission),
        ("wrong answers are rejected, whatever the flags", checks.check_wrong_answers),
        ("outputs made from the samples: white space does not matter, anything else does",
         checks.check_outputs_from_samples),
        ("the zip holds the package, named from its top", checks.check_zip),
    ]
    if form.endswith("-scoring"):
        rows.append(("answers no longer than the standard, and the submission scored by them",
                      checks.check_scores))
    if form.startswith("2025-09"):
        if importlib.util.find_spec("yaml") is None:
            raise Skip("Python's yaml (Debian's python3-yaml) is missing: the package's YAML "
                       "files cannot be read")
        rows += [
            ("problem.yaml and test_group.yaml as the 2025-09 format has them",
             checks.check_problem_yaml),
            ("invalid outputs are rejected and valid ones accepted", checks.check_validation_data),
            ("each submission gets the verdicts and message of submissions.yaml",
             checks.check_submissions_yaml),
        ]
        if form == "2025-09":
            rows.append(("generators.yaml makes exactly the data in the package",
                          checks.check_generators_yaml))
    with tempfile.TemporaryDirectory() as programs:
        built = problems_of(checks.build, programs)
        return report([("the package's programs build", built)] if built else
                      in_folders(rows))


if __name__ == "__main__":
    main(table, 4)
