#!/usr/bin/env python3
"""tarvolt-visualiser run as a judge system runs an output visualiser: its images of the
examples, read back as XML, and what it refuses.

Usage: visualiser_test.py VISUALISER EXAMPLES REPLAY_CSS
Each case runs `VISUALISER INSTANCE ANSWER FEEDBACK_DIR < MOVES` in the examples folder, with
a feedback folder that already holds the output validator's judgemessage.txt. Both images must
be well-formed SVG that draw the stacks as the checker left them (the data attributes of each
location and slice), in the replay page's colours (the custom properties of REPLAY_CSS), and
nothing else may change in the folder. Only judgeimage.svg may say anything of the answer file.
"""

import os
import re
import shutil
import xml.etree.ElementTree as ElementTree

from checks import Skip, expect_run, in_folders, main, read, run, write

SVG = "{http://www.w3.org/2000/svg}"
MESSAGE = b"The moves are accepted.\n"


def palette(css_path):
    """The custom properties of the :root rule of the replay page's style sheet."""
    css = read(css_path).decode()
    root = re.search(r":root \{(.*?)\}", css, re.S).group(1)
    return dict(re.findall(r"--([a-z-]+): (#[0-9a-f]{6});", root))


def visualise(visualiser, examples, folder, instance, moves, answer="solution.txt", extra=()):
    """Runs the visualiser on example files; returns the run and the feedback folder's files."""
    feedback = os.path.join(folder, "feedback")
    write(feedback, "judgemessage.txt", MESSAGE)
    with open(os.path.join(examples, moves), "rb") as stdin:
        result = run([visualiser, instance, answer, feedback, *extra], examples, stdin)
    files = {name: read(os.path.join(feedback, name)) for name in os.listdir(feedback)}
    return result, files


def parsed(image, name):
    try:
        return ElementTree.fromstring(image)
    except ElementTree.ParseError as error:
        raise AssertionError(f"{name} is not well-formed XML: {error}") from None


def texts(root):
    return ["".join(t.itertext()) for t in root.iter(SVG + "text")]


def slices(root):
    """Every slice block's data attributes, by (location or 'wanted', slice number)."""
    found = {}
    for group in root.iter(SVG + "g"):
        place = group.get("data-location") or ("wanted" if group.get("data-wanted") else None)
        if place is None:
            continue
        for block in group.iter(SVG + "g"):
            if block.get("class") == "slice":
                ghost = "ghost" if block.get("data-ghost") else ""
                found[(place, block.get("data-slice") + ghost)] = block
    return found


def expect_images(files, verdict, position, arrangement, answer):
    """Both images well-formed and alike but for the answer line; returns the team's root."""
    assert sorted(files) == ["judgeimage.svg", "judgemessage.txt", "teamimage.svg"], sorted(files)
    assert files["judgemessage.txt"] == MESSAGE, "judgemessage.txt was changed"
    team = parsed(files["teamimage.svg"], "teamimage.svg")
    judge = parsed(files["judgeimage.svg"], "judgeimage.svg")
    for name, root in (("teamimage.svg", team), ("judgeimage.svg", judge)):
        assert root.tag == SVG + "svg", f"{name} is a {root.tag}"
        shown = (root.get("data-position"), root.get("data-arrangement"))
        assert shown == (position, arrangement), f"{name} shows {shown}"
        verdicts = [t for t in root.iter(SVG + "text") if t.get("class") == "verdict"]
        assert [t.text for t in verdicts] == [verdict], f"{name} says {texts(root)[:2]}"
    answers = [t.text for t in judge.iter(SVG + "text") if t.get("data-answer")]
    assert answers == [answer], f"judgeimage.svg's answer line {answers}"
    assert not any(e.get("data-answer") for e in team.iter()), "teamimage.svg shows the answer"
    assert not any("nswer" in t for t in texts(team)), f"teamimage.svg says {texts(team)}"
    others = texts(judge)
    others.remove(answer)
    assert others == texts(team), "the images differ in more than the answer line"
    return team


def expect_locations(root, wanted):
    got = {g.get("data-location") or "wanted": g.get("data-slices")
           for g in root.iter(SVG + "g") if g.get("class") == "location"}
    assert got == wanted, f"locations {got}"


def expect_colours(root, colours):
    """Every colour drawn is one of the page's."""
    allowed = set(colours.values()) | {"none"}
    for element in root.iter():
        for attribute in ("fill", "stroke"):
            value = element.get(attribute)
            assert value is None or value in allowed, f"{attribute}={value} is not the page's"


def table(visualiser, examples, css):
    colours = palette(css)

    def accepted(folder):
        result, files = visualise(visualiser, examples, folder, "puzzle.txt", "solution.txt")
        expect_run(result, 0, b"", b"")
        team = expect_images(files, "You have moved the tarvolt in a valid way using 5 moves.",
                             "5", "location 1: empty; location 2: empty; location 3: 1 2 3",
                             "Answer file: a solution in 5 moves.")
        assert team.get("data-verdict") == "accepted"
        expect_locations(team, {"1": "", "2": "", "3": "1 2 3"})
        blocks = slices(team)
        loads = {key: blocks[key].get("data-load") for key in blocks}
        assert loads == {("3", "1"): "0", ("3", "2"): "1", ("3", "3"): "3"}, loads
        assert blocks[("3", "3")].get("data-state") == "full"
        # As on the page: wider with the weight (1, 2, 3 here), the heaviest across the row,
        # each in the middle of it.
        slabs = [next(blocks[("3", s)].iter(SVG + "rect")) for s in ("1", "2", "3")]
        widths = [int(slab.get("width")) for slab in slabs]
        assert widths[0] < widths[1] < widths[2], f"slab widths {widths}"
        middles = {int(slab.get("x")) * 2 + int(slab.get("width")) for slab in slabs}
        assert max(middles) - min(middles) <= 1, f"slabs off the middle: {middles}"
        verdict = next(t for t in team.iter(SVG + "text") if t.get("class") == "verdict")
        assert verdict.get("fill") == colours["accept"]
        expect_colours(team, colours)

    def refused(folder):
        result, files = visualise(visualiser, examples, folder, "puzzle.txt",
                                  "invalid-move-overload.txt")
        expect_run(result, 0, b"", b"")
        team = expect_images(files, "Move #3 (1-indexed) is invalid.", "2",
                             "location 1: 3; location 2: 1; location 3: 2",
                             "Answer file: a solution in 5 moves.")
        assert team.get("data-verdict") == "rejected"
        expect_locations(team, {"1": "3", "2": "1", "3": "2"})
        blocks = slices(team)
        assert sorted(blocks) == [("1", "3"), ("2", "1"), ("2", "3ghost"), ("3", "2")]
        assert blocks[("1", "3")].get("data-moving") == "true", "the moving slice is not marked"
        bearer = blocks[("2", "1")]
        facts = {k: bearer.get(k) for k in ("data-load", "data-would-bear", "data-overloaded",
                                             "data-state")}
        assert facts == {"data-load": "0", "data-would-bear": "3", "data-overloaded": "true",
                         "data-state": "overloaded"}, facts
        frame = bearer.find(SVG + "rect")
        drawn = (frame.get("fill"), frame.get("stroke"))
        assert drawn == (colours["over-paper"], colours["over"]), f"the bearer drawn {drawn}"
        shown = texts(team)
        assert ("Slice 1 (1-indexed) at location 2 would bear 3 against its strength of 2 if "
                "slice 3 were put there.") in shown, shown
        expect_colours(team, colours)

    def not_solved(folder):
        result, files = visualise(visualiser, examples, folder, "puzzle.txt",
                                  "not-all-at-location-3.txt")
        expect_run(result, 0, b"", b"")
        team = expect_images(
            files, "By the end of your moves, some slice(s) are not at the new location .", "3",
            "location 1: 3; location 2: empty; location 3: 1 2",
            "Answer file: a solution in 5 moves.")
        expect_locations(team, {"1": "3", "2": "", "3": "1 2", "wanted": "1 2 3"})
        wanted = [key for key in slices(team) if key[0] == "wanted"]
        assert wanted == [("wanted", "1"), ("wanted", "2"), ("wanted", "3")], wanted
        expect_colours(team, colours)

    def empty_location(folder):
        result, files = visualise(visualiser, examples, folder, "puzzle.txt",
                                  "invalid-move-empty-location.txt")
        expect_run(result, 0, b"", b"")
        team = expect_images(files, "Move #2 (1-indexed) is invalid.", "1",
                             "location 1: 2 3; location 2: 1; location 3: empty",
                             "Answer file: a solution in 5 moves.")
        marked = [g.get("data-location") for g in team.iter(SVG + "g")
                  if g.get("data-empty-source")]
        assert marked == ["3"], f"empty source marked at {marked}"

    def markup_in_moves(folder):
        write(folder, "moves.txt", b"1 2\n1 <b>&x'y\n")
        feedback = os.path.join(folder, "feedback")
        write(feedback, "judgemessage.txt", MESSAGE)
        with open(os.path.join(folder, "moves.txt"), "rb") as stdin:
            result = run([visualiser, os.path.join(examples, "puzzle.txt"),
                          os.path.join(examples, "solution.txt"), feedback + os.sep], folder,
                         stdin)
        expect_run(result, 0, b"", b"")
        files = {name: read(os.path.join(feedback, name)) for name in os.listdir(feedback)}
        team = expect_images(files, "Move #2 (1-indexed) is not a pair of integers.", "1",
                             "location 1: 2 3; location 2: 1; location 3: empty",
                             "Answer file: a solution in 5 moves.")
        shown = texts(team)
        assert "Found \"<b>&x'y\" where a location number should be." in shown, shown
        assert not list(team.iter(SVG + "b")), "markup from the moves became an element"

    def extra_arguments_and_no_answer(folder):
        result, files = visualise(visualiser, examples, folder, "puzzle.txt", "solution.txt",
                                  "missing.ans", ["team_feedback", "x"])
        expect_run(result, 0, b"", b"")
        expect_images(files, "You have moved the tarvolt in a valid way using 5 moves.", "5",
                      "location 1: empty; location 2: empty; location 3: 1 2 3",
                      "Cannot open the answer file: there is no such file.")

    def faulty_instance(folder):
        result, files = visualise(visualiser, examples, folder, "bad-puzzle-too-weak.txt",
                                  "solution.txt")
        expect_run(result, 1, b"",
                   b"tarvolt-visualiser: Bad input: Strength of slice 3 (1-indexed) cannot hold "
                   b"the slices above it.\n")
        assert sorted(files) == ["judgemessage.txt"], f"files {sorted(files)}"

    def no_feedback_folder(folder):
        missing = os.path.join(folder, "missing")
        with open(os.path.join(examples, "solution.txt"), "rb") as stdin:
            result = run([visualiser, "puzzle.txt", "solution.txt", missing], examples, stdin)
        expect_run(result, 1, b"",
                   f"tarvolt-visualiser: cannot write {missing}/teamimage.svg: No such file or "
                   f"directory\n"
                   f"tarvolt-visualiser: cannot write {missing}/judgeimage.svg: No such file or "
                   f"directory\n".encode())

    def too_few_arguments(folder):
        result = run([visualiser, "puzzle.txt", "solution.txt"], examples)
        expect_run(result, 2, b"", b"Usage: tarvolt-visualiser instance.in answer_file "
                   b"feedback_dir [extra args] < moves\n")

    def help_on_standard_output(folder):
        result = run([visualiser, "--help"], examples, b"never read")
        assert result.returncode == 2 and result.stderr == b"", result
        assert result.stdout.startswith(b"Usage: tarvolt-visualiser instance.in answer_file"), \
            result.stdout[:100]
        assert sorted(os.listdir(folder)) == [], "it wrote something"

    # Faults found in review: "" put the images where the visualiser was started, an image
    # that was the instance replaced it, and a signal mid-write left a temporary file.
    def empty_feedback_folder(folder):
        with open(os.path.join(examples, "solution.txt"), "rb") as stdin:
            result = run([visualiser, os.path.join(examples, "puzzle.txt"),
                          os.path.join(examples, "solution.txt"), ""], folder, stdin)
        expect_run(result, 1, b"", b"tarvolt-visualiser: cannot write the images: the feedback"
                   b" folder's name is empty\n")
        assert sorted(os.listdir(folder)) == [], f"files {sorted(os.listdir(folder))}"

    def image_that_is_the_instance(folder):
        feedback = os.path.join(folder, "feedback")
        write(folder, "puzzle.txt", read(os.path.join(examples, "puzzle.txt")))
        os.mkdir(feedback)
        os.link(os.path.join(folder, "puzzle.txt"), os.path.join(feedback, "teamimage.svg"))
        with open(os.path.join(examples, "solution.txt"), "rb") as stdin:
            result = run([visualiser, "puzzle.txt", os.path.join(examples, "solution.txt"),
                          "feedback"], folder, stdin)
        expect_run(result, 1, b"", b"tarvolt-visualiser: cannot write feedback/teamimage.svg:"
                   b" it is the instance file\n")
        assert read(os.path.join(folder, "puzzle.txt")) == \
            read(os.path.join(examples, "puzzle.txt")), "the instance was written over"

    def signal_mid_write(folder):
        if not shutil.which("strace"):
            raise Skip("no strace here")
        feedback = os.path.join(folder, "feedback")
        os.mkdir(feedback)
        with open(os.path.join(examples, "solution.txt"), "rb") as stdin:
            result = run(["strace", "-f", "-o", "/dev/null", "-e", "trace=fsync", "-e",
                          "inject=fsync:signal=SIGTERM:when=1", visualiser, "puzzle.txt",
                          "solution.txt", feedback], examples, stdin)
        assert result.returncode == -15, f"exit status {result.returncode}: {result.stderr!r}"
        assert os.listdir(feedback) == [], f"left behind: {os.listdir(feedback)}"

    return in_folders([
        ("an empty feedback folder", empty_feedback_folder),
        ("an image that is the instance is refused", image_that_is_the_instance),
        ("SIGTERM while an image is written leaves nothing", signal_mid_write),
        ("an accepted solution", accepted),
        ("a refused move: the overloaded slice", refused),
        ("not all at location 3: the arrangement wanted", not_solved),
        ("a move from an empty location", empty_location),
        ("markup in the moves stays text", markup_in_moves),
        ("extra arguments and no answer file", extra_arguments_and_no_answer),
        ("an instance that fails its checks", faulty_instance),
        ("--help: the usage on standard output, the status of wrong arguments",
         help_on_standard_output),
        ("a feedback folder that is not there", no_feedback_folder),
        ("too few arguments", too_few_arguments),
    ])


if __name__ == "__main__":
    main(table, 3)
